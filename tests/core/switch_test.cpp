// Switches: blocks by version, setup by control and switch type, groups (the eleventh member is
// fatal), the lockout, the door, lift and event actions, the blinking screen and the draw list
// with its screen material.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/actors/door.h"
#include "core/actors/elevator.h"
#include "core/actors/switch.h"
#include "core/game/mission.h"
#include "core/state/eventlist.h"
#include "drawfixture.h"
#include "engine/model/model.h"
#include "engine/model/worldhooks.h"
#include "propfolder.h"
#include "tools/lib/files.h"
#include "tools/lib/leverwriter.h"

namespace {

using actortest::kBaseLines;

// Wraps property lines into a whole block: header, the shared base lines, the body and the closing
// line. The name "pad" stands in both the first and last line, so a switch whose saved text is
// compared with a block must carry that name.
std::string block(const std::string& body) {
  return std::string("{ CSwitch \"pad\"\n") + kBaseLines + body + "} CSwitch \"pad\"\n";
}

// The six properties a version 1 block holds. Tabs and trailing remarks count as well, because the
// saved text is compared as one string.
const char* const kV1Lines =
    "\t\"keypad.smf\"    // modelName\n\t1    // switchType\n\t1    // controlType\n\t\"hall\"    // connectedGroupName\n"
    "\t\"lightsOn\"    // switchOnEvent\n\t\"lightsOff\"    // switchOffEvent\n";
// What the latest form adds after the version 1 lines. The values are what a switch read from a
// version 1 block is left with: off, no doors, no lift, floor 0.
const char* const kV3Lines =
    "\t0    // switchState\n\t\"(none)\"\t\t// doorsIControl1\n\t\"(none)\"\t\t// doorsIControl2\n"
    "\t\"(none)\"\t\t// doorsIControl3\n\t\"(none)\"\t\t// doorsIControl4\n\t\"(none)\"\t\t// elevatorIControl\n"
    "\t0    // callFloorNum\n";

TEST(SwitchBlocks, Version1ReadsAndSavesInTheLatestForm) {
  CSwitch old;
  // The version belongs to the switch type, not to one switch, so it is set to 1 just for this
  // load and put back at once. Left at 1, it would make the load of the latest text below read the
  // old layout.
  gSwitchType.loadVersionValue = 1;
  actortest::loadBlock(&old, block(kV1Lines));
  gSwitchType.loadVersionValue = kSwitchLatestVersion;
  EXPECT_EQ(old.switchType, 1);
  EXPECT_STREQ(old.connectedGroupName, "hall");
  // Saving writes the name into the first and last line, so without "pad" here the comparison
  // would fail on those two lines alone.
  snprintf(old.name, sizeof old.name, "pad");
  const std::string latest = block(std::string(kV1Lines) + kV3Lines);
  EXPECT_EQ(actortest::saveBlock(&old), latest);
  CSwitch again;
  actortest::loadBlock(&again, latest);
  snprintf(again.name, sizeof again.name, "pad");
  EXPECT_EQ(actortest::saveBlock(&again), latest);
}

// Draws as the world's part renderer gets them.
struct SPartDraw {
  // The two lists run in parallel: entry i of both belongs to the same part of the model.
  std::vector<CMesh*> meshes;
  std::vector<CMaterial*> materials;
};
// The render hook below is a lambda without captures, so it reaches the test's vector through this
// pointer. It has to be set before the hook is installed and stay set until the hook is taken out.
std::vector<SPartDraw>* gDraws = nullptr;

// Switches in a folder with the keypad model and the screens' textures, made into the mission's
// list of actors in the world.
class Switches : public ::testing::Test {
 protected:
  void SetUp() override {
    propfolder::start(dir);
    ASSERT_TRUE(tools::makeFolders(dir / "art"));
    ASSERT_TRUE(tools::writeSmb(dir / "models/keypad.smb", tools::makeKeypadModel()));
    // The five textures get the same plain colour; the tests tell the screens apart by material,
    // not by pixels.
    for (const char* t : {"green", "red", "darkred", "elevator_switch_on", "elevator_switch_off"})
      drawfixture::writeSolidTexture(t, 0xFF808080u);
    // Events and actors are global, so whatever an earlier test left behind is dropped before the
    // first switch is made.
    gEventList.reset();
    gMission.actorList = nullptr;
  }
  // Unlinks the switches while they still exist: the vector that owns them is destroyed after this
  // runs, and the mission's list would then point at freed memory. The loop ends because unlinking
  // the head moves the list on to the next actor.
  void TearDown() override {
    while (gMission.actorList) gMission.actorList->unlinkFromList();
    propfolder::stop();
  }
  // Makes a switch and puts it in the mission's list, but leaves setup to the test, so a group's
  // members can all be in the list before one of them looks for the others. The events take the
  // switch's name, "aOn" and "aOff" for "a", so the event list shows which switch ran.
  CSwitch* make(const char* name, int controlType, int switchType, const char* group = "") {
    switches.push_back(std::make_unique<CSwitch>());
    CSwitch* s = switches.back().get();
    snprintf(s->name, sizeof s->name, "%s", name);
    s->controlType = controlType;
    s->switchType = switchType;
    snprintf(s->connectedGroupName, sizeof s->connectedGroupName, "%s", group);
    snprintf(s->switchOnEvent, sizeof s->switchOnEvent, "%sOn", name);
    snprintf(s->switchOffEvent, sizeof s->switchOffEvent, "%sOff", name);
    s->createStatus = CREATE_ACTIVE;
    // Appending keeps the order of creation, which the group test relies on when it checks the
    // members slot by slot.
    s->appendToList(&gMission.actorList);
    return s;
  }
  // A failed assertion here leaves this helper, not the test that called it.
  static void setUp(CSwitch* s) {
    char error[256];
    ASSERT_TRUE(s->setup(error, nullptr));
  }
  testutil::WorkFolder dir;
  // Holding the switches by pointer keeps what make returned valid when the vector grows.
  std::vector<std::unique_ptr<CSwitch>> switches;
};

// Every row starts with a door, a lift, a group name and both events, so whatever is missing after
// setup was cleared by it. The call button, for example, goes in with state 1 and comes out off,
// with its lift but without door, group name and off event.
TEST_F(Switches, SetupByControlAndSwitchType) {
  CDoor door;
  snprintf(door.name, sizeof door.name, "door");
  CElevator lift;
  snprintf(lift.name, sizeof lift.name, "lift");
  struct SCase {
    const char* what;
    int controlType, switchType, state;
    bool keepsDoors, keepsLift, keepsGroupName, keepsOffEvent;
    int expectType, expectState;
  };
  // State 2 survives in the door switch but not in the event switch, which comes out as type 0 and
  // state 0 although it went in as type 1 and state 2.
  const SCase cases[] = {
      {"door switch", 0, 0, 2, true, false, false, true, 0, 2},
      {"toggle keypad", 1, 1, 1, false, false, true, true, 1, 1},
      {"call button", 1, 2, 1, false, true, false, false, 2, 0},
      {"event switch", 2, 1, 2, true, true, true, true, 0, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CSwitch* s = make("s", c.controlType, c.switchType, "grp");
    s->switchState = c.state;
    s->doorsIControl[0] = &door;
    s->elevatorIControl = &lift;
    setUp(s);
    EXPECT_EQ(s->doorsIControl[0] != nullptr, c.keepsDoors);
    EXPECT_EQ(s->elevatorIControl != nullptr, c.keepsLift);
    EXPECT_EQ(s->connectedGroupName[0] != 0, c.keepsGroupName);
    EXPECT_EQ(s->switchOffEvent[0] != 0, c.keepsOffEvent);
    EXPECT_EQ(s->switchType, c.expectType);
    EXPECT_EQ(s->switchState, c.expectState);
    EXPECT_FLOAT_EQ(s->blinkTimer, 0.5f);
    EXPECT_EQ(s->screenPart, 1);
    // Taken out of the list so that the next row's setup does not find this switch as a member of
    // its group.
    s->unlinkFromList();
  }
}

// Control type 1 replaces whatever model was named with the keypad, while control type 0 keeps
// "crate" and setup then dies for want of a screen part. The death check runs in a child process,
// so this test's own state outlives it.
TEST_F(Switches, AKeypadsModelIsAlwaysTheKeypadAndAModelNeedsAScreen) {
  CSwitch* pad = make("pad", 1, 2);
  pad->model.setModelName("crate");
  setUp(pad);
  EXPECT_STREQ(pad->model.modelName, "keypad.smf");
  CSwitch* button = make("button", 0, 0);
  button->model.setModelName("crate");
  char error[256];
  EXPECT_DEATH(button->setup(error, nullptr), "Can't find part screen in model crate");
}

// "A" and "a" are one group, so names match without regard to case. A press changes the state of
// all four members, yet raises the event of the pressed switch alone.
TEST_F(Switches, AGroupTogglesTogetherAndOnlyThePressedOneRunsItsEvent) {
  CSwitch* a = make("a", 1, 1, "A");
  CSwitch* b = make("b", 1, 1, "a");
  CSwitch* c = make("c", 1, 2, "a");  // a call button, whose own setup comes after a's
  CSwitch* other = make("other", 1, 1, "b");
  CSwitch* d = make("d", 1, 1, "a");
  // The order matters: a collects its members by their group names, and c's own setup clears c's
  // name. With c set up before a, there would be no name left to match.
  for (CSwitch* s : {a, b, c, other, d}) setUp(s);
  EXPECT_EQ(a->groupSwitches[0], a);
  EXPECT_EQ(a->groupSwitches[1], b);
  EXPECT_EQ(a->groupSwitches[2], c);
  EXPECT_EQ(a->groupSwitches[3], d);
  EXPECT_EQ(a->groupSwitches[4], nullptr);
  EXPECT_EQ(c->connectedGroupName[0], 0);
  a->activate();
  for (CSwitch* s : {a, b, c, d}) EXPECT_EQ(s->switchState, CSwitch::kOn) << s->name;
  EXPECT_EQ(other->switchState, CSwitch::kOff);
  EXPECT_TRUE(gEventList.isEventRaised("aOn"));
  EXPECT_FALSE(gEventList.isEventRaised("bOn"));
  // A second press within 2 s does nothing; after it, the group goes off together.
  gEventList.reset();
  // 1.9 s is still inside the lockout and the further 0.2 s makes 2.1 s. The refused press in
  // between does not start the lockout again, or the next one would be refused too.
  a->process(1.9f);
  a->activate();
  EXPECT_EQ(a->switchState, CSwitch::kOn);
  EXPECT_EQ(gEventList.eventCount, 0);
  a->process(0.2f);
  a->activate();
  for (CSwitch* s : {a, b, c, d}) EXPECT_EQ(s->switchState, CSwitch::kOff) << s->name;
  EXPECT_TRUE(gEventList.isEventRaised("aOff"));
}

TEST_F(Switches, AnEmptyGroupNameTakesEverySwitchWithoutOneUpToTen) {
  CSwitch* door = make("door", 0, 0);      // no group name, whatever its type
  CSwitch* named = make("named", 1, 1, "x");
  CSwitch* pad = make("pad", 1, 1);
  // With door and pad these seven make nine switches without a group name; "named" has one and
  // stays out.
  for (int i = 0; i < 7; i++) make(("p" + std::to_string(i)).c_str(), 2, 0);
  setUp(pad);
  int members = 0;
  for (COrvexActor* m : pad->groupSwitches) members += m != nullptr;
  EXPECT_EQ(members, 9);
  EXPECT_EQ(pad->groupSwitches[0], door);
  for (COrvexActor* m : pad->groupSwitches) EXPECT_NE(m, named);
  make("tenth", 1, 1);
  // The tenth member still fits; one more makes the same call fatal.
  setUp(pad);
  make("eleventh", 1, 1);
  EXPECT_DEATH(setUp(pad), "CSwitch - Too many switches in the same group.");
}

// The door, the lift and the event list show what a press did. The door sits in the third slot
// with the first two empty, so empty slots must not end the walk.
TEST_F(Switches, DoorLiftAndEventActions) {
  CDoor gate;
  snprintf(gate.name, sizeof gate.name, "gate");
  snprintf(gate.openEvent, sizeof gate.openEvent, "gateOpen");
  CSwitch* doorSwitch = make("doorSwitch", 0, 0);
  doorSwitch->doorsIControl[2] = &gate;
  setUp(doorSwitch);
  doorSwitch->activate();
  EXPECT_TRUE(gEventList.isEventRaised("gateOpen"));
  EXPECT_EQ(doorSwitch->switchState, CSwitch::kUsed);
  // A one-shot switch acts once.
  gEventList.reset();
  // 3 s is past the 2 s lockout, so it is the used state that refuses this press.
  doorSwitch->process(3.0f);
  doorSwitch->activate();
  EXPECT_EQ(gEventList.eventCount, 0);

  CSwitch* call = make("call", 1, 2);
  call->callFloorNum = 2;
  setUp(call);
  call->activate();  // no lift: nothing to call
  CElevator lift;
  lift.callSwitchLocation[2] = 1;  // floor 2 has a call switch
  call->elevatorIControl = &lift;
  // Lets the lockout of the first press run out, so that the second one reaches the lift.
  call->process(2.0f);
  call->activate();
  EXPECT_EQ(lift.moving, 1);
  EXPECT_EQ(lift.targetFloor, 2);
  // A call button goes back to off instead of used, so it can call the lift again.
  EXPECT_EQ(call->switchState, CSwitch::kOff);

  CSwitch* event = make("event", 2, 1);
  setUp(event);
  event->activate();
  EXPECT_TRUE(gEventList.isEventRaised("eventOn"));
  EXPECT_EQ(event->switchState, CSwitch::kUsed);
  gEventList.reset();
  event->process(3.0f);
  event->activate();
  EXPECT_EQ(gEventList.eventCount, 0);
  EXPECT_EQ(event->blinkOn, 0);  // a used event switch stops blinking
}

TEST_F(Switches, TheScreenBlinksAndEveryPartIsDrawn) {
  // A keypad with ten more parts than its two: the draw list holds all of them.
  tools::SSmbModel big = tools::makeKeypadModel();
  for (int i = 0; i < 10; i++) {
    // The copies are added at the end, so the screen keeps its index, 1.
    tools::SSmbPart extra = big.parts[0];
    extra.name = "bolt" + std::to_string(i);
    big.parts.push_back(extra);
  }
  ASSERT_TRUE(tools::writeSmb(dir / "models/bigpad.smb", big));
  // Control type 0 is needed here: a keypad's setup would put keypad.smf in place of the big
  // model.
  CSwitch* door = make("door", 0, 0);
  door->model.setModelName("bigpad.smf");
  setUp(door);
  CSwitch* pad = make("pad", 1, 1, "g");
  setUp(pad);
  // Blink: dark until 0.5 s, lit 0.75 s, dark 0.25 s.
  const struct {
    float step;
    int lit;
  } blink[] = {{0.4f, 0}, {0.2f, 1}, {0.7f, 1}, {0.1f, 0}, {0.2f, 0}, {0.1f, 1}};
  // The times add up to 0.4, 0.6, 1.3, 1.4, 1.6 and 1.7 s. Lit starts at the step that passes 0.5
  // s, at 0.6, and so lasts until 1.35: still lit at 1.3, dark at 1.4. The dark 0.25 s then counts
  // from 1.4, to 1.65.
  for (const auto& b : blink) {
    door->process(b.step);
    EXPECT_EQ(door->blinkOn, b.lit);
  }

  std::vector<SPartDraw> draws;
  gDraws = &draws;
  const SModelWorldHooks savedHooks = gModelWorldHooks;
  gModelWorldHooks.renderMeshParts = [](CMesh** meshes, CMaterial** materials, int count, const CXform**) {
    gDraws->push_back({std::vector<CMesh*>(meshes, meshes + count), std::vector<CMaterial*>(materials, materials + count)});
  };
  propfolder::lookFrom(CVector(0, 1, -10));
  const struct {
    CSwitch* s;
    int state, lit;
    int material;  // of the screen
  } looks[] = {{door, 0, 1, 1}, {door, 0, 0, 2}, {door, 2, 1, 0}, {door, 2, 0, 0},
               {pad, 0, 1, 3},  {pad, 1, 0, 4},  {pad, 2, 1, 0}};
  for (const auto& l : looks) {
    draws.clear();
    // State and blink are written directly, so no look depends on presses or on the timer.
    l.s->switchState = l.state;
    l.s->blinkOn = uint8_t(l.lit);
    EXPECT_EQ(l.s->render(), 1);
    ASSERT_EQ(draws.size(), 1u);
    CModel* m = l.s->model.getModelPtr();
    ASSERT_EQ(int(draws[0].meshes.size()), m->partCount);
    for (int i = 0; i < m->partCount; i++) {
      EXPECT_EQ(draws[0].meshes[size_t(i)], m->meshes[i]);
      // The screen alone gets a switch material; the other parts keep the model's own, in the
      // model's order.
      EXPECT_EQ(draws[0].materials[size_t(i)], i == l.s->screenPart ? getSwitchMaterial(l.material) : m->getPartMaterial(i))
          << l.s->name << " part " << i;
    }
  }
  EXPECT_EQ(door->model.getModelPtr()->partCount, 12);
  // The lit screens glow: green, red and the lift's lit colour draw without lighting.
  for (int i = 0; i < kSwitchMaterialCount; i++) EXPECT_EQ(getSwitchMaterial(i)->flags, i == 2 || i == 4 ? 0 : 1) << i;
  EXPECT_STREQ(getSwitchMaterial(3)->base.name, "elevator_switch_on.tif");
  // The hook goes first, because it uses gDraws without checking it.
  gModelWorldHooks = savedHooks;
  gDraws = nullptr;
}

}  // namespace
