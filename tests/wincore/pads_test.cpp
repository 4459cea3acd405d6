// Game pads through a pad that the test drives: calibration, dead zone, hat, latches, idle
// time and the arrow keys the pad presses in menus.
#include <gtest/gtest.h>

#include <cstring>

#include "gamevalues.h"
#include "fakepad.h"
#include "platform/pads/pads.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

namespace {

void clearControllers() {
  memset(gControllerSlots, 0, sizeof gControllerSlots);
  memset(gAxisCalibration, 0, sizeof gAxisCalibration);
}

class PadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearControllers();
    initControls();
    attachController(0, kControllerPad, 0);
  }
  void TearDown() override {
    shutdownControls();
    clearControllers();
    setPadArrowKeys(0);
    resetInput();
  }
  SControllerSlot& slot() { return gControllerSlots[0]; }

  testutil::GameValues game;
  testutil::FakePad pad;
  testutil::InstalledPad installed{&pad};
};

TEST_F(PadTest, AttachReadsTheHatAndPolls) {
  EXPECT_EQ(slot().kind, kControllerPad);
  EXPECT_EQ(slot().connected, 1);
  EXPECT_EQ(slot().hasHat, 1);
  EXPECT_EQ(gControllerPorts[0], 0);
  EXPECT_GT(pad.reads, 0);

  pad.hats = 0;
  attachController(1, kControllerPad, 3);
  EXPECT_EQ(gControllerSlots[1].hasHat, 0);
  EXPECT_EQ(gControllerPorts[1], 3);
  // A pad that answers nothing at all stays disconnected (a good read would connect it again).
  pad.capabilitiesOk = false;
  pad.answering = false;
  attachController(1, kControllerPad, 3);
  EXPECT_EQ(gControllerSlots[1].connected, 0);
  pad.answering = true;
  // A slot that is not polled asks nothing of the pad.
  attachController(2, kControllerUnpolled, 2);
  EXPECT_EQ(gControllerSlots[2].connected, 1);
  int reads = pad.reads;
  pollController(2);
  EXPECT_EQ(pad.reads, reads);
}

TEST_F(PadTest, HatBecomesButtons28To31) {
  struct Case {
    uint32_t pov;
    int hatX, hatY;
  };
  const Case cases[] = {
      {0, 0, -1},      {2250, 0, -1},  {4500, 1, -1},  {9000, 1, 0},    {13500, 1, 1},
      {18000, 0, 1},   {22500, -1, 1}, {27000, -1, 0}, {31500, -1, -1}, {33750, 0, -1},
      {0xFFFF, 0, 0},  {0xFFFFFFFF, 0, 0},
  };
  for (const Case& c : cases) {
    pad.state.pov[0] = c.pov;
    pollController(0);
    EXPECT_EQ(slot().hatX, c.hatX) << c.pov;
    EXPECT_EQ(slot().hatY, c.hatY) << c.pov;
    EXPECT_EQ(slot().buttons[28], c.hatX < 0) << c.pov;
    EXPECT_EQ(slot().buttons[29], c.hatX > 0) << c.pov;
    EXPECT_EQ(slot().buttons[30], c.hatY < 0) << c.pov;
    EXPECT_EQ(slot().buttons[31], c.hatY > 0) << c.pov;
  }
}

TEST_F(PadTest, HatIgnoredWithoutHatCapability) {
  pad.hats = 0;
  attachController(0, kControllerPad, 0);
  pad.state.pov[0] = 9000;
  pollController(0);
  EXPECT_EQ(slot().hatX, 0);
  EXPECT_EQ(slot().buttons[29], 0);
}

