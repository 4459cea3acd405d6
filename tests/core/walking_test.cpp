// Scripted walks on an open floor: arriving and running with their margins, turning in place,
// time-outs, doors on the way, and who drives a character each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "actorfixture.h"
#include "core/actors/door.h"
#include "core/characters/character.h"
#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/state/services.h"
#include "core/world/portalset.h"
#include "engine/base/scratch.h"
#include "scenefixture.h"
#include "skeletalfixture.h"
#include "tools/lib/demohero.h"

namespace walkingtest {


// Puts a bare character through followActor one frame at a time and checks the walk state, timer,
// pending turn and pending door it leaves behind. The walker itself stands still, so the tests
// move the target or the door to change distance and bearing. A walk is set up either by writing
// the script fields directly, to begin from a chosen state, or through walkTo, turnToFace and
// setDoorToOpen. The result of followActor tells who drove the frame: 0 nobody, 1 the player or a
// recording, 2 the script.
class CWalker : public CCharacter {
 public:
  // The name is part of the log line the arrival test searches for, as is the target's name
  // "post", so neither can change alone.
  CWalker() {
    snprintf(name, sizeof name, "walker");
    updateMatrix();
  }
  SActorType* getActorType() override { return &actortest::gBeastType; }
};

class Walking : public ::testing::Test {
 protected:
  void SetUp() override {
    initScratchMemory();
    setfix::loadSet(setfix::floorSet(0));
    gHeroes = SHeroTable();
    target.position = CVector(0, 0, 0);
    snprintf(target.name, sizeof target.name, "post");
  }
  void TearDown() override {
    // A test may have put its local walker in the hero table; clearing it keeps that pointer from
    // reaching the next test.
    gHeroes = SHeroTable();
    killScratchMemory();
  }
  // One frame of the walk toward the target straight ahead at the distance.
  int stepAt(CWalker& w, float distance) {
    target.position = CVector(0, 0, distance);
    w.turnBudget = 0.1f;
    return w.followActor(1.0f / 30);
  }
  actortest::CTestActor target;
};

TEST_F(Walking, ArrivalAndRunningKeepATenthOfTheWalkDistanceAsMargin) {
  // With a walk distance of 3 the margin is 0.3. A finished walk stays done at 3.2 and starts
  // again at 3.31, past 3.3, while a walk under way goes on at 3.2 and ends at 2.69, inside 2.7.
  // The same 0.3 surrounds a run distance of 10: running starts at 10.4 and drops to walking at
  // 9.6. The last two rows have a walk distance of 0, where a tenth would be no margin at all, yet
  // 0.005 still counts as arrived.
  const struct {
    int32_t state;
    float walk, run, distance;
    int32_t expected;
  } cases[] = {
      {kWalkDone, 3, 1e30f, 3.2f, kWalkDone},         {kWalkWalking, 3, 1e30f, 3.2f, kWalkWalking},
      {kWalkWalking, 3, 1e30f, 2.69f, kWalkDone},     {kWalkDone, 3, 1e30f, 3.31f, kWalkWalking},
      {kWalkWalking, 3, 10, 10.2f, kWalkWalking},     {kWalkWalking, 3, 10, 10.4f, kWalkRunning},
      {kWalkRunning, 3, 10, 9.8f, kWalkRunning},      {kWalkRunning, 3, 10, 9.6f, kWalkWalking},
      {kWalkWalking, 3, -1, 500, kWalkFailed},        {kWalkWalking, 3, -1, 40, kWalkWalking},
      {kWalkFailed, 3, 10, 20, kWalkRunning},         {kWalkDone, 0, 1e30f, 0.005f, kWalkDone},
      {kWalkDone, 0, 1e30f, 0.02f, kWalkWalking},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.distance);
    CWalker w;
    w.scriptWalkDest = &target;
    w.scriptWalkDist = c.walk;
    w.scriptRunDist = c.run;
    w.scriptWalkState = c.state;
    testing::internal::CaptureStdout();
    // A failed walk still returns 2, because the script goes on owning the character.
    EXPECT_EQ(stepAt(w, c.distance), 2);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(w.scriptWalkState, c.expected);
    EXPECT_EQ(log.find("walker confused after pathmap call while following post\n") != std::string::npos,
              c.expected == kWalkFailed);
  }
}

