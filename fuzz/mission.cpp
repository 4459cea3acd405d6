// Fuzz target: mission files as the mission reader takes them, then each actor's set-up, then a
// few frames of every actor at each of three rates.

#include <cstdint>
#include <string>
#include <vector>

#include "core/fx/emitter.h"
#include "core/fx/fire.h"
#include "core/game/mission.h"
#include "engine/draw/mini3d.h"
#include "fuzzactor.h"
#include "fuzzstep.h"
#include "fuzzsupport.h"
#include "tools/lib/missionwriter.h"
#include "tools/lib/pathwriter.h"
#include "tools/lib/propwriter.h"
#include "tools/lib/spawnwriter.h"

// Loads a mission into the global gMission, sets up its actors, then steps them and the debris in
// gFire frame by frame while checking that positions and velocities stay finite. Loading, set-up
// and stepping share one guarded body, and the globals are cleared after it. The seeds range from
// a mission without actors to ones with mismatched references and debris emitters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::registerFuzzProp();
  std::vector<uint8_t> copy(data, data + size);
  // Debris is global, so it is emptied before the run as well as after it; otherwise one input's
  // result could depend on the previous one.
  gFire.reset();
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    gMission.loadFromStream(&in, true);
    // Set-up is a second pass, begun once the load has returned, so the actor list is complete by
    // then.
    for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) a->setupOrDie();
    // The first function advances one frame by dt; the second returns false as soon as a live
    // value is infinite or NaN.
    fuzz::stepFrames(
        "mission",
        [](float dt) {
          // The counter moves before the actors are stamped and processed, so they all see the new
          // frame number.
          gFrameCounter++;
          for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
            a->stampFrame();
            a->process(dt);
          }
          gFire.update();
        },
        [] {
          for (COrvexActor* a = gMission.actorList; a; a = a->missionNext)
            if (!fuzz::isFinite(a->position)) return false;
          // Entries with no life left are skipped, so stale values in them do not count as a
          // failure.
          for (const CDebris& d : gFire.debris)
            if (d.life > 0 && (!fuzz::isFinite(d.position) || !fuzz::isFinite(d.velocity))) return false;
          return true;
        });
  });
  // Clean-up stands outside the guarded body, so it does not depend on how far that body got.
  gFire.reset();
  gMission.freeMemory();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  fuzz::SFuzzCrane props;
  tools::SMissionFile mission;
  mission.rootName = "1_demo";
  mission.setName = "DEMO";
  mission.classes = {{"COrvexActor", 14}, {"CFuzzProp", 3}};
  fuzz::putSeed(folder, "empty.mis", tools::buildMissionText(mission));
  // The second actor has an empty name, and the hero is looked up by the name of the first.
  mission.actors = {{"CFuzzProp", "Crane", fuzz::saveActorBlock(&props.crane)},
                    {"CFuzzProp", "", fuzz::saveActorBlock(&props.hook)}};
  mission.hero = "Crane";
  fuzz::putSeed(folder, "props.mis", tools::buildMissionText(mission));
  // The actors and class versions stay the same; only the file version changes.
  mission.version = 8;
  fuzz::putSeed(folder, "old.mis", tools::buildMissionText(mission));

  // References to actors of the wrong class: a platform riding a spawn marker, a spawn trigger
  // whose marker is a platform and whose linked trigger is a marker.
  tools::SMissionFile wired;
  wired.rootName = "1_demo";
  wired.setName = "DEMO";
  wired.classes = {{"COrvexActor", 14}, {"CSpawn", 1}, {"CSpawnTrigger", 3}, {"CPlatform", 22}};
  tools::SSpawnBlock marker;
  marker.name = "mark";
  wired.actors.push_back({"CSpawn", marker.name, tools::buildSpawnBlock(marker)});
  tools::SPlatformBlock platform;
  platform.name = "lift";
  platform.pathActor = "mark";
  wired.actors.push_back({"CPlatform", platform.name, tools::buildPlatformBlock(platform)});
  fuzz::putSeed(folder, "wrong-class-reference-platform", tools::buildMissionText(wired));
  // The platform's own bad reference is removed and its block rebuilt, so the next seed holds just
  // the trigger's mismatches.
  platform.pathActor.clear();
  wired.actors.back().block = tools::buildPlatformBlock(platform);
  tools::SSpawnTriggerBlock zone;
  zone.name = "zone";
  zone.markers[0] = "lift";
  zone.triggers[0] = "mark";
  wired.actors.push_back({"CSpawnTrigger", zone.name, tools::buildSpawnTriggerBlock(zone)});
  fuzz::putSeed(folder, "wrong-class-reference-spawn", tools::buildMissionText(wired));

  // Emitters that throw debris and sparks, stepped with what they throw.
  tools::SMissionFile emitters;
  emitters.rootName = "1_demo";
  emitters.setName = "DEMO";
  emitters.classes = {{"COrvexActor", 14}, {"CEmitter", kEmitterLatestVersion}};
  for (int type : {13, 17}) {
    tools::SEmitterBlock e;
    e.name = "emitter" + std::to_string(type);
    e.x = 500, e.y = 20, e.z = -300;
    e.emitterType = type;
    emitters.actors.push_back({"CEmitter", e.name, tools::buildEmitterBlock(e)});
  }
  fuzz::putSeed(folder, "emitters.mis", tools::buildMissionText(emitters));
}
