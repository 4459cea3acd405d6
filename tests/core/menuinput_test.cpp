// The control screens' input steps: the pad guard, the three captures (one key at a time, Esc,
// a binding taken from another action, axis direction), the capture starts and their prompts,
// key name copies and the keyboard list's unbound check. Pushed menus are recorded.
#include "core/menus/menuinput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/menus/menustate.h"
#include "fakepad.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

namespace {

// The screens pushed since the menus were last reset: those stacked above the first entry, then
// the open one.
std::vector<EMenuId> pushedScreens() {
  const SMenuState& m = gMenuState;
  std::vector<EMenuId> out;
  // Entry 0 is skipped because it holds the screen that was open before the first push, which
  // after a reset is none. If kControls and then kMessage are pushed, the depth is 2, entry 1
  // gives kControls, and the open menuId adds kMessage last.
  for (int i = 1; i < m.menuStackDepth; i++) out.push_back(m.menuStackIds[i]);
  if (m.menuStackDepth > 0) out.push_back(m.menuId);
  return out;
}

// Fixture for code that works on globals: it saves the control fields of gGame, starts from
// cleared menus, controller slots, calibration and input, and writes the saved fields back
// afterwards. A test that changes another field of gGame must add it to saved_, or the change
// leaks into later tests.
class MenuInput : public testing::Test {
 protected:
  void SetUp() override {
    memcpy(saved_.keys, gGame.keyButton, sizeof saved_.keys);
    memcpy(saved_.buttons, gGame.gamepadButton, sizeof saved_.buttons);
    memcpy(saved_.axes, gGame.gamepadAxis, sizeof saved_.axes);
    memcpy(saved_.inverts, gGame.invertAxis, sizeof saved_.inverts);
    saved_.control = gGame.gameControl;
    saved_.scheme = gGame.controlScheme;
    resetMenuState();
    memset(gControllerSlots, 0, sizeof gControllerSlots);
    memset(gAxisCalibration, 0, sizeof gAxisCalibration);
    resetInput();
    // TearDown sets this back to 0 rather than to a saved value, so the setting holds only while a
    // test of this fixture runs.
    gKeyboard->setExtendedKeys(1);
  }
  void TearDown() override {
    shutdownControls();
    memset(gControllerSlots, 0, sizeof gControllerSlots);
    gKeyboard->setExtendedKeys(0);
    resetInput();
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
    // Every axis is calibrated with its centre at 32767, so a slider left at 0 would read as fully
    // deflected. The axis capture would then see a second moving axis and keep waiting.
    pad.state.sliders[0] = 32767;  // the slider at rest too
    initControls();
    attachController(0, kControllerPad, 0);
    // The range is set before the poll, so the first reading is already taken against a valid
    // calibration.
    for (SAxisCalibration& c : gAxisCalibration[0]) c = {0, 65535, 32767};
    pollInput();
  }
  // Two polls so that only what changed between them counts as pressed.
  void pressButtons(std::initializer_list<int> buttons) {
    // The first poll makes the present state the old one, and the second sees the new buttons as
    // just pressed. Nothing is released here: buttons from earlier calls stay down and count as
    // held, which the button capture test relies on.
    pollInput();
    for (int b : buttons) pad.setButton(b, true);
    pollInput();
  }

  testutil::FakePad pad;
  // Declared after pad because it keeps a pointer to it; members are destroyed in reverse order,
  // so the pad outlives its installation.
  testutil::InstalledPad installed{&pad};

