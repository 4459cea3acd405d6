// Doors: blocks by version, placements, the state machine, walking in as hero 0, activation and
// the stand position.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "actorfixture.h"
#include "core/actors/door.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/physics/collisioninfo.h"
#include "core/state/services.h"
#include "propfolder.h"
#include "skeletalfixture.h"
#include "workfolder.h"

namespace {

using actortest::kBaseLines;

// The same wrapper makes both the text handed to load() and the text LatestGolden expects back
// from a save, so a change to the shared base lines shows up on both sides.
std::string block(const std::string& body) { return std::string("{ CDoor \"door\"\n") + kBaseLines + body + "} CDoor \"door\"\n"; }

// The lines every version has, up to closeSpeed.
const char* const kCommonLines =
    "\t\"crate\"    // modelName\n"
    "\t2    // doorType\n"
    "\t0    // doorSide\n"
    "\t0    // doorState\n"
    "\t1    // doorSwing\n"
    "\t\"defaultDoorOpen\"    // openEvent\n"
    "\t\"shut\"    // closeEvent\n"
    "\t\"creak\"    // openSound\n"
    "\t\"\"    // closeSound\n"
    "\t5    // keyMask\n"
    "\t0,0,0    // origPos\n"
    "\t0,0,0    // origOrient\n"
    "\t0    // param\n"
    "\t4    // maxParam\n"
    "\t0.25    // openSpeed\n"
    "\t0.5    // closeSpeed\n";

// The caller owns the returned door. The load version is a global on the door type, so it is set
// just before the block is read and put back to the latest straight after; otherwise the next load
// would read its text by an old version's keys.
CDoor* load(const std::string& text, int version) {
  auto* door = new CDoor;
  gDoorType.loadVersionValue = version;
  actortest::loadBlock(door, text);
  gDoorType.loadVersionValue = kDoorLatestVersion;
  return door;
}

TEST(DoorBlocks, OldVersionsReadAndSaveInTheLatestForm) {
  // Version 4: no rules, the later keys at their defaults.
  std::unique_ptr<CDoor> v4(load(block(std::string(kCommonLines) + "\t7    // groundType\n\t\"\"    // eventToTriggerWhenOpen\n"
                                                                  "\t\"closedNow\"    // eventToTriggerWhenClosed\n\t1    // oneShot\n"),
                                 4));
  EXPECT_EQ(v4->doorType, 2);
  EXPECT_EQ(v4->groundType, 7);
  EXPECT_STREQ(v4->eventToTriggerWhenClosed, "closedNow");
  EXPECT_EQ(v4->oneShot, 1);
  EXPECT_EQ(v4->openRules.ruleCount, 0);
  // The version 4 text has no allowedSides or autoClose line, so these two values can only come
  // from the door itself.
  EXPECT_EQ(v4->allowedSides, 3);
  EXPECT_FLOAT_EQ(v4->autoClose, 3.0f);
  // Version 6: the script action becomes the first rule; the director flag is dropped.
  std::unique_ptr<CDoor> v6(load(block(std::string(kCommonLines) + "\t0    // groundType\n\t\"\"    // eventToTriggerWhenOpen\n"
                                                                  "\t\"\"    // eventToTriggerWhenClosed\n\t0    // oneShot\n"
                                                                  "\t\"alarm\"    // scriptOpenEvent\n\t1    // blockVirtualDirectorFlag\n"),
                                 6));
  // An assertion rather than an expectation, because the next lines read rule 0. The old text held
  // only the action "alarm"; the condition "true" is supplied by the load, so that the rule fires
  // whenever it is tried.
  ASSERT_EQ(v6->openRules.ruleCount, 1);
  EXPECT_STREQ(v6->openRules.conditions[0], "true");
  EXPECT_STREQ(v6->openRules.actions[0], "alarm");
  // Re-saved in the latest form, and read back to the same text.
  const std::string latest = actortest::saveBlock(v6.get());
  // Comparing text with text catches any key that is written but not read back, or is read into
  // the wrong field, without naming each field here.
  std::unique_ptr<CDoor> again(load(latest, kDoorLatestVersion));
  EXPECT_EQ(actortest::saveBlock(again.get()), latest);
  EXPECT_EQ(again->openRules.ruleCount, 1);
  // This key was not in the version 6 text, so finding it shows that the save writes every later
  // key at its default, not just the ones that were loaded.
  EXPECT_NE(latest.find("\t45    // sphincterOpenBank\n"), std::string::npos) << latest;
  EXPECT_EQ(latest.find("scriptOpenEvent"), std::string::npos);
  EXPECT_EQ(latest.find("blockVirtualDirectorFlag"), std::string::npos);
  // An empty script event must give no rule at all; a rule with an empty action would still count
  // as one that fires.
  std::unique_ptr<CDoor> empty6(load(block(std::string(kCommonLines) + "\t0    // groundType\n\t\"\"    // eventToTriggerWhenOpen\n"
                                                                      "\t\"\"    // eventToTriggerWhenClosed\n\t0    // oneShot\n"
                                                                      "\t\"\"    // scriptOpenEvent\n\t0    // blockVirtualDirectorFlag\n"),
                                     6));
  EXPECT_EQ(empty6->openRules.ruleCount, 0);
}

// The whole text is compared, so key order, tabs, trailing key names and number formats are all
// fixed by it. Apart from the fields set here, the numbers are those of a newly made door:
// changing a default or adding a key means changing this text too.
TEST(DoorBlocks, LatestGolden) {
  CDoor door;
  // block() writes "door" in its opening and closing lines, so the door needs that very name.
  snprintf(door.name, sizeof door.name, "door");
  door.model.setModelName("crate");
  door.origPos = CVector(0, 0, 0);
  door.doorType = 4;
  door.autoClose = 2.5f;
  const std::string saved = actortest::saveBlock(&door);
  EXPECT_EQ(saved, block("\t\"crate\"    // modelName\n"
                         "\t4    // doorType\n\t1    // doorSide\n\t0    // doorState\n\t0    // doorSwing\n"
                         "\t\"defaultDoorOpen\"    // openEvent\n\t\"defaultDoorClose\"    // closeEvent\n"
                         "\t\"\"    // openSound\n\t\"\"    // closeSound\n\t0    // keyMask\n"
                         "\t0,0,0    // origPos\n\t0,0,0    // origOrient\n\t0    // param\n\t1    // maxParam\n"
                         "\t0.25    // openSpeed\n\t0.5    // closeSpeed\n\t0    // groundType\n"
                         "\t\"\"    // eventToTriggerWhenOpen\n\t\"\"    // eventToTriggerWhenClosed\n\t0    // oneShot\n"
                         "\t{ // openRules\n\t\t0 // ruleCount\n\t}\n"
                         "\t0    // plotAsBoxInShadow\n\t3    // allowedSides\n\t1    // allowBulletHoles\n"
                         "\t1    // plotInShadowFlag\n\t2.5    // autoClose\n\t-1    // autoCloseTimer\n"
                         "\t1    // autoOpen\n\t1    // unlockAfterOpening\n\t8    // sphincterPartCount\n"
                         "\t6.5    // sphincterRadius\n\t45    // sphincterOpenBank\n"));
}

// A door in a folder with the crate model, hero 0 standing by and the event list empty.
class Doors : public ::testing::Test {
 protected:
  // Runs before each test. The event list, the hero table, the services and near all outlive a
  // fixture, so each is given a known value here.
  void SetUp() override {
    propfolder::start(dir);
    gEventList.reset();
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    // Stands in for the search for characters round the door. It looks at no argument but out and
    // hands over all of near, so a test decides who is in range by filling that list, not by
    // placing characters.
    gCoreServices.findCharacters = [](const CVector&, float, COrvexActor** out, int) {
      int n = 0;
      for (CCharacter* c : near) out[n++] = c;
      return n;
    };
    near.clear();
  }
  // The hero table points at this fixture's own hero, who is destroyed with it, so the table is
  // emptied before the next test can follow the pointer.
  void TearDown() override {
    gHeroes = SHeroTable();
    gCurrentActor = nullptr;
    propfolder::stop();
  }
  // The type goes in before setup, which works from it. The ASSERT leaves only this function when
  // setup fails, not the test that called it. The step of zero seconds gives the door one frame
  // without moving its timers.
  void make(int type) {
    door.model.setModelName("crate");
    snprintf(door.name, sizeof door.name, "door");
    door.doorType = type;
    door.origPos = CVector(0, 0, 0);
    char error[256];
    ASSERT_TRUE(door.setup(error, nullptr));
    door.process(0.0f);
  }
  // Hero 0 walks into the door from the given local z.
  bool walkIn(float z) {
    // The sphere, of radius 0.5, starts at z and moves by -z, so it ends on the door's own plane:
    // from 3 it travels -3 to reach 0. The hero stands at the same start, so position and movement
    // agree on his side of the door.
    hero.position = CVector(0, 1, z);
    // The door learns who is walking from gCurrentActor, not from the query, so it is set for the
    // length of the test and cleared after it.
    gCurrentActor = &hero;
    CCollisionInfo q;
    q.queryClass = 0;
    q.setMovingSphere(CVector(0, 1, z), 0.5f, CVector(0, 0, -z));
    bool hit = door.hitTest(&q);
    gCurrentActor = nullptr;
    return hit;
  }
  testutil::WorkFolder dir;
  CDoor door;
  CCharacter hero;
  // Static because the lambda installed in SetUp captures nothing and so has no fixture to read
  // the list from.
  static inline std::vector<CCharacter*> near;
};

TEST_F(Doors, TheStateMachine) {
  make(1);
  // Setup turns the default event names into ones made from the door's name: "defaultDoorOpen" on
  // a door named "door" becomes "doorOpen".
  EXPECT_STREQ(door.openEvent, "doorOpen");
  EXPECT_STREQ(door.closeEvent, "doorClose");
  gEventList.raiseEvent("doorOpen");
  gEventList.update();  // seen from the next frame on
  // This step only starts the opening. Were its 0.1 counted, the next step would reach 0.3 and
  // pass the openSpeed of 0.25; instead the door stands at 0.2, still opening, and then at 0.4,
  // open.
  door.process(0.1f);
  EXPECT_EQ(door.doorState, CDoor::kOpening);
  door.process(0.2f);
  EXPECT_EQ(door.doorState, CDoor::kOpening);
  door.process(0.2f);
  EXPECT_EQ(door.doorState, CDoor::kOpen);
  EXPECT_FLOAT_EQ(door.param, 1.0f);
  EXPECT_NEAR(door.position.y, 1.0f, 1e-5);  // a vertical slide lifts by param
  // Auto close: a living character holds it, a dead one does not.
  CCharacter living, dead;
  dead.lifeState = 2;
  // Drops the earlier "doorOpen", so that from here on only the character nearby can hold the door
  // open.
  gEventList.reset();
  near = {&living};
  // Eight steps of 0.5 make 4 seconds, past the default autoClose of 3, so the door would have
  // begun to close had nobody held it.
  for (int i = 0; i < 8; i++) door.process(0.5f);
  EXPECT_EQ(door.doorState, CDoor::kOpen);
  near = {&dead};
  // Stops at the first closing frame: closeSpeed is 0.5, so further steps of this length could
  // carry the door past kClosing before it is checked.
  for (int i = 0; i < 8 && door.doorState == CDoor::kOpen; i++) door.process(0.5f);
  EXPECT_EQ(door.doorState, CDoor::kClosing);
  // One second in all, twice the closeSpeed.
  for (int i = 0; i < 4; i++) door.process(0.25f);
  EXPECT_EQ(door.doorState, CDoor::kClosed);
  EXPECT_FLOAT_EQ(door.position.y, 0.0f);
}

TEST_F(Doors, Cases) {
  struct SCase {
    const char* what;
    float maxParam, openSpeed;
    int oneShot;
    const char* openEvent;
    int expectState;  // after opening by event and two long steps
    float expectParam;
  };
  const SCase cases[] = {
      {"plain", 1.0f, 0.25f, 0, "defaultDoorOpen", CDoor::kOpen, 1.0f},
      {"maxParam 0 never completes", 0.0f, 0.25f, 0, "defaultDoorOpen", CDoor::kOpening, 0.0f},
      {"negative maxParam opens the other way", -2.0f, 0.25f, 0, "defaultDoorOpen", CDoor::kOpen, -2.0f},
      {"openSpeed 0 opens at once", 1.0f, 0.0f, 0, "defaultDoorOpen", CDoor::kOpen, 1.0f},
      {"oneShot freezes once open", 1.0f, 0.25f, 1, "defaultDoorOpen", CDoor::kOpen, 1.0f},
      {"openEvent none never opens", 1.0f, 0.25f, 0, "none", CDoor::kClosed, 0.0f},
  };
  // Each case gets a door of its own, since oneShot and the state carry over from one opening to
  // the next.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CDoor d;
    d.model.setModelName("crate");
    snprintf(d.name, sizeof d.name, "door");
    d.doorType = 1;
    d.maxParam = c.maxParam;
    d.openSpeed = c.openSpeed;
    d.oneShot = c.oneShot;
    // Written before setup, which turns "defaultDoorOpen" into the "doorOpen" raised below but
    // leaves "none" as a door that answers to no event.
    snprintf(d.openEvent, sizeof d.openEvent, "%s", c.openEvent);
    char error[256];
    ASSERT_TRUE(d.setup(error, nullptr));
    gEventList.reset();
    gEventList.raiseEvent("doorOpen");
    gEventList.update();  // seen from the next frame on
    // The zero step lets the door see the event; each of the two that follow is four times an
    // openSpeed of 0.25. With maxParam -2 the param ends at -2, while with maxParam 0 it stays at
    // 0 and the door stays in kOpening.
    d.process(0.0f);
    d.process(1.0f);
    d.process(1.0f);
    EXPECT_EQ(d.doorState, c.expectState);
    EXPECT_FLOAT_EQ(d.param, c.expectParam);
    if (c.oneShot) {
      // The door itself moves oneShot from 1 to 2 once it is open, and at 2 it no longer answers
      // events.
      EXPECT_EQ(d.oneShot, 2);
      gEventList.raiseEvent("doorClose");
      gEventList.update();  // seen from the next frame on
      d.process(1.0f);
      EXPECT_EQ(d.doorState, CDoor::kOpen);  // frozen
      d.setState(CDoor::kClosed);            // setState still moves it
      EXPECT_FLOAT_EQ(d.param, 0.0f);
    }
    if (strcmp(c.openEvent, "none") == 0) {
      d.activate();  // runs "none", which raises nothing
      d.process(1.0f);
      EXPECT_EQ(d.doorState, CDoor::kClosed);
    }
  }
}

