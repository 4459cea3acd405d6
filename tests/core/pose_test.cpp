// Foot signals and footsteps: which signals step, only on the ground, and the splashes of feet
// entering water.
#include "core/characters/pose.h"

#include <gtest/gtest.h>

#include "bodyfixture.h"
#include "core/fx/fire.h"
#include "core/world/groundtypes.h"

namespace posetest {

using bodytest::CBody;

// Fixture with one bound body standing on metal ground at height 0. The two tests read results
// from two places: footsteps collect in body.steps, and splashes are counted from the call log of
// the global gFire.
class Pose : public ::testing::Test {
 protected:
  void SetUp() override {
    bodytest::writeBody(folder);
    body.bind();
    body.groundCache = 0;  // the ground probe's answer: the floor at 0
    body.groundType = kGroundMetal;
    gFire.reset();
    // Logging must be on before a step is played, because splashes() sees nothing but what callLog
    // holds.
    gFire.logCalls = true;
    gFire.callLog.clear();
  }
  void TearDown() override {
    // gFire outlives the fixture, so logging is switched off and the log emptied for the tests
    // that follow.
    gFire.logCalls = false;
    gFire.callLog.clear();
  }
  int splashes() const {
    int n = 0;
    // The comparison adds 1 for a debris call of type 25 and 0 for other logged calls.
    for (const CFire::SCall& c : gFire.callLog) n += c.kind == CFire::kDebris && c.type == 25;
    return n;
  }
  testutil::SkeletalFolder folder;
  CBody body;
};

TEST_F(Pose, FootSignalsStepOnlyOnTheGround) {
  const struct {
    int signal;
    float height;
    int foot;  // -1: no step
    float volume;
  } cases[] = {
      {1, 0, bodytest::kLeftFootBone, 0.7f},
      {31, 0, bodytest::kLeftFootBone, 1.0f},
      {7, 0.005f, bodytest::kRightFootBone, 0.7f},
      {37, 0, bodytest::kRightFootBone, 1.0f},
      {5, 0, -1, 0},
      {31, 0.02f, -1, 0},
  };
  // Signal 7 still steps at height 0.005, while signal 31, which steps at 0, is silent at 0.02, so
  // the ground tolerance lies between those heights. Signal 5 makes no step even on the floor.
  for (const auto& c : cases) {
    body.steps.clear();
    body.position.y = c.height;
    handleMotionSignal(&body, c.signal);
    if (c.foot < 0) {
      EXPECT_TRUE(body.steps.empty()) << c.signal << " at " << c.height;
      continue;
    }
    ASSERT_EQ(body.steps.size(), 1u) << c.signal;
    const CVector foot = getBoneWorldPoint(&body, c.foot);
    EXPECT_FLOAT_EQ(body.steps[0].at.x, foot.x) << c.signal;
    EXPECT_FLOAT_EQ(body.steps[0].volume, c.volume) << c.signal;
    EXPECT_EQ(body.steps[0].ground, kGroundMetal) << c.signal;
  }
}

TEST_F(Pose, DeepWaterSplashesAsEachFootEntersShallowWaterEveryStep) {
  const struct {
    float depth;
    int splashes;
  } cases[] = {{2.0f, 2}, {1.0f, 6}};
  for (const auto& c : cases) {
    // Both feet start each depth with their water state at zero, so wet feet from the first case
    // can't change the second count.
    body.footWater[0] = body.footWater[1] = 0;
    gFire.callLog.clear();
    body.waterHeight = -999.9f;  // dry ground first
    for (int i = 0; i < 2; i++)
      body.playFootstepAtBone(i ? bodytest::kRightFootBone : bodytest::kLeftFootBone, 1, nullptr);
    body.waterHeight = -1.0f;  // still dry, water below the feet
    for (int i = 0; i < 2; i++)
      body.playFootstepAtBone(i ? bodytest::kRightFootBone : bodytest::kLeftFootBone, 1, nullptr);
    EXPECT_EQ(splashes(), 0) << c.depth;
    // Dropping the dry steps makes back() below a step taken in water.
    body.steps.clear();
    body.waterHeight = c.depth;
    // Six steps alternate left and right, three per foot. At depth 2 a foot splashes once, as it
    // enters, giving 2; at depth 1 every step splashes, giving 6.
    for (int i = 0; i < 6; i++)
      body.playFootstepAtBone(i % 2 ? bodytest::kRightFootBone : bodytest::kLeftFootBone, 1, nullptr);
    EXPECT_EQ(splashes(), c.splashes) << c.depth;
    EXPECT_EQ(body.steps.back().ground, kGroundWater) << c.depth;
  }
}

}  // namespace posetest
