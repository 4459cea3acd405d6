// Actor references that a prop uses as a particular class: read from a mission, a name of an actor
// of another class becomes none with a warning, and a name of the right class is kept.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "actorfixture.h"
#include "core/actors/alarm.h"
#include "core/actors/campath.h"
#include "core/actors/chain.h"
#include "core/actors/door.h"
#include "core/actors/elevator.h"
#include "core/actors/lever.h"
#include "core/actors/platform.h"
#include "core/actors/spawn.h"
#include "core/actors/switch.h"
#include "core/game/mission.h"
#include "engine/base/kvstream.h"
#include "tools/lib/alarmwriter.h"
#include "tools/lib/chainwriter.h"
#include "tools/lib/leverwriter.h"
#include "tools/lib/missionwriter.h"
#include "tools/lib/pathwriter.h"
#include "tools/lib/propwriter.h"
#include "tools/lib/spawnwriter.h"

namespace {

// The class and its ancestors, each at its latest layout.
void addClass(tools::SMissionFile& m, const char* name) {
  // A fatal assertion returns only from the function it stands in, and that function must return
  // void. An unknown class therefore fails the test here, but wiredMission carries on with the
  // next name.
  SActorType* type = findActorType(name);
  ASSERT_NE(type, nullptr) << name;
  // Repeats are not filtered: an ancestor shared by two of the classes is entered once for each.
  for (; type; type = type->parent) m.classes.push_back({type->name, type->latestVersion});
}

// One actor of each class a reference may want, and props whose references name them, some of
// the wrong class ("bad...") and some of the right one ("good...").
tools::SMissionFile wiredMission() {
  tools::SMissionFile m;
  m.rootName = "wires";
  m.setName = "DEMO";
  for (const char* c : {"CCameraPathActor", "CSpawn", "CSpawnTrigger", "CPlatform", "CDoor", "CElevator",
                        "CLever", "CSwitch", "CAlarm", "CChain"})
    addClass(m, c);

  // The track is the right target for goodPlatform and a wrong one for the alarm's first emitter.
  tools::SCameraPathBlock track;
  track.name = "track";
  track.keys.resize(2);
  track.keys[1].y = 2;
  m.actors.push_back({"CCameraPathActor", track.name, tools::buildCameraPathBlock(track)});
  tools::SSpawnBlock marker;
  marker.name = "mark";
  m.actors.push_back({"CSpawn", marker.name, tools::buildSpawnBlock(marker)});
  tools::SDoorBlock door;
  door.name = "door";
  m.actors.push_back({"CDoor", door.name, tools::buildDoorBlock(door)});
  tools::SElevatorBlock lift;
  lift.name = "lift";
  m.actors.push_back({"CElevator", lift.name, tools::buildElevatorBlock(lift)});

  for (const char* path : {"mark", "track"}) {
    // The path chooses the platform's name, so the two blocks differ only in name and target. The
    // std::string makes the comparison one of text; two plain pointers would compare addresses.
    tools::SPlatformBlock p;
    p.name = path == std::string("mark") ? "badPlatform" : "goodPlatform";
    p.pathActor = path;
    m.actors.push_back({"CPlatform", p.name, tools::buildPlatformBlock(p)});
  }
  // In both arrays the wrong name comes first and a right one second, so the test also shows that
  // a refused slot does not spoil the next. The zone names itself as trigger because it is the
  // only spawn trigger in the mission.
  tools::SSpawnTriggerBlock zone;
  zone.name = "zone";
  zone.markers[0] = "goodPlatform";  // a platform is no marker
  zone.markers[1] = "mark";
  zone.triggers[0] = "mark";  // a marker is no spawn trigger
  zone.triggers[1] = "zone";
  m.actors.push_back({"CSpawnTrigger", zone.name, tools::buildSpawnTriggerBlock(zone)});
  tools::SAlarmBlock alarm;
  // The block takes its name from the nested breakable part, and the entry below repeats it as a
  // literal; the two have to stay equal.
  alarm.breakable.name = "siren";
  alarm.spawnEmitters[0] = "track";
  alarm.spawnEmitters[1] = "mark";
  m.actors.push_back({"CAlarm", "siren", tools::buildAlarmBlock(alarm)});
  tools::SLeverBlock lever;
  lever.name = "lever";
  lever.linkedLever = "door";
  m.actors.push_back({"CLever", lever.name, tools::buildLeverBlock(lever)});
  tools::SLeverBlock follower;
  follower.name = "follower";
  follower.linkedLever = "lever";
  m.actors.push_back({"CLever", follower.name, tools::buildLeverBlock(follower)});
  // The door is named twice, once as a door and once as an elevator. Only the second is wrong,
  // which shows that the outcome depends on the class the field wants and not on the actor alone.
  tools::SSwitchBlock button;
  button.name = "button";
  button.doors[0] = "lever";
  button.doors[1] = "door";
  button.elevator = "door";
  m.actors.push_back({"CSwitch", button.name, tools::buildSwitchBlock(button)});
  tools::SSwitchBlock call;
  call.name = "call";
  call.elevator = "lift";
  m.actors.push_back({"CSwitch", call.name, tools::buildSwitchBlock(call)});
  // The chain has only a wrong case, as the mission holds no character for it to name.
  tools::SChainBlock chain;
  chain.name = "chain";
  chain.target = "door";  // a door has no bones to hang on
  m.actors.push_back({"CChain", chain.name, tools::buildChainBlock(chain)});
  return m;
}

// The cast is unchecked, so T must be the class the named actor was written with.
template <class T>
T* actor(const char* name) {
  return static_cast<T*>(gMission.findActor(name));
}

// Loads the wired mission once, then checks every reference for its pointer and, where the class
// is wrong, for its warning in the captured output.
TEST(ActorReferences, ANameOfAnotherClassReadsAsNone) {
  actortest::CTextStream in(tools::buildMissionText(wiredMission()));
  // Capture wraps the load alone, so the log holds what reading the mission printed and nothing
  // from the checks.
  testing::internal::CaptureStdout();
  gMission.loadFromStream(&in, true);
  const std::string log = testing::internal::GetCapturedStdout();

  struct SCase {
    const char* owner;
    const char* key;
    // A function rather than a value: the owner is looked up and dereferenced only when the loop
    // calls it, after the loop has asserted that the owner exists.
    std::function<COrvexActor*()> field;
    const char* named;  // the actor the file names
    const char* wanted;  // the class wanted when the named actor is not one (it then reads as none)
  };
  // Keys count from 1 where the arrays count from 0, so spawnEmitter1 is read from
  // spawnEmitters[0]. A null last entry marks a reference that must be kept.
  const SCase cases[] = {
      {"badPlatform", "pathActor", [] { return actor<CPlatform>("badPlatform")->pathActor; }, "mark",
       "CCameraPathActor"},
      {"goodPlatform", "pathActor", [] { return actor<CPlatform>("goodPlatform")->pathActor; }, "track", nullptr},
      {"zone", "spawnEmitter1", [] { return actor<CSpawnTrigger>("zone")->spawnEmitters[0]; }, "goodPlatform",
       "CSpawn"},
      {"zone", "spawnEmitter2", [] { return actor<CSpawnTrigger>("zone")->spawnEmitters[1]; }, "mark", nullptr},
      {"zone", "spawnTrigger1", [] { return actor<CSpawnTrigger>("zone")->spawnTriggers[0]; }, "mark",
       "CSpawnTrigger"},
      {"zone", "spawnTrigger2", [] { return actor<CSpawnTrigger>("zone")->spawnTriggers[1]; }, "zone", nullptr},
      {"siren", "spawnEmitter1", [] { return actor<CAlarm>("siren")->spawnEmitter1; }, "track", "CSpawn"},
      {"siren", "spawnEmitter2", [] { return actor<CAlarm>("siren")->spawnEmitter2; }, "mark", nullptr},
      {"lever", "linkedLever", [] { return actor<CLever>("lever")->linkedLever; }, "door", "CLever"},
      {"follower", "linkedLever", [] { return actor<CLever>("follower")->linkedLever; }, "lever", nullptr},
      {"button", "doorsIControl1", [] { return actor<CSwitch>("button")->doorsIControl[0]; }, "lever", "CDoor"},
      {"button", "doorsIControl2", [] { return actor<CSwitch>("button")->doorsIControl[1]; }, "door", nullptr},
      {"button", "elevatorIControl", [] { return actor<CSwitch>("button")->elevatorIControl; }, "door", "CElevator"},
      {"call", "elevatorIControl", [] { return actor<CSwitch>("call")->elevatorIControl; }, "lift", nullptr},
      {"chain", "target", [] { return actor<CChain>("chain")->target; }, "door", "CCharacter"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + " " + c.key);
    ASSERT_NE(gMission.findActor(c.owner), nullptr);
    // The named actor has to be present, or a null field could come from a missing name instead of
    // a wrong class.
    ASSERT_NE(gMission.findActor(c.named), nullptr);
    EXPECT_EQ(c.field(), c.wanted ? nullptr : gMission.findActor(c.named));
    if (c.wanted) {
      // For the zone's first emitter this gives: **WARNING** 'zone': spawnEmitter1 'goodPlatform'
      // is not a CSpawn; ignored. The text must match the loader's to the letter, including the
      // newline.
      const std::string warning = std::string("**WARNING** '") + c.owner + "': " + c.key + " '" + c.named +
                                  "' is not a " + c.wanted + "; ignored.\n";
      EXPECT_NE(log.find(warning), std::string::npos) << log;
    }
  }
  // Only the wrong ones are reported.
  EXPECT_EQ(log.find("**WARNING** 'goodPlatform'"), std::string::npos) << log;
  // Searching by owner alone works for these because all their references are right; the zone, the
  // siren and the button each have a warning of their own.
  EXPECT_EQ(log.find("**WARNING** 'follower'"), std::string::npos) << log;
  EXPECT_EQ(log.find("**WARNING** 'call'"), std::string::npos) << log;
  // The mission is global, so its actors are released here and do not reach later tests.
  gMission.freeMemory();
}

}  // namespace