TEST_F(Walking, TurningInPlaceStartsBeyondTenDegreesAndStopsWithinTwo) {
  // The yaw is in radians and capped by the turn budget: 12 degrees is 0.209 and gives 0.1, while
  // 5 degrees is 0.087 and is taken whole. The 5 degree rows differ only in state, which shows
  // that the start and stop limits are separate.
  const struct {
    int32_t state;
    float degrees;
    int32_t expected;
    float yaw;
  } cases[] = {{kWalkDone, 5, kWalkDone, 0},       {kWalkDone, 12, kWalkWalking, 0.1f},
               {kWalkWalking, 5, kWalkWalking, 5 * kPi / 180}, {kWalkWalking, -1.5f, kWalkDone, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    CWalker w;
    w.turnToFace(&target);
    w.scriptWalkState = c.state;
    w.velocity = CVector(1, 0, 1);
    const float a = c.degrees * kPi / 180;
    // The height of 7 must not affect the bearing, which is measured on the floor plane.
    target.position = CVector(20 * std::sin(a), 7, 20 * std::cos(a));
    w.turnBudget = 0.1f;
    EXPECT_EQ(w.followActor(1.0f / 30), 2);
    EXPECT_EQ(w.scriptWalkState, c.expected);
    EXPECT_NEAR(w.pendingYaw, c.yaw, 1e-4f);
    EXPECT_EQ(w.velocity.x, 0);
  }
}

TEST_F(Walking, TimeoutsByTargetAndAStopThatEndsTheWalk) {
  CWalker w, other;
  // The rows fit half the distance held between 5 and 60: 200 would give 100 and is cut to 60, 40
  // gives 20, and 4 would give 2 and is raised to 5.
  const struct {
    float distance;
    float timeout;
  } cases[] = {{200, 60}, {40, 20}, {4, 5}};
  for (const auto& c : cases) {
    target.position = CVector(c.distance, 0, 0);
    w.walkTo(&target, 3, 10);
    EXPECT_FLOAT_EQ(w.scriptWalkTimer, c.timeout);
  }
  EXPECT_EQ(w.scriptWalkState, kWalkWalking);
  EXPECT_FALSE(w.isWalkDone());
  other.position = CVector(200, 0, 0);
  w.walkTo(&other, 3, 10);
  // The distance is again 200, but this target is a character, and the walk gets no time limit
  // (-1) instead of 60.
  EXPECT_EQ(w.scriptWalkTimer, -1);

  w.walkTo(nullptr, 3, 1e30f);
  EXPECT_EQ(w.scriptWalkState, kWalkDone);
  EXPECT_EQ(w.scriptWalkTimer, -1);
  EXPECT_EQ(w.scriptWalkDest, nullptr);
  EXPECT_TRUE(w.isWalkDone());
  EXPECT_EQ(w.followActor(1.0f / 30), 0);
}

TEST_F(Walking, StoppingAWalkAsksTheModelToStand) {
  testutil::SkeletalFolder folder;
  tools::SSkbSkeleton skeleton = tools::makeHeroSkeleton();
  skeleton.states[tools::kHeroIdle] = "STAND";
  folder.writeSkeleton("walker.skb", skeleton);
  folder.writeModel("walker.bfm", tools::makeHeroModel("walker.skl", ""));
  CWalker w;
  w.model.setModelName("walker");
  w.model.preCache();
  ASSERT_NE(w.model.motionList, nullptr);

  w.model.setDesiredState(tools::kHeroWalk);
  w.walkTo(&target, 3, 10);
  w.walkTo(nullptr, 3, 10);
  EXPECT_EQ(w.model.desiredState, tools::kHeroIdle);
  // Nothing was walking: the motion is left alone.
  w.model.setDesiredState(tools::kHeroWalk);
  w.walkTo(nullptr, 3, 10);
  EXPECT_EQ(w.model.desiredState, tools::kHeroWalk);
}

TEST_F(Walking, ADoorOpensWhenFacedAndAnUnreachableOneStaysPending) {
  CDoor door;
  door.openEvent[0] = '\0';
  CWalker w;
  w.scriptWalkDest = &target;
  w.setDoorToOpen(&door);

  // At 500 the door is out of reach, and the failure must neither drop the pending door nor let
  // the walk count as done.
  door.position = door.handlePos = CVector(0, 0, 500);
  door.updateMatrix();
  for (int frame = 0; frame < 3; frame++) {
    testing::internal::CaptureStdout();
    w.turnBudget = 0.1f;
    EXPECT_EQ(w.followActor(1.0f / 30), 2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(w.scriptWalkState, kWalkFailed);
    EXPECT_FALSE(w.hasNoPendingDoor());
    EXPECT_FALSE(w.isWalkDone());
  }

  // Off to the side: walk on and turn toward it with the frame's whole budget.
  door.position = door.handlePos = CVector(6, 0, 0);
  door.updateMatrix();
  w.turnBudget = 0.1f;
  w.followActor(1.0f / 30);
  EXPECT_EQ(w.scriptWalkState, kWalkWalking);
  EXPECT_FLOAT_EQ(w.pendingYaw, 0.1f);
  EXPECT_FALSE(w.hasNoPendingDoor());

  // The door is now about 3.2 away and 18 degrees off the heading. That is near enough to facing
  // it to open in this frame, although the turn is still cut to the budget.
  door.position = door.handlePos = CVector(1, 0, 3);
  door.updateMatrix();
  w.turnBudget = 0.1f;
  w.followActor(1.0f / 30);
  EXPECT_EQ(w.scriptWalkState, kWalkDone);
  EXPECT_TRUE(w.hasNoPendingDoor());
  EXPECT_NEAR(w.pendingYaw, 0.1f, 1e-6f);  // atan(1/3) is beyond the budget
}

// A body standing across the walker's way for a while, as a creature or a prop would.
class CPasserBy : public actortest::CTestActor {
 public:
  explicit CPasserBy(const CVector& at) {
    CBoundingBox3D box{{-0.4f, 0, -0.4f}, {0.4f, 6, 0.4f}};
    setBounds(&box);
    position = at;
    updateMatrix();
    // Linking comes after the bounds, position and matrix are set, so the set receives the body
    // where it really stands.
    gPortalSet.linkActor(this);
  }
  // The body is a local of the test, so it has to leave the set before its memory goes.
  ~CPasserBy() override { unlinkFromSet(); }
  bool hitTest(CCollisionInfo* q) override { return collideBounds(this, q); }
};

// Neither the walker nor its target moves while the way is blocked, so the walker's remembered
// failure would answer every later frame; a failed walk must ask again and go on once the way
// is clear, to a target (the set has no path graph to go round by) and to a door alike.
TEST_F(Walking, AFailedWalkGoesOnOnceTheWayClears) {
  CDoor door;
  door.openEvent[0] = '\0';
  door.position = door.handlePos = CVector(0, 0, 8);
  door.updateMatrix();
  for (bool toDoor : {false, true}) {
    SCOPED_TRACE(toDoor ? "door" : "target");
    CWalker w;
    target.position = CVector(0, 0, 5);
    w.walkTo(&target, 0.5f, 1e30f);
    if (toDoor) w.setDoorToOpen(&door);
    auto step = [&] {
      testing::internal::CaptureStdout();
      w.turnBudget = 0.1f;
      EXPECT_EQ(w.followActor(1.0f / 30), 2);
      testing::internal::GetCapturedStdout();
    };
    {
      // The box covers z 2.1 to 2.9, between the walker at the origin and both the target at 5 and
      // the door at 8. The end of this block destroys the body and so clears the way.
      CPasserBy body(CVector(0, 0, 2.5f));
      for (int frame = 0; frame < 3; frame++) {
        step();
        EXPECT_EQ(w.scriptWalkState, kWalkFailed);
      }
    }
    step();
    // With a door pending, done means the door was opened; the target is still 5 away, well
    // outside the walk distance of 0.5.
    EXPECT_EQ(w.scriptWalkState, toDoor ? kWalkDone : kWalkWalking);
    EXPECT_TRUE(w.hasNoPendingDoor());
  }
}

TEST_F(Walking, WhoDrivesTheCharacter) {
  CWalker w;
  EXPECT_EQ(w.followActor(1.0f / 30), 0);
  w.playerIndex = 0;
  gHeroes.heroes[0] = &w;
  w.controls.forward = 0.5f;
  EXPECT_EQ(w.followActor(1.0f / 30), 1);
  EXPECT_EQ(w.controls.forward, 0.5f);  // the player's controls stand

  // A recording drives the character it plays back, before anything else.
  static COrvexActor* recorded;
  recorded = &w;
  gCoreServices.driveRecordedControls = [](COrvexActor* c, SCharacterControls* controls, float) {
    if (c != recorded) return false;
    clearCharacterControls(controls);
    return true;
  };
  w.playerIndex = -1;
  w.scriptWalkDest = &target;
  EXPECT_EQ(w.followActor(1.0f / 30), 1);
  EXPECT_EQ(w.controls.forward, 0);
  // The hook stays installed but now declines the walker, so control falls through to the script.
  recorded = nullptr;
  EXPECT_EQ(w.followActor(1.0f / 30), 2);
}

}  // namespace walkingtest