TEST_F(Doors, WalkingInAsHeroZero) {
  make(0);
  // Locked from the -z side; the +z side opens it and unlocks it.
  door.allowedSides = 1;
  // A true result means the walker is blocked. With allowedSides at 1 the hero is stopped on this
  // side and the state does not change.
  EXPECT_TRUE(walkIn(-3.0f));
  EXPECT_EQ(door.doorState, CDoor::kClosed);
  EXPECT_FALSE(walkIn(3.0f));  // a swinging door blocks nothing
  EXPECT_EQ(door.doorState, CDoor::kOpening);
  // Opening from the permitted side also lifts the lock, as unlockAfterOpening is 1 by default:
  // allowedSides goes from 1 to 3, which admits both sides.
  EXPECT_EQ(door.allowedSides, 3);
  EXPECT_EQ(door.doorSwing, 0);  // already away from +z
  // It swings away from the hero whichever side he comes from.
  door.setState(CDoor::kClosed);
  // Now that both sides are allowed, coming from -z opens the door too, and only the swing tells
  // the sides apart: 1 from -z and 0 from +z.
  walkIn(-3.0f);
  EXPECT_EQ(door.doorSwing, 1);
  door.setState(CDoor::kClosed);
  walkIn(3.0f);
  EXPECT_EQ(door.doorSwing, 0);
  // Another actor walking in is blocked but opens nothing.
  door.setState(CDoor::kClosed);
  CCharacter other;
  // Set by hand because walkIn() always walks as the hero. This actor is a CCharacter as well, so
  // what counts is being hero 0, not the type. The pointer stays until the next walkIn() clears
  // it.
  gCurrentActor = &other;
  CCollisionInfo q;
  q.queryClass = 0;
  q.setMovingSphere(CVector(0, 1, 3), 0.5f, CVector(0, 0, -3));
  EXPECT_TRUE(door.hitTest(&q));
  EXPECT_EQ(door.doorState, CDoor::kClosed);
  // A closing door reverses, without a rule.
  door.setState(CDoor::kClosing);
  walkIn(3.0f);
  EXPECT_EQ(door.doorState, CDoor::kOpening);
  // A rule that fires keeps the door shut.
  door.setState(CDoor::kClosed);
  // Rules are tried before a closed door opens; one whose condition holds runs its action, here
  // raising "ruleRan", in place of the opening.
  door.openRules.ruleCount = 1;
  snprintf(door.openRules.conditions[0], kRuleTextSize, "true");
  snprintf(door.openRules.actions[0], kRuleTextSize, "ruleRan");
  walkIn(3.0f);
  EXPECT_EQ(door.doorState, CDoor::kClosed);
  EXPECT_TRUE(gEventList.isEventRaised("ruleRan"));
  // With no hero 0 nobody walks a door open.
  door.openRules.ruleCount = 0;
  // The rule is removed first, so that the missing hero is the only thing left to keep the door
  // shut. The table still holds the pointer; the count alone says there is no hero 0.
  gHeroes.count = 0;
  walkIn(3.0f);
  EXPECT_EQ(door.doorState, CDoor::kClosed);
}

