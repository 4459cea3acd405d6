// Vibration requests by event kind, as they reach the platform's force-feedback call.
#include <gtest/gtest.h>

#include "gamevalues.h"
#include "platform/pads/pads.h"
#include "wincore/vibration.h"

namespace {

// Both ends of a test put the option, the armed flag, the controller and the time factor back to
// the same values, so one test's settings don't reach the next.
class VibrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gVibrationOption = 1;
    gRumbleArmed = 0;
    game.vibratingController = 0;
    game.timeFactor = 1.0f;
  }
  void TearDown() override { SetUp(); }
  testutil::GameValues game;
  // True when the call reached the platform.
  static bool requested(int kind, int motors, float strength, float duration) {
    // Exactly one new request counts as reaching the platform, so a call that sent two would also
    // give false.
    int before = plat::forceFeedbackRequestCount();
    rumbleController(kind, motors, strength, duration);
    return plat::forceFeedbackRequestCount() == before + 1;
  }
};

TEST_F(VibrationTest, NothingUnlessArmedAndOptionOn) {
  EXPECT_FALSE(requested(7, 0, 0, 0));  // before enableRumble
  gVibrationOption = 0;
  enableRumble();
  // With the option off, arming has no effect. Turning the option on later isn't enough either,
  // which is why enableRumble is called again below.
  EXPECT_EQ(gRumbleArmed, 0);
  EXPECT_FALSE(requested(7, 0, 0, 0));
  gVibrationOption = 1;
  enableRumble();
  EXPECT_TRUE(requested(7, 0, 0, 0));
  // A negative controller number blocks the request even though the option is on and rumble is
  // armed.
  game.vibratingController = -1;
  EXPECT_FALSE(requested(7, 0, 0, 0));
}

TEST_F(VibrationTest, KindsGiveMotorStrengthsAndDurations) {
  struct Case {
    // The first two lines are the input. a and b are the strengths expected for the first and
    // second motor, and t is the expected duration.
    int kind, motors;
    float strength, duration, timeFactor;
    float a, b, t;
  };
  // The second kind 2 row halves the time factor, so 0.5 becomes 0.25. Both kind 6 rows fit
  // strength / 1000 + 0.15 for the second motor: 100 gives 0.25, and 5500 gives 5.65, which isn't
  // capped at 1.
  const Case cases[] = {
      {1, 0, 0, 0, 1, 0.75f, 0.75f, 0.5f},
      {2, 0, 20, 0, 1, 0.0f, 0.4f, 0.5f},
      {2, 0, 20, 0, 0.5f, 0.0f, 0.4f, 0.25f},  // slow motion shortens it
      {2, 0, 90, 0, 1, 0.5f, 0.9f, 0.5f},
      {17, 0, 50, 0, 1, 0.0f, 0.5f, 0.5f},
      {4, 0, 5, 0, 1, 0.5f, 1.0f, 0.5f},
      {5, 0, 0, 0, 1, 0.98f, 0.98f, 1.5f},
      {6, 0, 5500, 1, 0.5f, 0.5f, 5.65f, 1.0f},  // keeps its duration whatever the speed
      {6, 0, 100, 2, 1, 0.0f, 0.25f, 2.0f},
      {7, 0, 0, 0, 1, 0.75f, 0.75f, 1.0f},
      {7, 1, 0, 0, 1, 0.75f, 0.0f, 1.0f},      // first motor only
      {7, 2, 0, 0, 1, 0.0f, 0.75f, 1.0f},      // second motor only
      {8, 0, 5, 0, 1, 0.0f, 0.4f, 0.5f},
      {8, 0, 60, 0, 1, 0.5f, 0.85f, 0.5f},
      {9, 0, 0, 0, 1, 0.0f, 0.75f, 0.5f},
      {13, 0, 0, 0, 1, 0.0f, 0.4f, 0.5f},
      {19, 0, 0, 0, 1, 0.75f, 0.75f, 0.75f},
      {42, 0, 0, 0, 1, 0.5f, 0.5f, 0.75f},
  };
  enableRumble();
  // A slot other than 0 shows that the request follows the game's controller number.
  game.vibratingController = 2;
  for (const Case& c : cases) {
    game.timeFactor = c.timeFactor;
    ASSERT_TRUE(requested(c.kind, c.motors, c.strength, c.duration)) << c.kind;
    plat::ForceFeedbackRequest r = plat::lastForceFeedbackRequest();
    EXPECT_EQ(r.slot, 2);
    EXPECT_NEAR(r.firstMotor, c.a, 1e-5) << c.kind;
    EXPECT_NEAR(r.secondMotor, c.b, 1e-4) << c.kind;
    EXPECT_NEAR(r.duration, c.t, 1e-5) << c.kind;
  }
}

TEST_F(VibrationTest, StopSilencesEverySlotAndDisarms) {
  stopRumble();  // not armed: nothing
  int before = plat::forceFeedbackRequestCount();
  enableRumble();
  stopRumble();
  // One request goes to each of the slots 0 to 3. Just the last can be read back, hence slot 3
  // below.
  EXPECT_EQ(plat::forceFeedbackRequestCount(), before + 4);
  plat::ForceFeedbackRequest r = plat::lastForceFeedbackRequest();
  EXPECT_EQ(r.slot, 3);
  EXPECT_EQ(r.firstMotor, 0.0f);
  EXPECT_EQ(r.secondMotor, 0.0f);
  EXPECT_EQ(gRumbleArmed, 0);
  EXPECT_FALSE(requested(1, 0, 0, 0));
}

TEST_F(VibrationTest, UpdateOnlyWhileArmed) {
  int before = plat::forceFeedbackUpdateCount();
  updateRumble();
  EXPECT_EQ(plat::forceFeedbackUpdateCount(), before);
  enableRumble();
  updateRumble();
  EXPECT_EQ(plat::forceFeedbackUpdateCount(), before + 1);
}

}  // namespace