 private:
  // The game's fields these tests change.
  struct SSavedControls {
    // The copies in SetUp and TearDown take their size from these arrays, so type and length must
    // match the fields of gGame.
    int32_t keys[kNumControls], buttons[kNumControls], axes[kNumPadAxes], inverts[kNumPadAxes];
    int32_t control, scheme;
  } saved_{};
};

// The result is 0 to go on, -1 with no readable pad and 1 with an uncalibrated one. Keyboard
// control passes whatever the pad's condition. withMenu decides whether the controls screen is
// pushed beneath the message or the message comes alone.
TEST_F(MenuInput, CheckGamepadCases) {
  struct Case {
    const char* what;
    int32_t control;
    bool pad, calibrated;
    uint8_t withMenu;
    int32_t result;
    std::vector<EMenuId> pushed;
    const char* message;
  } cases[] = {
      {"keyboard, no pad", 0, false, false, 1, 0, {}, ""},
      {"keyboard, bad pad", 0, true, false, 1, 0, {}, ""},
      {"no pad",
       1,
       false,
       false,
       1,
       -1,
       {EMenuId::kControls, EMenuId::kMessage},
       "Can't read the gamepad.  Make sure a gamepad is plugged in and try again."},
      {"no pad, no menu",
       1,
       false,
       false,
       0,
       -1,
       {EMenuId::kMessage},
       "Can't read the gamepad.  Make sure a gamepad is plugged in and try again."},
      {"not calibrated",
       1,
       true,
       false,
       1,
       1,
       {EMenuId::kControls, EMenuId::kMessage},
       "Your gamepad hasn't been properly calibrated.  Please calibrate your gamepad."},
      {"fine", 1, true, true, 1, 0, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetMenuState();
    memset(gControllerSlots, 0, sizeof gControllerSlots);
    if (c.pad) {
      attachPad();
      // Starting a calibration discards the full range that attachPad has just set, which leaves a
      // connected pad without a valid calibration.
      if (!c.calibrated) beginAxisCalibration(0);  // seen axes with no range
    } else {
      shutdownControls();
      plat::setTestPad(nullptr);
    }
    gGame.gameControl = c.control;
    EXPECT_EQ(checkGamepad(c.withMenu), c.result);
    EXPECT_EQ(pushedScreens(), c.pushed);
    EXPECT_STREQ(gMenuState.menuMessage, c.message);
    // Puts the fixture's pad back after a case that removed it, so the next case can attach it
    // again.
    plat::setTestPad(&pad);
    shutdownControls();
  }
}

// With fewer than three axes the check still passes and pushes no screen, but it quietly changes
// the control scheme from 2 to 0. With seven axes the scheme stays at 2.
TEST_F(MenuInput, CheckGamepadFallsBackToTraditionalWithFewAxes) {
  gGame.gameControl = 1;
  for (int axes : {7, 2}) {
    attachPad();
    gGame.controlScheme = 2;
    // Only the left stick answers.
    if (axes == 2) pad.state.z = pad.state.rx = pad.state.ry = pad.state.rz = pad.state.sliders[0] = 0;
    // Forgets the axes seen while the pad was attached at rest, so the check has to judge by the
    // readings set just above.
    memset(gControllerSlots[0].axisSeen, 0, sizeof gControllerSlots[0].axisSeen);
    EXPECT_EQ(checkGamepad(1), 0) << axes;
    EXPECT_EQ(gGame.controlScheme, axes < 3 ? 0 : 2) << axes;
    EXPECT_TRUE(pushedScreens().empty());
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
    // Captures that keep waiting do not consume their keys, so without this reset Ctrl and A would
    // still be down in the next case.
    resetInput();
    // Binding 3 is the one being changed and binding 5 is the bystander. Pressing 30 moves that
    // key to binding 3 and leaves binding 5 unbound; pressing 44 changes binding 3 alone.
    gGame.keyButton[3] = 16;
    gGame.keyButton[5] = 30;
    gRemap.index = 3;
    for (int k : c.down) gKeyTable[k] = 1;
    EXPECT_EQ(runMenuCapture(EMenuId::kKeyCapture), c.command);
    EXPECT_EQ(gGame.keyButton[3], c.boundTo);
    EXPECT_EQ(gGame.keyButton[5], c.thiefFrom);
    // Both a taken key and Esc are cleared from the key table, while waiting leaves it alone. The
    // guard also keeps down[0] from being read in the case with no keys.
    if (c.command != kCaptureWaiting) {
      EXPECT_EQ(gKeyTable[c.down[0]], 0) << "the key is consumed";
    }
  }
}

// The last capture action of each kind gives an index one past the end of its array. The capture
// must still finish as taken, yet neither write there nor take the input from the binding that
// holds it.
TEST_F(MenuInput, CaptureIndexPastTheBindingsBindsNothing) {
  int32_t keys[kNumControls], buttons[kNumControls], axes[kNumPadAxes], inverts[kNumPadAxes];
  memcpy(keys, gGame.keyButton, sizeof keys);
  memcpy(buttons, gGame.gamepadButton, sizeof buttons);
  memcpy(axes, gGame.gamepadAxis, sizeof axes);
  memcpy(inverts, gGame.invertAxis, sizeof inverts);

  ASSERT_TRUE(startInputAction(EMenuAction::kLastKeyCapture));
  EXPECT_EQ(gRemap.index, kNumControls);
  // Using a key that binding 0 holds makes the test stricter: if the capture unbound the previous
  // holder, the comparison at the end would fail.
  gKeyTable[gGame.keyButton[0]] = 1;  // a key another action holds
  EXPECT_EQ(runMenuCapture(EMenuId::kKeyCapture), kCaptureTaken);

  attachPad();
  ASSERT_TRUE(startInputAction(EMenuAction::kLastButtonCapture));
  pressButtons({gGame.gamepadButton[0]});
  EXPECT_EQ(runMenuCapture(EMenuId::kButtonCapture), kCaptureTaken);

  ASSERT_TRUE(startInputAction(EMenuAction::kLastAxisCapture));
  EXPECT_EQ(gRemap.axisIndex, kNumPadAxes);
  // Full deflection of a single axis, so the capture completes instead of waiting for a clear
  // choice.
  pad.state.x = 65535;
  pollInput();
  EXPECT_EQ(runMenuCapture(EMenuId::kAxisCapture), kCaptureTaken);

  EXPECT_EQ(0, memcmp(keys, gGame.keyButton, sizeof keys));
  EXPECT_EQ(0, memcmp(buttons, gGame.gamepadButton, sizeof buttons));
  EXPECT_EQ(0, memcmp(axes, gGame.gamepadAxis, sizeof axes));
  EXPECT_EQ(0, memcmp(inverts, gGame.invertAxis, sizeof inverts));
}

TEST_F(MenuInput, ButtonCaptureTakesOneNewPress) {
  attachPad();
  gGame.gamepadButton[2] = 4;
  gGame.gamepadButton[6] = 9;
  gRemap.index = 2;
  // Held since the last poll: not new.
  pressButtons({5});
  // Button 5 is still down in this second poll, so it has turned from a new press into a held one.
  pollInput();
  EXPECT_EQ(runMenuCapture(EMenuId::kButtonCapture), kCaptureWaiting);
  // Two at once: nothing this frame.
  pressButtons({7, 8});
  EXPECT_EQ(runMenuCapture(EMenuId::kButtonCapture), kCaptureWaiting);
  EXPECT_EQ(gGame.gamepadButton[2], 4);
  // One new press among held ones, taken from the action that had it.
  pressButtons({9});
  // Buttons 5, 7 and 8 are still held here, and only 9 is new. It goes to binding 2, and binding
  // 6, which had it, drops to -1.
  EXPECT_EQ(runMenuCapture(EMenuId::kButtonCapture), kCaptureTaken);
  EXPECT_EQ(gGame.gamepadButton[2], 9);
  EXPECT_EQ(gGame.gamepadButton[6], -1);
}

// The sign of the deflection decides the inversion: -0.9 stores 1 and +0.9 stores 0, except for
// index 0, where the two are swapped. Waiting cases expect the starting axis and the starting
// invert of 1.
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
    // The taken cases all move axis 1, so this binding must lose it and become -1.
    gGame.gamepadAxis[4] = 1;  // holds the stick's up and down already
    gRemap.axisIndex = c.index;
    // Raw reading for a value past the dead zone: t = |v| * 0.7 + 0.3 of the half range.
    auto raw = [](float v) {
      // Zero is treated apart, since the 0.3 offset would otherwise push a resting stick off
      // centre. For 0.9, t is 0.93 and the raw value 63240; for -0.9 it is 2293.
      const float t = v == 0 ? 0.0f : (std::abs(v) * 0.7f + 0.3f) * (v < 0 ? -1.0f : 1.0f);
      return int32_t(32767 + t * 32767.5f);
    };
    pad.state.x = raw(c.x);
    pad.state.y = raw(c.y);
    pollInput();
    EXPECT_EQ(runMenuCapture(EMenuId::kAxisCapture), c.command);
    // A waiting capture must leave the binding at its default, so the axis column counts only in
    // the taken cases.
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
    EMenuAction code;
    EMenuId screen;
    const char* message;
    // Key and button captures share gRemap.index, while axis captures use gRemap.axisIndex; the
    // pointer tells which of them the case checks.
    int32_t* index;
    int32_t value;
  } cases[] = {
      {EMenuAction::kFirstKeyCapture, EMenuId::kKeyCapture, "Push a new key for Weapon Attack", &gRemap.index, 0},
      {menuActionAt(EMenuAction::kFirstKeyCapture, 6), EMenuId::kKeyCapture, "Push a new key for Activate",
       &gRemap.index, 6},
      {menuActionAt(EMenuAction::kFirstButtonCapture, 27), EMenuId::kButtonCapture,
       "Push gamepad button for Turn Right", &gRemap.index, 27},
      {EMenuAction::kFirstAxisCapture, EMenuId::kAxisCapture, "Push gamepad axis for Move forward", &gRemap.axisIndex,
       0},
      {menuActionAt(EMenuAction::kFirstAxisCapture, 3), EMenuId::kAxisCapture, "Push gamepad axis for Look up",
       &gRemap.axisIndex, 3},
      {menuActionAt(EMenuAction::kFirstAxisCapture, 4), EMenuId::kAxisCapture, "Push gamepad axis for ",
       &gRemap.axisIndex, 4},
  };
  for (const Case& c : cases) {
    resetMenuState();
    ASSERT_TRUE(startInputAction(c.code));
    EXPECT_EQ(pushedScreens(), std::vector<EMenuId>{c.screen}) << c.message;
    EXPECT_STREQ(gMenuState.menuMessage, c.message);
    EXPECT_EQ(*c.index, c.value) << c.message;
  }
  // False means that the action is not one this function starts.
  EXPECT_FALSE(startInputAction(EMenuAction::kCaptureBack));
  EXPECT_FALSE(startInputAction(EMenuAction::kTurnSpeed));
}