TEST_F(Doors, HandlesStandPositionsAndMoveTypes) {
  make(0);
  const CBoundingBox3D box = door.getLocalBox();
  // The handle sits 0.3 in from whichever side edge lies farther from the door's origin. For a box
  // from -1 to 2 in x that is 2 - 0.3 = 1.7; when both are equally far the max edge is taken.
  float hx = fabsf(box.min.x) > fabsf(box.max.x) ? box.min.x + 0.3f : box.max.x - 0.3f;
  EXPECT_NEAR(door.handlePos.x, hx, 1e-4);
  EXPECT_NEAR(door.handlePos.y, 3.5f, 1e-4);
  CVector out;
  // The height of 2 passed in is not kept: the result lies at y 0, while z stays at -1.5 because
  // the character, at z -5, is on that side.
  door.getOpenStandPos(&out, CVector(0, 2, -1.5f), CVector(0, 0, -5));
  EXPECT_NEAR(out.z, -1.5f, 1e-4);  // on the character's own side
  EXPECT_FLOAT_EQ(out.y, 0.0f);
  CCharacter front;
  front.position = CVector(0, 0, 5);
  EXPECT_EQ(door.getMoveType(&front), 2);
  // Only the swing changes while the character stays put, so the move type depends on both his
  // side and the way the door opens: 2 for swing 0 and 3 for swing 1.
  door.doorSwing = 1;
  EXPECT_EQ(door.getMoveType(&front), 3);
  // Slides and hatches keep the handle at their own points.
  door.doorType = 2;
  door.doorSide = 0;
  // The type is changed without another setup, so it is setState that works out the handle again,
  // for the new type and a fully open param.
  door.setState(CDoor::kOpen);
  EXPECT_NEAR(door.handlePos.x, -1.0f, 1e-4);  // doorSide 1 slides +x; 0 slides -x
  EXPECT_NEAR(door.handlePos.y, 3.5f, 1e-4);
  door.doorType = 3;
  door.setState(CDoor::kClosed);
  EXPECT_NEAR(door.handlePos.y, (box.min.y + box.max.y) * 0.5f, 1e-4);
  EXPECT_EQ(door.getMoveType(&front), 1);
  door.doorType = 4;
  // Only types with a handle have a move type; an iris door ends the program with this message.
  // The death test runs the call in a child process, so the fixture lives on.
  EXPECT_DEATH(door.getMoveType(&front), "CDoor::getMoveType - invalid door!");
}

