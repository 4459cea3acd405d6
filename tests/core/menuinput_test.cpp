// The control screens' input steps: the pad guard, the three captures (one key at a time, Esc,
// a binding taken from another action, axis direction), the capture starts and their prompts,
// key name copies and the keyboard list's unbound check. Pushed menus are recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/menus/menuinput.h"
#include "core/state/game.h"
#include "fakepad.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

namespace {

std::vector<int32_t> gPushed;
std::vector<int32_t> gOpened;
int gBacks = 0;
char gMessage[128];

void recordPush(int32_t id) { gPushed.push_back(id); }
void recordOpen(int32_t id) { gOpened.push_back(id); }
void recordBack() { gBacks++; }

class MenuInput : public testing::Test {
 protected:
  void SetUp() override {
    memcpy(saved_.keys, gGame.keyButton, sizeof saved_.keys);
    memcpy(saved_.buttons, gGame.gamepadButton, sizeof saved_.buttons);
    memcpy(saved_.axes, gGame.gamepadAxis, sizeof saved_.axes);
    memcpy(saved_.inverts, gGame.invertAxis, sizeof saved_.inverts);
    saved_.control = gGame.gameControl;
    saved_.scheme = gGame.controlScheme;
    savedLinks_ = gMenuInputLinks;
    gMenuInputLinks = {recordPush, recordOpen, recordBack, gMessage, int32_t(sizeof gMessage)};
    gPushed.clear();
    gOpened.clear();
    gBacks = 0;
    gMessage[0] = 0;
    memset(gControllerSlots, 0, sizeof gControllerSlots);
    memset(gAxisCalibration, 0, sizeof gAxisCalibration);
    resetInput();
    gKeyboard->setExtendedKeys(1);
  }
  void TearDown() override {
    shutdownControls();
    memset(gControllerSlots, 0, sizeof gControllerSlots);
    gKeyboard->setExtendedKeys(0);
    resetInput();
    gMenuInputLinks = savedLinks_;
    memcpy(gGame.keyButton, saved_.keys, sizeof saved_.keys);
    memcpy(gGame.gamepadButton, saved_.buttons, sizeof saved_.buttons);
    memcpy(gGame.gamepadAxis, saved_.axes, sizeof saved_.axes);
    memcpy(gGame.invertAxis, saved_.inverts, sizeof saved_.inverts);
    gGame.gameControl = saved_.control;
    gGame.controlScheme = saved_.scheme;
  }
  // The pad on controller 0, read once, with every axis calibrated over its whole range.
  void attachPad() {
    pad.centre();
    pad.state.sliders[0] = 32767;  // the slider at rest too
    initControls();
    attachController(0, kControllerPad, 0);
    for (SAxisCalibration& c : gAxisCalibration[0]) c = {0, 65535, 32767};
    pollInput();
  }
  // Two polls so that only what changed between them counts as pressed.
  void pressButtons(std::initializer_list<int> buttons) {
    pollInput();
    for (int b : buttons) pad.setButton(b, true);
    pollInput();
  }

  testutil::FakePad pad;
  testutil::InstalledPad installed{&pad};