TEST_F(PadTest, ScaleAxisDeadZoneAndRange) {
  gAxisCalibration[0][0] = {0, 65535, 32767};
  struct Case {
    int32_t raw;
    float value;
  };
  const Case cases[] = {
      {32767, 0.0f}, {40000, 0.0f}, {50000, 0.3227f}, {65535, 1.0f}, {90000, 1.0f},
      {25000, 0.0f}, {0, -1.0f},    {-5000, -1.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(scaleAxis(c.raw, 0, 0, -1, 1), c.value, 0.001f) << c.raw;
  // Other output ranges keep the same shape around their middle.
  EXPECT_NEAR(scaleAxis(65535, 0, 0, 0, 10), 10.0f, 1e-4);
  EXPECT_NEAR(scaleAxis(32767, 0, 0, 0, 10), 5.0f, 1e-4);

  gAxisCalibration[0][1] = {100, 200, 100};  // minimum at the centre
  EXPECT_EQ(scaleAxis(50, 0, 1, -1, 1), 0.0f);
  gAxisCalibration[0][2] = {0, 0, 0};  // never calibrated
  EXPECT_EQ(scaleAxis(65535, 0, 2, -1, 1), 0.0f);
  EXPECT_EQ(scaleAxis(-65535, 0, 2, -1, 1), 0.0f);
}

TEST_F(PadTest, ButtonLatchesFollowChanges) {
  pad.setButton(3, true);
  pollController(0);
  EXPECT_EQ(slot().buttons[3], 1);
  EXPECT_EQ(slot().buttonLatch[3], 1);
  slot().buttonLatch[3] = 0;  // a reader consumes it
  pollController(0);
  EXPECT_EQ(slot().buttonLatch[3], 0);  // held: latched once only
  pad.setButton(3, false);
  slot().buttonLatch[3] = 7;
  pollController(0);
  EXPECT_EQ(slot().buttonLatch[3], 0);  // the release latches 0

  pad.state.pov[0] = 27000;
  pollController(0);
  EXPECT_EQ(slot().hatXLatch, -1);
  EXPECT_EQ(slot().buttonLatch[28], 1);
}

TEST_F(PadTest, CalibrationTracksExtremesAndCentre) {
  EXPECT_EQ(isCalibrationValid(0), 1);  // no axis seen yet
  pad.state.x = 30000;
  beginAxisCalibration(0);
  EXPECT_EQ(slot().axisSeen[0], 1);
  EXPECT_EQ(slot().axisSeen[6], 0);  // the slider reads 0: never seen
  EXPECT_EQ(isCalibrationValid(0), 0);
  for (int32_t x : {0, 65535, 10000}) {
    pad.state.x = x;
    calibrateAxes(0);
  }
  EXPECT_EQ(gAxisCalibration[0][0].min, 0);
  EXPECT_EQ(gAxisCalibration[0][0].max, 65535);
  EXPECT_EQ(gAxisCalibration[0][0].center, 32767);
  EXPECT_EQ(gCalibrationMode, 0);
  // The other axes stayed at rest: their range is empty, so the set is not valid yet.
  EXPECT_EQ(isCalibrationValid(0), 0);
  for (int32_t v : {0, 65535}) {
    pad.state.y = pad.state.z = pad.state.rx = pad.state.ry = pad.state.rz = v;
    calibrateAxes(0);
  }
  pad.centre();
  pad.state.x = 33000;
  centerAxes(0);
  EXPECT_EQ(gAxisCalibration[0][0].center, 33000);
  EXPECT_EQ(isCalibrationValid(0), 1);
  pad.state.x = 65535;
  pollController(0);
  EXPECT_FLOAT_EQ(slot().axes[0], 1.0f);
}

TEST_F(PadTest, FailedReadDisconnectsUntilTheNextGoodRead) {
  gAxisCalibration[0][0] = {0, 65535, 32767};
  pad.state.x = 65535;
  pad.setButton(0, true);
  pollController(0);
  EXPECT_FLOAT_EQ(slot().axes[0], 1.0f);
  pad.answering = false;
  pollController(0);
  EXPECT_EQ(slot().connected, 0);
  EXPECT_EQ(slot().axes[0], 0.0f);
  EXPECT_EQ(slot().buttons[0], 0);
  pad.answering = true;
  pollController(0);
  EXPECT_EQ(slot().connected, 1);
  EXPECT_EQ(slot().buttons[0], 1);
}

TEST_F(PadTest, ActivityClearsIdleTime) {
  gAxisCalibration[0][0] = {0, 65535, 32767};
  slot().idleTime = 5;
  pollController(0);
  EXPECT_EQ(slot().idleTime, 5.0f);  // at rest
  pad.state.x = 50000;               // beyond 0.1
  pollController(0);
  EXPECT_EQ(slot().idleTime, 0.0f);
  slot().idleTime = 5;
  pad.centre();
  pad.setButton(27, true);
  pollController(0);
  EXPECT_EQ(slot().idleTime, 0.0f);
}

TEST_F(PadTest, DeviceMouseMotionIsAddedPerPoll) {
  gMouse.motionX = gMouse.motionY = 0;
  plat::addMouseMotion(3, -4);
  plat::addMouseMotion(2, 1);
  pollInput();
  EXPECT_EQ(gMouse.motionX, 5);
  EXPECT_EQ(gMouse.motionY, -3);
  pollInput();
  EXPECT_EQ(gMouse.motionX, 5);  // taken once
}

TEST_F(PadTest, HeldHatRepeatsArrowKeyInMenus) {
  setPadArrowKeys(1);
  const float dt = 0.025f;
  game.lastFrameTime = dt;
  pollInput();  // at rest: the first repeat waits 0.35 s
  pad.state.pov[0] = 27000;
  int presses = 0;
  float pressTimes[8];
  for (int frame = 1; frame <= 30 && presses < 8; frame++) {
    pollInput();
    if (gKeyboard->wasKeyPressed(kKeyPadLeft)) pressTimes[presses++] = frame * dt;
  }
  // 0.35 s, then every 0.1 s; a frame either way for rounding.
  ASSERT_GE(presses, 3);
  EXPECT_NEAR(pressTimes[0], dt, 1e-4);  // at once
  EXPECT_NEAR(pressTimes[1] - pressTimes[0], 0.35f, 0.026f);
  EXPECT_NEAR(pressTimes[2] - pressTimes[1], 0.10f, 0.026f);
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyPadRight), 0);

  pad.centre();
  pollInput();
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyPadLeft), 0);
}