TEST_F(Doors, IrisAndPetalDoorsDrawOneLeafEach) {
  testutil::ModelCallRecorder recorder;
  propfolder::lookFrom(CVector(0, 1, -30));
  const struct {
    int type, leaves, draws;
  } cases[] = {{4, 8, 8}, {5, 8, 8}, {4, 3, 3}, {5, 0, 0}, {1, 8, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Set before make(), since setup checks the count. Types 4 and 5 draw the model once a leaf,
    // and none for 0 leaves, though render still returns 1; type 1 ignores the count and draws
    // once.
    door.sphincterPartCount = c.leaves;
    make(c.type);
    // Cleared after make(), so that only the parts drawn by render() are counted.
    recorder.meshPartCounts.clear();
    EXPECT_EQ(door.render(), 1);
    EXPECT_EQ(int(recorder.meshPartCounts.size()), c.draws);
  }
}

// A mission's iris of more leaves than degrees is refused at setup, naming the key, rather than
// drawing its model that many times a frame.
TEST_F(Doors, AnIrisOfTooManyLeavesIsRefused) {
  for (int type : {4, 5}) {
    SCOPED_TRACE(type);
    std::unique_ptr<CDoor> d(load(
        block("\t\"crate\"    // modelName\n\t" + std::to_string(type) +
              "    // doorType\n\t1    // doorSide\n\t0    // doorState\n\t0    // doorSwing\n"
              "\t\"defaultDoorOpen\"    // openEvent\n\t\"defaultDoorClose\"    // closeEvent\n"
              "\t\"\"    // openSound\n\t\"\"    // closeSound\n\t0    // keyMask\n"
              "\t0,0,0    // origPos\n\t0,0,0    // origOrient\n\t0    // param\n\t1    // maxParam\n"
              "\t0.25    // openSpeed\n\t0.5    // closeSpeed\n\t0    // groundType\n"
              "\t\"\"    // eventToTriggerWhenOpen\n\t\"\"    // eventToTriggerWhenClosed\n\t0    // oneShot\n"
              "\t{ // openRules\n\t\t0 // ruleCount\n\t}\n"
              "\t0    // plotAsBoxInShadow\n\t3    // allowedSides\n\t1    // allowBulletHoles\n"
              "\t1    // plotInShadowFlag\n\t2.5    // autoClose\n\t-1    // autoCloseTimer\n"
              "\t1    // autoOpen\n\t1    // unlockAfterOpening\n\t2000000000    // sphincterPartCount\n"
              "\t6.5    // sphincterRadius\n\t45    // sphincterOpenBank\n"),
        kDoorLatestVersion));
    ASSERT_NE(d, nullptr);
    // The number fits a 32-bit int, so the load keeps it as written and the refusal has to come
    // from setup.
    EXPECT_EQ(d->sphincterPartCount, 2000000000);
    char error[256] = "";
    EXPECT_FALSE(d->setup(error, nullptr));
    EXPECT_STREQ(error, "CDoor::setup - sphincterPartCount 2000000000 out of range (0..360)");
  }
  // A leaf a degree is still drawn.
  door.sphincterPartCount = 360;
  // The range includes its upper end: make() itself asserts that setup accepts 360.
  make(4);
}

}  // namespace
