// Triggers and teleporters: the frame rules by trigger type, the inside test's edges, damage,
// and their property blocks old and new.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/game/mission.h"
#include "core/state/damage.h"
#include "core/state/propexchange.h"
#include "core/actors/trigger.h"
#include "core/characters/character.h"
#include "core/state/services.h"
#include "engine/base/scratch.h"
#include "tests/support/core/boxroom.h"

namespace {

using actortest::CTestActor;

// Stores the texts a trigger would run instead of running them, so a test can compare them frame
// by frame. A null text is kept as an empty string, since a std::string cannot be built from null.
class CRecordingTrigger : public CTrigger {
 public:
  void runEventScript(const char* text) override { texts.push_back(text ? text : ""); }
  std::vector<std::string> texts;
};

COrvexActor* gHero = nullptr;
// Takes the place of the service through which triggers find heroes. It writes at most one actor
// and returns how many it wrote: 0 without a hero or without room in the array.
int oneHero(COrvexActor** out, int capacity) {
  if (!gHero || capacity < 1) return 0;
  out[0] = gHero;
  return 1;
}

class Triggers : public ::testing::Test {
 protected:
  // The hero starts at z 20, far outside the 4 by 2 by 4 box the tests use, so a trigger begins
  // with nobody inside.
  Triggers() {
    gHero = &hero;
    gCoreServices.findTriggerHeroes = oneHero;
    hero.createStatus = CREATE_ACTIVE;
    hero.locationTag = 0;
    moveHero(CVector(0, 0, 20));
  }
  // The hero is a member and dies with the fixture, so the global pointer is cleared. The service
  // stays in place and from then on reports no heroes.
  ~Triggers() override {
    gHero = nullptr;
    gCoreServices.findTriggerHeroes = oneHero;
  }
  // Moves the feet and the box centre together, the centre one above the feet. Plain triggers go
  // by the centre and pressure plates by the feet, so both must follow. With the feet at y 0 the
  // centre is at half the height of the box.
  void moveHero(const CVector& at) {
    hero.position = at;
    hero.boundsCentre = CVector(at.x, at.y + 1.0f, at.z);
  }
  // Gives the trigger its box and the texts "on" and "off", then runs setup. Fields such as
  // whoTriggers and pressurePlate are set by the tests before this call, so that setup sees them.
  void setUp(CRecordingTrigger& t, int type) {
    snprintf(t.name, sizeof t.name, "trigger");
    t.createStatus = CREATE_ACTIVE;
    t.triggerType = type;
    t.triggerSize = CVector(4, 2, 4);
    snprintf(t.onName, sizeof t.onName, "on");
    snprintf(t.offName, sizeof t.offName, "off");
    char error[256] = "";
    ASSERT_TRUE(t.setup(error, nullptr)) << error;
  }
  CTestActor hero{&actortest::gMainCharacterType};
};

// The trigger is stepped along a path of five frames: outside, inside, inside, outside, outside.
// Frame 1 is thus the entry and frame 3 the exit. Type 0 runs "on" for both inside frames, type 2
// on the entry alone, type 3 on the exit alone. Type 4 stays silent until the exit and picks its
// text by the side: "on" towards +z, "off" towards -z.
TEST_F(Triggers, EachTypeRunsItsTextsOnTheRightFrames) {
  // The hero comes in, stays a frame and leaves (towards +z, or towards -z).
  const CVector in(0, 0, 0), outFront(0, 0, 20), outBack(0, 0, -20);
  struct SCase {
    int type;
    CVector leave;
    std::vector<std::string> expected;  // the texts run, frame by frame
  } cases[] = {
      {0, outFront, {"off", "on", "on", "off", "off"}},
      {2, outFront, {"off", "on", "off", "off", "off"}},
      {3, outFront, {"off", "off", "off", "on", "off"}},
      {4, outFront, {"", "", "", "on", ""}},
      {4, outBack, {"", "", "", "off", ""}},
      {5, outFront, {"off", "off", "off", "off", "off"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", leaving at z " << c.leave.z);
    CRecordingTrigger t;
    // A new trigger for each row, so that no memory of who was inside carries over.
    setUp(t, c.type);
    const CVector path[5] = {outFront, in, in, c.leave, c.leave};
    for (int frame = 0; frame < 5; frame++) {
      moveHero(path[frame]);
      // Emptied before the step, so what is found afterwards was run in this frame.
      t.texts.clear();
      t.process(1.0f / 30);
      std::string ran = t.texts.empty() ? "" : t.texts.back();
      EXPECT_LE(t.texts.size(), 1u);
      EXPECT_EQ(ran, c.expected[size_t(frame)]) << "type " << c.type << " frame " << frame;
    }
  }
}

// After its one text a type 1 trigger takes itself out of the world and forgets both its state and
// the actor that set it off.
TEST_F(Triggers, AOnceTriggerFiresAndLeavesTheWorld) {
  CRecordingTrigger t;
  setUp(t, 1);
  moveHero(CVector(0, 0, 0));
  t.process(0.1f);
  EXPECT_EQ(t.texts, std::vector<std::string>{"on"});
  EXPECT_EQ(t.createStatus, CREATE_OUT_OF_WORLD);
  EXPECT_EQ(t.triggerState, 0);
  EXPECT_EQ(t.triggeringActor, nullptr);
}

TEST_F(Triggers, InsideTestEdges) {
  CRecordingTrigger t;
  setUp(t, 0);
  t.shape = 1;
  // Moves the box centre alone, leaving the feet where they were, so the answers show that the
  // centre is what is measured.
  auto at = [&](float x, float y, float z) {
    hero.boundsCentre = CVector(x, y, z);
    return t.isInside(&hero);
  };
  // The distance from the axis is sqrt(1.5 * 1.5 + 1.5 * 1.5) = 2.12, more than the radius of 2,
  // although 1.5 is within the half width on both axes.
  EXPECT_FALSE(at(1.5f, 1, 1.5f));  // in the box, outside the cylinder
  EXPECT_TRUE(at(1.5f, 1, 0));
  t.shape = 0;
  EXPECT_TRUE(at(1.5f, 1, 1.5f));
  // The height has a small margin: 0.01 below the floor of the box still counts and 0.02 does not.
  // The top at 2 accepts 2.01 as well.
  EXPECT_TRUE(at(0, -0.01f, 0));
  EXPECT_FALSE(at(0, -0.02f, 0));
  EXPECT_TRUE(at(0, 2.01f, 0));
  // The quick radius: a large box, the radius 15.
  t.triggerSize = CVector(40, 40, 40);
  char error[256];
  ASSERT_TRUE(t.setup(error, nullptr));
  // The box now reaches 20 to each side, so the refusal at 15.001 comes from the radius and not
  // from the box. Exactly 15 still counts.
  EXPECT_TRUE(at(15.0f, 0, 0));
  EXPECT_FALSE(at(15.001f, 0, 0));
  // Another location never counts.
  hero.locationTag = 1;
  EXPECT_FALSE(at(0, 1, 0));
}

TEST_F(Triggers, APressurePlateFeelsFeetOnTheGroundOnly) {
  initScratchMemory();  // the character's ground probe works on the scratch stack
  CBoxRoom room;        // floor at y = 0
  CRecordingTrigger t;
  // Set before setUp, which runs the trigger's setup.
  t.pressurePlate = 1;
  setUp(t, 0);
  CCharacter walker;
  walker.createStatus = CREATE_ACTIVE;
  walker.radius = 1.0f;
  walker.height = 6.0f;
  // The feet count, not the box centre (high above the plate's box here).
  const struct {
    // With the feet at 0 the centre is at 3, above the box's top at 2, yet the walker counts. With
    // the feet at 1 they are inside the box but off the floor, and a character in the air does not
    // press the plate.
    float feet;
    bool inside;
  } cases[] = {{0, true}, {1.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feet);
    walker.position = CVector(0, c.feet, 0);
    walker.boundsCentre = CVector(0, c.feet + 3.0f, 0);
    // The walker was moved by hand, so the ground found for its last place must be thrown away, or
    // the second case could be answered from the first.
    walker.invalidateGroundCache();
    EXPECT_EQ(t.isInside(&walker), c.inside);
  }
  // Any other actor with its feet in the box presses it, in the air or not.
  CTestActor crate;
  crate.createStatus = CREATE_ACTIVE;
  // The same height that was refused for the walker: an actor that is no character needs its feet
  // in the box and no ground beneath them.
  crate.position = CVector(0, 1.0f, 0);
  crate.boundsCentre = CVector(0, 4.0f, 0);
  EXPECT_TRUE(t.isInside(&crate));
  killScratchMemory();
}

// Two hits of 60 land on 100 hit points. With the same hit id the second is ignored and 40 remain;
// with a new id it counts, and the points stop at 0 instead of -20. The trigger's text is "on"
// once the points are gone and "off" before that.
TEST_F(Triggers, DamageCountsOncePerHit) {
  for (bool sameId : {true, false}) {
    CRecordingTrigger t;
    t.whoTriggers = 7;
    setUp(t, 2);
    SDamage d;
    d.init();
    d.damageType = EDamageType::kBullet;
    d.amount = 60;
    d.attacker = &hero;
    // Set to 1 beforehand so that the check below can show that onDamage clears it.
    d.flagA = 1;
    t.onDamage(&d);
    EXPECT_EQ(d.flagA, 0);
    // Without a new id the second call is the same hit reported twice.
    if (!sameId) d.hitId = nextDamageId();
    t.onDamage(&d);
    EXPECT_FLOAT_EQ(t.currentHitPoints, sameId ? 40.0f : 0.0f);
    t.process(0.1f);
    EXPECT_EQ(t.texts.back(), sameId ? "off" : "on");
  }
  // No attacker: only explosions count; kickMe 2 counts only blasts.
  CRecordingTrigger t;
  t.whoTriggers = 7;
  t.kickMe = 2;
  setUp(t, 2);
  SDamage d;
  // init returns the record itself, which lets the amount be set in the same statement.
  d.init()->amount = 10;
  d.damageType = EDamageType::kBullet;
  d.attacker = &hero;
  t.onDamage(&d);
  // The bullet has an attacker, so it is kickMe 2 that turns it away.
  EXPECT_FLOAT_EQ(t.currentHitPoints, 100.0f);
  d.init()->amount = 10;
  d.damageType = EDamageType::kExplosion;
  t.onDamage(&d);
  EXPECT_FLOAT_EQ(t.currentHitPoints, 90.0f);
}

TEST_F(Triggers, AClassTriggerCountsOnlyLivingCharacters) {
  // The mission is emptied first, so that the guard is the one actor the trigger's setup can
  // match.
  gMission.freeMemory();
  auto* guard = new CCharacter;
  snprintf(guard->name, sizeof guard->name, "guard01");
  guard->createStatus = CREATE_ACTIVE;
  guard->boundsCentre = CVector(0, 1, 0);
  // The guard must be in the mission before setUp, because setup looks up the matching actors and
  // counts them. From here on the mission has charge of the guard; the test never deletes it
  // itself.
  gMission.addActor(guard);
  CRecordingTrigger t;
  t.whoTriggers = 9;
  // Both the name pattern and the type name have to match: "guard01" fits "guard*".
  snprintf(t.actorTriggerName, sizeof t.actorTriggerName, "guard*");
  snprintf(t.actorTriggerTypes, sizeof t.actorTriggerTypes, "CCharacter");
  setUp(t, 0);
  ASSERT_EQ(t.matchActorCount, 1);
  // The guard stands inside all along; only its life state changes, frame by frame.
  const struct {
    // Type 0 runs a text on every frame, so the effect of a life state shows in the same step: any
    // state but 0 makes the guard count as absent, and back at 0 it counts again.
    int lifeState;
    const char* ran;
  } frames[] = {{0, "on"}, {1, "off"}, {2, "off"}, {0, "on"}};
  for (const auto& f : frames) {
    guard->lifeState = f.lifeState;
    t.texts.clear();
    t.process(1.0f / 30);
    ASSERT_EQ(t.texts.size(), 1u);
    EXPECT_EQ(t.texts[0], f.ran) << "life state " << f.lifeState;
    // The trigger must also let go of the actor once it stops counting.
    EXPECT_EQ(t.triggeringActor, f.lifeState == 0 ? guard : nullptr) << "life state " << f.lifeState;
  }
  gMission.freeMemory();
}

TEST_F(Triggers, TeleporterDefaults) {
  CTeleporter t;
  EXPECT_EQ(t.whoTriggers, 0);
  EXPECT_EQ(t.triggerType, 2);
  EXPECT_EQ(t.processOrder, 150);
  EXPECT_FLOAT_EQ(t.testRadius, 15.0f);
  EXPECT_STREQ(t.actorTriggerName, "nobody");
  EXPECT_STREQ(t.getActorTypeName(), "CTeleporter");
  COrvexActor* made = createActorByName("CTeleporter");
  ASSERT_NE(made, nullptr);
  // The cast by the trigger type's hash succeeds, so code that looks for triggers finds
  // teleporters too.
  EXPECT_NE(castActor(made, gTriggerType.hash), nullptr);
  deleteActor(made);
}

}  // namespace

namespace {

// The 1,2,3 after the first number is the position the round-trip test gives its trigger; the rest
// are the defaults of a new actor.
const char* const kBaseLines =
    "\t0,1,2,3    // location\n"
    "\t0,0,0    // orient\n"
    "\t1    // enabled\n"
    "\t\"\"    // group\n"
    "\t0    // selfIlluminated\n"
    "\t0    // attachCount\n";

// A saved trigger holds every property in the latest order, and reads back to the same text.
TEST(TriggerBlocks, Version17SavesEveryPropertyAndReadsBack) {
  CTrigger t;
  snprintf(t.name, sizeof t.name, "door01Trigger");
  t.position = CVector(1, 2, 3);
  t.whoTriggers = 9;
  snprintf(t.actorTriggerName, sizeof t.actorTriggerName, "tele*");
  snprintf(t.actorTriggerTypes, sizeof t.actorTriggerTypes, "CTeleporter");
  snprintf(t.onName, sizeof t.onName, "doorOpen");
  t.triggerType = 2;
  // Properties the test does not set appear with their defaults, such as the size 5,9,5 and 100
  // hit points. Changing a default, the order or the spacing of the saved form breaks this text.
  const std::string golden = std::string("{ CTrigger \"door01Trigger\"\n") + kBaseLines +
                             "\t0    // triggerState\n"
                             "\t5,9,5    // triggerSize\n"
                             "\t2    // triggerType\n"
                             "\t\"doorOpen\"    // onName\n"
                             "\t\"\"    // offName\n"
                             "\t9    // whoTriggers\n"
                             "\t\"tele*\"    // actorTriggerName\n"
                             "\t\"CTeleporter\"    // actorTriggerTypes\n"
                             "\t0.25    // lightMin\n"
                             "\t1    // lightMax\n"
                             "\t1    // laserType\n"
                             "\t100    // hitPoints\n"
                             "\t0    // pressurePlate\n"
                             "\t15    // testRadius\n"
                             "\t1    // autoAimAtMe\n"
                             "\t0    // shape\n"
                             "\t\"\"    // damageActorWildcard\n"
                             "\t0    // kickMe\n"
                             "\t0    // ignoreDamageThreshold\n"
                             "\t5    // flowDirection\n"
                             "} CTrigger \"door01Trigger\"\n";
  EXPECT_EQ(actortest::saveBlock(&t), golden);
  CTrigger back;
  actortest::loadBlock(&back, golden);
  // Comparing the second save with the same text covers reading as well: a property skipped or
  // read out of order would show up as a difference.
  EXPECT_EQ(actortest::saveBlock(&back), golden);
}

// Version 6 keeps only what was there then: a damage trigger's hit points and the pressure plate.
TEST(TriggerBlocks, Version6HoldsTheOldProperties) {
  const std::string block = std::string("{ CTrigger \"old\"\n") + kBaseLines +
                            "\t1    // triggerState\n"
                            "\t2,3,4    // triggerSize\n"
                            "\t0    // triggerType\n"
                            "\t\"hit\"    // onName\n"
                            "\t\"none\"    // offName\n"
                            "\t7    // whoTriggers\n"
                            "\t\"nobody\"    // actorTriggerName\n"
                            "\t0.5    // lightMin\n"
                            "\t0.75    // lightMax\n"
                            "\t55    // hitPoints\n"
                            "\t1    // pressurePlate\n"
                            "} CTrigger \"old\"\n";
  CTrigger t;
  // The version is shared by the trigger type, so it is set for this one load and restored
  // straight afterwards.
  gTriggerType.loadVersionValue = 6;
  actortest::loadBlock(&t, block);
  gTriggerType.loadVersionValue = kTriggerLatestVersion;
  EXPECT_EQ(t.triggerState, 1);
  EXPECT_FLOAT_EQ(t.triggerSize.z, 4.0f);
  EXPECT_EQ(t.whoTriggers, 7);
  EXPECT_FLOAT_EQ(t.lightMax, 0.75f);
  EXPECT_FLOAT_EQ(t.currentHitPoints, 55.0f);
  EXPECT_EQ(t.pressurePlate, 1);
  // Version 6 has no line for the types, so the base actor type is filled in.
  EXPECT_STREQ(t.actorTriggerTypes, "COrvexActor");
  char error[256];
  ASSERT_TRUE(t.setup(error, nullptr));
  // The block says "none", which setup turns into an empty text.
  EXPECT_STREQ(t.offName, "");
  // Setup takes the points read from the block as the maximum, 55 here and not the default 100.
  EXPECT_FLOAT_EQ(t.maxHitPoints, 55.0f);
  EXPECT_EQ(t.noCollision, 0);
}

// Version 7 has no test radius: a hero trigger takes its box's diagonal plus 10, rounded up.
TEST(TriggerBlocks, Version7ComputesTheTestRadius) {
  // Its last line, hiliteActor, is not in the latest form, but must still be read in a version 7
  // block.
  const std::string block = std::string("{ CTrigger \"seven\"\n") + kBaseLines +
                            "\t0    // triggerState\n"
                            "\t5,9,5    // triggerSize\n"
                            "\t0    // triggerType\n"
                            "\t\"a\"    // onName\n"
                            "\t\"\"    // offName\n"
                            "\t0    // whoTriggers\n"
                            "\t\"nobody\"    // actorTriggerName\n"
                            "\t\"COrvexActor\"    // actorTriggerTypes\n"
                            "\t0.25    // lightMin\n"
                            "\t1    // lightMax\n"
                            "\t1    // laserType\n"
                            "\t100    // hitPoints\n"
                            "\t0    // pressurePlate\n"
                            "\t\"(none)\"    // hiliteActor\n"
                            "} CTrigger \"seven\"\n";
  CTrigger t;
  gTriggerType.loadVersionValue = 7;
  actortest::loadBlock(&t, block);
  gTriggerType.loadVersionValue = kTriggerLatestVersion;
  // sqrt(131) is 11.45, plus 10 gives 21.45, rounded up to 22. Setup is not called here, so the
  // load itself works the radius out; a new trigger's radius would be 15.
  EXPECT_FLOAT_EQ(t.testRadius, 22.0f);  // sqrt(25 + 81 + 25) = 11.4 + 10
}

}  // namespace