// A pad that stops answering (unplugged, or a wireless pad gone to sleep) while its hat is held
// reads as centred: the menus see no more presses of the arrow it held, at any frame rate.
TEST_F(PadTest, APadLostWithItsHatHeldPressesNoMoreArrows) {
  for (float dt : {1.0f / 60.0f, 1.0f / 8.0f, 0.25f}) {
    pad.answering = true;
    pad.centre();
    attachController(0, kControllerPad, 0);
    setPadArrowKeys(1);
    game.lastFrameTime = dt;
    pad.state.pov[0] = 27000;  // left
    pollInput();
    EXPECT_EQ(gKeyboard->wasKeyPressed(kKeyPadLeft), 1) << dt;

    pad.answering = false;
    int presses = 0;
    for (float t = 0.0f; t < 60.0f; t += dt) {
      pollInput();
      presses += gKeyboard->wasKeyPressed(kKeyPadLeft);
    }
    EXPECT_EQ(slot().connected, 0) << dt;
    EXPECT_EQ(slot().hatX, 0) << dt;
    EXPECT_EQ(slot().hatXLatch, 0) << dt;
    EXPECT_EQ(presses, 0) << dt;

    // Back again with the hat still held: the arrow is pressed again.
    pad.answering = true;
    pollInput();
    EXPECT_EQ(gKeyboard->wasKeyPressed(kKeyPadLeft), 1) << dt;
    setPadArrowKeys(0);
  }
}

TEST_F(PadTest, ArrowKeysOffLeaveTheTableAlone) {
  pad.state.pov[0] = 18000;
  pollInput();
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyPadDown), 0);
  setPadArrowKeys(1);
  pollInput();
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyPadDown), 1);
  EXPECT_EQ(getPadArrowKeys(), 1);
}

TEST(PadsWithoutPad, InitLogsAndSlotsStayEmpty) {
  memset(gControllerSlots, 0, sizeof gControllerSlots);
  testing::internal::CaptureStdout();
  initControls();
  attachController(0, kControllerPad, 0);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("CONTROL: initControls\n"), std::string::npos);
  EXPECT_NE(log.find("CONTROL: Failed to joystick device, return code 80040154 (no game pad: a headless run reads none)\n"),
            std::string::npos);
  EXPECT_FALSE(hasPadDevice());
  EXPECT_EQ(gControllerSlots[0].kind, 0);
  EXPECT_EQ(gControllerSlots[0].connected, 0);
  // The mouse still works.
  gMouse.motionX = 0;
  plat::addMouseMotion(9, 0);
  pollInput();
  EXPECT_EQ(gMouse.motionX, 9);
  shutdownControls();
}

TEST(PadConversions, SdlReadingsBecomeTheRawRangeAndHatAngles) {
  EXPECT_EQ(plat::rawAxisFromSdl(-32768), 0);
  EXPECT_EQ(plat::rawAxisFromSdl(0), 32768);
  EXPECT_EQ(plat::rawAxisFromSdl(32767), 65535);
  EXPECT_EQ(plat::povFromSdlHat(0), plat::kHatCentred);
  EXPECT_EQ(plat::povFromSdlHat(1), 0u);          // up
  EXPECT_EQ(plat::povFromSdlHat(1 | 2), 4500u);   // up-right
  EXPECT_EQ(plat::povFromSdlHat(8), 27000u);      // left
  EXPECT_EQ(plat::povFromSdlHat(8 | 1), 31500u);  // up-left
}

}  // namespace