TEST_F(MenuInput, CalibrationSteps) {
  attachPad();
  ASSERT_TRUE(startInputAction(EMenuAction::kCalibrate));
  EXPECT_EQ(pushedScreens(), std::vector<EMenuId>{EMenuId::kCalibrate});
  EXPECT_EQ(isCalibrationValid(0), 0);  // reset: no range yet
  pad.state.x = 0;
  pollInput();
  // One call with x at 0 and one with x at 65535 give the axis both ends of its range before the
  // centre is taken.
  calibrateAxes(0);
  pad.state.x = 65535;
  calibrateAxes(0);
  ASSERT_TRUE(startInputAction(EMenuAction::kCentreStick));
  EXPECT_EQ(pushedScreens(), std::vector<EMenuId>{EMenuId::kCentreStick});  // in the calibration's place
  // No poll follows this change, yet 30000 is expected as the centre, so the step has to read the
  // pad itself.
  pad.state.x = 30000;
  ASSERT_TRUE(startInputAction(EMenuAction::kTakeCentre));
  EXPECT_EQ(gAxisCalibration[0][0].center, 30000);
  EXPECT_EQ(gMenuState.menuStackDepth, 0);  // back where the calibration started
  EXPECT_EQ(gMenuState.menuId, EMenuId::kNone);
}

TEST_F(MenuInput, KeyNameCopyAndUnmappedKeys) {
  EXPECT_STREQ(getKeyNameCopy(599), "(none)");
  EXPECT_STREQ(getKeyNameCopy(0), "(none)");
  EXPECT_STREQ(getKeyNameCopy(-1), "(none)");
  EXPECT_STREQ(getKeyNameCopy(512), "Mouse B1");

  gGame.setDefaultControls();
  EXPECT_FALSE(hasUnmappedKeys());
  // These five may stay unbound without a warning. They are still unbound at the last check, so
  // only binding 6, the one prompted as "Activate", can turn the answer to true.
  for (int optional : {7, 13, 14, 22, 23}) gGame.keyButton[optional] = kKeyUnbound;
  EXPECT_FALSE(hasUnmappedKeys());
  gGame.keyButton[6] = kKeyUnbound;
  EXPECT_TRUE(hasUnmappedKeys());
}

}  // namespace