 private:
  // The game's fields these tests change.
  struct SSavedControls {
    int32_t keys[kNumControls], buttons[kNumControls], axes[kNumPadAxes], inverts[kNumPadAxes];
    int32_t control, scheme;
  } saved_{};
  SMenuInputLinks savedLinks_{};
};

TEST_F(MenuInput, CheckGamepadCases) {
  struct Case {
    const char* what;
    int32_t control;
    bool pad, calibrated;
    uint8_t withMenu;
    int32_t result;
    std::vector<int32_t> pushed;
    const char* message;
  } cases[] = {
      {"keyboard, no pad", 0, false, false, 1, 0, {}, ""},
      {"keyboard, bad pad", 0, true, false, 1, 0, {}, ""},
      {"no pad", 1, false, false, 1, -1, {27, 38},
       "Can't read the gamepad.  Make sure a gamepad is plugged in and try again."},
      {"no pad, no menu", 1, false, false, 0, -1, {38},
       "Can't read the gamepad.  Make sure a gamepad is plugged in and try again."},
      {"not calibrated", 1, true, false, 1, 1, {27, 38},
       "Your gamepad hasn't been properly calibrated.  Please calibrate your gamepad."},
      {"fine", 1, true, true, 1, 0, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gPushed.clear();
    gMessage[0] = 0;
    memset(gControllerSlots, 0, sizeof gControllerSlots);
    if (c.pad) {
      attachPad();
      if (!c.calibrated) beginAxisCalibration(0);  // seen axes with no range
    } else {
      shutdownControls();
      plat::setTestPad(nullptr);
    }
    gGame.gameControl = c.control;
    EXPECT_EQ(checkGamepad(c.withMenu), c.result);
    EXPECT_EQ(gPushed, c.pushed);
    EXPECT_STREQ(gMessage, c.message);
    plat::setTestPad(&pad);
    shutdownControls();
  }
}

TEST_F(MenuInput, CheckGamepadFallsBackToTraditionalWithFewAxes) {
  gGame.gameControl = 1;
  for (int axes : {7, 2}) {
    attachPad();
    gGame.controlScheme = 2;
    // Only the left stick answers.
    if (axes == 2) pad.state.z = pad.state.rx = pad.state.ry = pad.state.rz = pad.state.sliders[0] = 0;
    memset(gControllerSlots[0].axisSeen, 0, sizeof gControllerSlots[0].axisSeen);
    EXPECT_EQ(checkGamepad(1), 0) << axes;
    EXPECT_EQ(gGame.controlScheme, axes < 3 ? 0 : 2) << axes;
    EXPECT_TRUE(gPushed.empty());
    shutdownControls();
  }
}

TEST_F(MenuInput, KeyCaptureCases) {
  struct Case {
    const char* what;
    std::vector<int> down;
    int32_t command;
    int32_t boundTo;    // binding 3 afterwards
    int32_t thiefFrom;  // binding 5 afterwards (it held key 30)
  } cases[] = {
      {"nothing down", {}, kCaptureWaiting, 16, 30},
      {"Ctrl and A together", {kKeyLeftCtrl, 30}, kCaptureWaiting, 16, 30},
      {"Esc keeps the binding", {kKeyEsc}, kCaptureCancel, 16, 30},
      {"a free key", {44}, kCaptureTaken, 44, 30},
      {"another action's key", {30}, kCaptureTaken, 30, kKeyUnbound},
      {"right Ctrl apart from left", {kKeyRightCtrl}, kCaptureTaken, kKeyRightCtrl, 30},
      {"Num Lock is never bound", {69}, kCaptureWaiting, 16, 30},
      {"Windows key is never bound", {347}, kCaptureWaiting, 16, 30},
      {"mouse button", {kKeyMouseRight}, kCaptureTaken, kKeyMouseRight, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetInput();
    gGame.keyButton[3] = 16;
    gGame.keyButton[5] = 30;
    gRemapIndex = 3;
    for (int k : c.down) gKeyTable[k] = 1;
    EXPECT_EQ(runMenuCapture(kMenuKeyCapture), c.command);
    EXPECT_EQ(gGame.keyButton[3], c.boundTo);
    EXPECT_EQ(gGame.keyButton[5], c.thiefFrom);
    if (c.command != kCaptureWaiting) {
      EXPECT_EQ(gKeyTable[c.down[0]], 0) << "the key is consumed";
    }
  }
}

TEST_F(MenuInput, CaptureIndexPastTheBindingsBindsNothing) {
  int32_t keys[kNumControls], buttons[kNumControls], axes[kNumPadAxes], inverts[kNumPadAxes];
  memcpy(keys, gGame.keyButton, sizeof keys);
  memcpy(buttons, gGame.gamepadButton, sizeof buttons);
  memcpy(axes, gGame.gamepadAxis, sizeof axes);
  memcpy(inverts, gGame.invertAxis, sizeof inverts);

  ASSERT_TRUE(startInputAction(83));
  EXPECT_EQ(gRemapIndex, kNumControls);
  gKeyTable[gGame.keyButton[0]] = 1;  // a key another action holds
  EXPECT_EQ(runMenuCapture(kMenuKeyCapture), kCaptureTaken);

  attachPad();
  ASSERT_TRUE(startInputAction(112));
  pressButtons({gGame.gamepadButton[0]});
  EXPECT_EQ(runMenuCapture(kMenuButtonCapture), kCaptureTaken);

  ASSERT_TRUE(startInputAction(120));
  EXPECT_EQ(gRemapAxisIndex, kNumPadAxes);
  pad.state.x = 65535;
  pollInput();
  EXPECT_EQ(runMenuCapture(kMenuAxisCapture), kCaptureTaken);

  EXPECT_EQ(0, memcmp(keys, gGame.keyButton, sizeof keys));
  EXPECT_EQ(0, memcmp(buttons, gGame.gamepadButton, sizeof buttons));
  EXPECT_EQ(0, memcmp(axes, gGame.gamepadAxis, sizeof axes));
  EXPECT_EQ(0, memcmp(inverts, gGame.invertAxis, sizeof inverts));
}

TEST_F(MenuInput, ButtonCaptureTakesOneNewPress) {
  attachPad();
  gGame.gamepadButton[2] = 4;
  gGame.gamepadButton[6] = 9;
  gRemapIndex = 2;
  // Held since the last poll: not new.
  pressButtons({5});
  pollInput();
  EXPECT_EQ(runMenuCapture(kMenuButtonCapture), kCaptureWaiting);
  // Two at once: nothing this frame.
  pressButtons({7, 8});
  EXPECT_EQ(runMenuCapture(kMenuButtonCapture), kCaptureWaiting);
  EXPECT_EQ(gGame.gamepadButton[2], 4);
  // One new press among held ones, taken from the action that had it.
  pressButtons({9});
  EXPECT_EQ(runMenuCapture(kMenuButtonCapture), kCaptureTaken);
  EXPECT_EQ(gGame.gamepadButton[2], 9);
  EXPECT_EQ(gGame.gamepadButton[6], -1);
}

TEST_F(MenuInput, AxisCaptureCases) {
  struct Case {
    const char* what;
    int32_t index;
    float x, y;  // left stick, -1..1
    int32_t command, axis, invert;
  } cases[] = {
      {"at rest", 2, 0, 0, kCaptureWaiting, 5, 1},
      {"below the threshold", 2, 0.6f, 0, kCaptureWaiting, 5, 1},
      {"two axes at once", 2, 0.9f, -0.9f, kCaptureWaiting, 5, 1},
      {"-0.9 binds inverted", 2, 0, -0.9f, kCaptureTaken, 1, 1},
      {"+0.9 binds upright", 2, 0, 0.9f, kCaptureTaken, 1, 0},
      {"index 0 flips -0.9", 0, 0, -0.9f, kCaptureTaken, 1, 0},
      {"index 0 flips +0.9", 0, 0, 0.9f, kCaptureTaken, 1, 1},
  };
  attachPad();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t defaults[kNumPadAxes] = {4, 4, 5, 3, 6, 6, 6};
    memcpy(gGame.gamepadAxis, defaults, sizeof defaults);
    for (int32_t& inv : gGame.invertAxis) inv = 1;
    gGame.gamepadAxis[4] = 1;  // holds the stick's up and down already
    gRemapAxisIndex = c.index;
    // Raw reading for a value past the dead zone: t = |v| * 0.7 + 0.3 of the half range.
    auto raw = [](float v) {
      const float t = v == 0 ? 0.0f : (std::abs(v) * 0.7f + 0.3f) * (v < 0 ? -1.0f : 1.0f);
      return int32_t(32767 + t * 32767.5f);
    };
    pad.state.x = raw(c.x);
    pad.state.y = raw(c.y);
    pollInput();
    EXPECT_EQ(runMenuCapture(kMenuAxisCapture), c.command);
    const int32_t axis = c.command == kCaptureTaken ? c.axis : defaults[c.index];
    EXPECT_EQ(gGame.gamepadAxis[c.index], axis);
    EXPECT_EQ(gGame.invertAxis[c.index], c.invert);
    if (c.command == kCaptureTaken) {
      EXPECT_EQ(gGame.gamepadAxis[4], -1) << "taken from the binding that had it";
    }
  }
}

TEST_F(MenuInput, StartsWritePromptsAndPushScreens) {
  struct Case {
    int32_t code;
    int32_t screen;
    const char* message;
    int32_t* index;
    int32_t value;
  } cases[] = {
      {55, kMenuKeyCapture, "Push a new key for Weapon Attack", &gRemapIndex, 0},
      {61, kMenuKeyCapture, "Push a new key for Activate", &gRemapIndex, 6},
      {84 + 27, kMenuButtonCapture, "Push gamepad button for Turn Right", &gRemapIndex, 27},
      {113, kMenuAxisCapture, "Push gamepad axis for Move forward", &gRemapAxisIndex, 0},
      {116, kMenuAxisCapture, "Push gamepad axis for Look up", &gRemapAxisIndex, 3},
      {117, kMenuAxisCapture, "Push gamepad axis for ", &gRemapAxisIndex, 4},
  };
  for (const Case& c : cases) {
    gPushed.clear();
    ASSERT_TRUE(startInputAction(c.code));
    EXPECT_EQ(gPushed, std::vector<int32_t>{c.screen}) << c.code;
    EXPECT_STREQ(gMessage, c.message);
    EXPECT_EQ(*c.index, c.value) << c.code;
  }
  EXPECT_FALSE(startInputAction(54));
  EXPECT_FALSE(startInputAction(121));
}

TEST_F(MenuInput, CalibrationSteps) {
  attachPad();
  gPushed.clear();
  ASSERT_TRUE(startInputAction(123));
  EXPECT_EQ(gPushed, std::vector<int32_t>{kMenuCalibrate});
  EXPECT_EQ(isCalibrationValid(0), 0);  // reset: no range yet
  pad.state.x = 0;
  pollInput();
  calibrateAxes(0);
  pad.state.x = 65535;
  calibrateAxes(0);
  ASSERT_TRUE(startInputAction(124));
  EXPECT_EQ(gOpened, std::vector<int32_t>{kMenuCentreStick});
  pad.state.x = 30000;
  ASSERT_TRUE(startInputAction(125));
  EXPECT_EQ(gAxisCalibration[0][0].center, 30000);
  EXPECT_EQ(gBacks, 1);
}

TEST_F(MenuInput, KeyNameCopyAndUnmappedKeys) {
  EXPECT_STREQ(getKeyNameCopy(599), "(none)");
  EXPECT_STREQ(getKeyNameCopy(0), "(none)");
  EXPECT_STREQ(getKeyNameCopy(-1), "(none)");
  EXPECT_STREQ(getKeyNameCopy(512), "Mouse B1");

  gGame.setDefaultControls();
  EXPECT_FALSE(hasUnmappedKeys());
  for (int optional : {7, 13, 14, 22, 23}) gGame.keyButton[optional] = kKeyUnbound;
  EXPECT_FALSE(hasUnmappedKeys());
  gGame.keyButton[6] = kKeyUnbound;
  EXPECT_TRUE(hasUnmappedKeys());
}

}  // namespace
