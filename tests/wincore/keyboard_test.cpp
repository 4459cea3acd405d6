// Keyboard and mouse input recorded from injected messages, frame by frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gamevalues.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"
#include "wincore/winstick.h"

namespace {

// The keyboard, mouse record and typed-character ring are globals shared by the whole test binary,
// so each test starts by wiping them. Controller slots are not among what is wiped here; tests
// that touch them clear them themselves.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetInput();
    // Needed after resetInput, which leaves release latches standing. A latch left over from an
    // earlier test would otherwise lift a key that this test still holds at its first nextFrame.
    applyKeyReleases();
    // Start with folded key codes; tests that want extended keys kept apart switch this on
    // themselves.
    gKeyboard->setExtendedKeys(0);
    setKeyNameQuery(nullptr);
    gMovieStopRequest = 0;
    gMouse = SMouseRecord{};
  }
  void TearDown() override { setKeyNameQuery(nullptr); }

  // Sends the message through the same entry point as real input. The final true marks it as
  // belonging to the main window.
  static void key(uint32_t message, int scanCode, bool extended = false) {
    recordInputMessage(message, 0, keyMessageParam(scanCode, extended), true);
  }
  static void press(int scanCode, bool extended = false) { key(kMsgKeyDown, scanCode, extended); }
  static void release(int scanCode, bool extended = false) { key(kMsgKeyUp, scanCode, extended); }
  // The start of the next frame, as the message pump does it.
  static void nextFrame() { applyKeyReleases(); }
};

// A release does not clear the key at once. It only sets a latch, which applyKeyReleases acts on
// at the next frame, so a tap shorter than a frame is not lost.
TEST_F(KeyboardTest, PressAndReleaseWithinOneFrameIsSeenForOneFrame) {
  press(30);
  release(30);
  EXPECT_EQ(gKeyboard->isKeyDown(30), 1);  // the frame that follows still sees it
  nextFrame();
  EXPECT_EQ(gKeyboard->isKeyDown(30), 0);
}

TEST_F(KeyboardTest, HeldKeyStaysDownUntilTheFrameAfterItsRelease) {
  press(30);
  nextFrame();
  nextFrame();
  EXPECT_EQ(gKeyboard->isKeyDown(30), 1);
  release(30);
  EXPECT_EQ(gKeyboard->isKeyDown(30), 1);
  nextFrame();
  EXPECT_EQ(gKeyboard->isKeyDown(30), 0);
}

// The read clears the key's entry in the table, so a later isKeyDown sees it up as well, although
// no release was ever sent.
TEST_F(KeyboardTest, WasKeyPressedConsumesThePress) {
  press(57);
  EXPECT_EQ(gKeyboard->wasKeyPressed(57), 1);
  EXPECT_EQ(gKeyboard->wasKeyPressed(57), 0);
  EXPECT_EQ(gKeyboard->isKeyDown(57), 0);
}

TEST_F(KeyboardTest, ReleasingOneShiftReleasesBoth) {
  press(kKeyLeftShift);
  press(kKeyRightShift);
  // Only the left key is released, yet the right one must go up too. Both stay down until the
  // frame turns, like any released key.
  release(kKeyLeftShift);
  EXPECT_TRUE(gKeyboard->isShiftDown());
  nextFrame();
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyLeftShift), 0);
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyRightShift), 0);
  EXPECT_FALSE(gKeyboard->isShiftDown());
}

TEST_F(KeyboardTest, KeyCodeMaskFoldsOrSeparatesExtendedKeys) {
  struct Case {
    int scanCode;
    bool extended;
    int mask127;
    int mask511;
  };
  // An extended key adds 256 to its scan code: 72 becomes 328. Masking with 127 folds that back to
  // 72, the same code as the numeric pad key. For 93 the full code is 349, whose folded value
  // would be 93, but 340 is expected instead.
  const Case cases[] = {
      {72, true, 72, 328},   // Up arrow vs numeric pad 8
      {29, true, 29, 285},   // right Ctrl
      {56, true, 56, 312},   // right Alt
      {72, false, 72, 72},   // numeric pad 8 itself
      {93, true, 340, 349},  // the menu key's folded code is moved out of the way
  };
  for (const Case& c : cases) {
    for (int on = 0; on <= 1; on++) {
      // Clears the key pressed by the previous round, which could otherwise satisfy the check when
      // two rounds expect the same code, such as 72.
      resetInput();
      gKeyboard->setExtendedKeys(on);
      press(c.scanCode, c.extended);
      int expected = on ? c.mask511 : c.mask127;
      EXPECT_EQ(gKeyboard->isKeyDown(expected), 1) << c.scanCode << " mask " << (on ? 511 : 127);
    }
  }
}

// The right Ctrl arrives as 29 when folded and as 285 when extended keys are on, so isCtrlDown has
// to recognise both.
TEST_F(KeyboardTest, RightCtrlCountsAsCtrlUnderBothMasks) {
  for (int on = 0; on <= 1; on++) {
    resetInput();
    gKeyboard->setExtendedKeys(on);
    press(29, true);
    EXPECT_TRUE(gKeyboard->isCtrlDown());
  }
}

TEST_F(KeyboardTest, SystemKeysAndMovieStop) {
  key(kMsgSysKeyDown, 56);
  EXPECT_TRUE(gKeyboard->isAltDown());
  EXPECT_EQ(gMovieStopRequest, 0);
  press(kKeyEnter);
  EXPECT_EQ(gMovieStopRequest, 1);
  // The request stays set until someone clears it, so it is cleared by hand to show that Esc
  // raises it independently of Enter.
  gMovieStopRequest = 0;
  press(kKeyEsc);
  EXPECT_EQ(gMovieStopRequest, 1);
}

TEST_F(KeyboardTest, TypedCharacterRingKeepsTheLast19) {
  const std::string typed = "abcdefghijklmnopqrstuvwxy";  // 25 characters
  for (char c : typed) recordInputMessage(kMsgChar, uint8_t(c), 0, true);
  // If the zero were stored, it would push out one more letter and the text read back would no
  // longer start at 'g'.
  recordInputMessage(kMsgChar, 0, 0, true);  // a zero character is not recorded
  std::string read;
  while (hasTypedChar()) read += char(getTypedChar());
  // Of 25 characters the oldest 6, "abcdef", are overwritten, leaving the 19 from 'g' to 'y' in
  // typing order.
  EXPECT_EQ(read, typed.substr(6));
}

TEST_F(KeyboardTest, GetCharUpperAndFlush) {
  pushTypedChar('q');
  EXPECT_EQ(gKeyboard->getCharUpper(), 'Q');
  pushTypedChar('x');
  gKeyboard->flushChars();
  EXPECT_FALSE(hasTypedChar());
}

TEST_F(KeyboardTest, GetTypedCharReturnsZeroWhileQuitting) {
  gQuitRequested = 1;
  EXPECT_EQ(getTypedChar(), 0);
  pushTypedChar('z');
  EXPECT_EQ(getTypedChar(), 'z');  // a waiting character is still handed out
  // The quit flag is global and must be put back: the leftover check fails any test that ends with
  // it set.
  gQuitRequested = 0;
}

TEST_F(KeyboardTest, WheelNotchIsDownForExactlyOneFrame) {
  // The wheel movement travels in the high word of the first parameter, hence the shift by 16.
  recordInputMessage(kMsgWheel, uintptr_t(120) << 16, mouseMessageParam(5, 6), true);
  EXPECT_EQ(gMouse.wheel, 120);
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyWheelForward), 1);
  nextFrame();
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyWheelForward), 0);

  // The cast to 16 bits keeps the sign from spilling above the high word. The record adds up
  // movements and is not cleared by the new frame: 120 - 240 gives -120.
  recordInputMessage(kMsgWheel, uintptr_t(uint16_t(-240)) << 16, mouseMessageParam(5, 6), true);
  EXPECT_EQ(gMouse.wheel, -120);
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyWheelBack), 1);
  nextFrame();
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyWheelBack), 0);
}

TEST_F(KeyboardTest, MouseButtonsSetBitsAndKeyCodes) {
  struct Case {
    uint32_t down, up;
    uintptr_t firstParam;
    uint8_t bit;
    int code;
  };
  // Both X buttons share one pair of messages; the high word of the first parameter, 1 or 2, tells
  // them apart.
  const Case cases[] = {
      {kMsgLeftDown, kMsgLeftUp, 0, 1, kKeyMouseLeft},
      {kMsgRightDown, kMsgRightUp, 0, 2, kKeyMouseRight},
      {kMsgMiddleDown, kMsgMiddleUp, 0, 4, kKeyMouseMiddle},
      {kMsgXDown, kMsgXUp, uintptr_t(1) << 16, 8, kKeyMouseX1},
      {kMsgXDown, kMsgXUp, uintptr_t(2) << 16, 16, kKeyMouseX2},
  };
  for (const Case& c : cases) {
    recordInputMessage(c.down, c.firstParam, mouseMessageParam(10, 20), true);
    EXPECT_EQ(gMouse.buttons & c.bit, c.bit);
    EXPECT_EQ(gKeyboard->isKeyDown(c.code), 1);
    recordInputMessage(c.up, c.firstParam, mouseMessageParam(10, 20), true);
    // The button bit drops as soon as the up message arrives, while the key code waits for the
    // next frame.
    EXPECT_EQ(gMouse.buttons & c.bit, 0);
    EXPECT_EQ(gKeyboard->isKeyDown(c.code), 1);  // released at the next frame
    nextFrame();
    EXPECT_EQ(gKeyboard->isKeyDown(c.code), 0);
  }
}

TEST_F(KeyboardTest, DoubleClickPressesAndPositionFollowsTheMainWindowOnly) {
  recordInputMessage(kMsgLeftDoubleClick, 0, mouseMessageParam(300, 200), true);
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyMouseLeft), 1);
  EXPECT_EQ(gMouse.x, 300);
  EXPECT_EQ(gMouse.y, 200);
  // With the last argument false the message is not for the main window, so the position stays at
  // 300.
  recordInputMessage(kMsgMouseMove, 0, mouseMessageParam(7, 8), false);
  EXPECT_EQ(gMouse.x, 300);
  recordInputMessage(kMsgMouseMove, 0, mouseMessageParam(65535, 8), true);
  EXPECT_EQ(gMouse.x, 65535);  // the low word, unsigned
  EXPECT_EQ(gMouse.y, 8);
}

TEST_F(KeyboardTest, ResetInputClearsKeysMouseAndRingButLeavesLatches) {
  press(30);
  release(30);
  recordInputMessage(kMsgRightDown, 0, 0, true);
  gMouse.motionX = 4;
  pushTypedChar('a');
  resetInput();
  EXPECT_EQ(gKeyboard->isKeyDown(30), 0);
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyMouseRight), 0);
  EXPECT_EQ(gMouse.buttons, 0);
  EXPECT_EQ(gMouse.motionX, 0);
  EXPECT_FALSE(hasTypedChar());
  // The latch survives the reset and is consumed by the next applyKeyReleases, which is why SetUp
  // calls both.
  EXPECT_EQ(gKeyReleaseLatch[30], 1);
}

TEST_F(KeyboardTest, CodesOutsideTheTableAreHarmless) {
  // One code below the table, the first one past its end, and one far beyond; reads must give 0
  // and writes must have no visible effect.
  for (int code : {-1, kNumKeyCodes, 100000}) {
    gKeyboard->pressKey(code);
    EXPECT_EQ(gKeyboard->isKeyDown(code), 0);
    EXPECT_EQ(gKeyboard->wasKeyPressed(code), 0);
    gKeyboard->releaseKey(code);
  }
}

TEST_F(KeyboardTest, FixedKeyNames) {
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {
      {1, "Esc"},          {11, "0"},       {41, "`"},         {43, "(invalid key)"},
      {57, "Space"},       {68, "F10"},     {87, "F11"},       {284, "NumPadEnter"},
      {328, "Up"},         {339, "Del"},    {512, "Left Mouse Button"},
      {527, "Mouse wheel forward"},         {528, "Mouse wheel back"},
      {597, "(invalid key)"}, {599, "(invalid key)"},
  };
  for (const Case& c : cases) EXPECT_STREQ(getScanCodeName(c.code), c.name) << c.code;
}

int gAskedParam = -1;
// Stands in for the platform's name lookup. It notes what it was asked, answers only for plain
// scan code 43, and returns the name's length, or 0 for no name.
int nameFromPlatform(intptr_t keyParam, char* out, int size) {
  gAskedParam = int(keyParam);
  if ((keyParam >> 16) != 43) return 0;
  snprintf(out, size, "%s", "Backslash");
  return 9;
}

TEST_F(KeyboardTest, PlatformKeyNamesComeFirstBelow512) {
  setKeyNameQuery(nameFromPlatform);
  EXPECT_STREQ(getScanCodeName(43), "Backslash");
  EXPECT_STREQ(getScanCodeName(30), "A");  // no platform answer: the fixed name
  EXPECT_STREQ(getScanCodeName(328), "Up");
  // The query receives a key message parameter, not the code itself; decoding it gives 328 again,
  // so the extended flag was passed along.
  EXPECT_EQ(plat::keyCodeOfParam(gAskedParam), 328);
  gAskedParam = -1;
  EXPECT_STREQ(getScanCodeName(512), "Left Mouse Button");
  EXPECT_EQ(gAskedParam, -1);  // mouse codes never ask
}

TEST_F(KeyboardTest, IdleTimers) {
  for (SControllerSlot& s : gControllerSlots) s = SControllerSlot{};
  gControllerSlots[1].kind = kControllerPad;
  gControllerSlots[2].kind = kControllerUnpolled;
  // Redirects the input layer's links to local values, so the test sets the frame time; its
  // destructor restores the old links.
  testutil::GameValues game;
  game.lastFrameTime = 0.5f;
  resetIdleTimers();
  advanceIdleTimers();
  advanceIdleTimers();
  EXPECT_FLOAT_EQ(gKeyboardIdleTime, 1.0f);
  EXPECT_FLOAT_EQ(gControllerSlots[1].idleTime, 1.0f);
  EXPECT_FLOAT_EQ(gControllerSlots[2].idleTime, 1.0f);  // follows the keyboard
  EXPECT_FLOAT_EQ(gControllerSlots[0].idleTime, 0.0f);  // no controller: not advanced
  recordInputMessage(kMsgMouseMove, 0, 0, true);
  EXPECT_FLOAT_EQ(getIdleTime(), 0.0f);
  advanceIdleTimers();
  EXPECT_FLOAT_EQ(getIdleTime(), 0.5f);
  gControllerSlots[1].idleTime = 0.25f;
  // The result is the smallest of the mouse, keyboard and controller times. Slot 0 also stands at
  // 0 but has no controller, so it does not count.
  EXPECT_FLOAT_EQ(getIdleTime(), 0.25f);
  press(30);
  EXPECT_FLOAT_EQ(gKeyboardIdleTime, 0.0f);
  // Characters and the wheel do not count as activity.
  advanceIdleTimers();
  recordInputMessage(kMsgWheel, uintptr_t(120) << 16, 0, true);
  recordInputMessage(kMsgChar, 'a', 0, true);
  // The mouse went from 0.5 to 1.0 and the keyboard from 0 to 0.5 in the last advance; the wheel
  // and character left both alone.
  EXPECT_FLOAT_EQ(gMouseIdleTime, 1.0f);
  EXPECT_FLOAT_EQ(gKeyboardIdleTime, 0.5f);
  for (SControllerSlot& s : gControllerSlots) s = SControllerSlot{};
}

TEST_F(KeyboardTest, ControllerIdleAndStickNormalisation) {
  SControllerSlot& s = gControllerSlots[0];
  s = SControllerSlot{};
  EXPECT_TRUE(isControllerIdle(0));  // no controller
  s.kind = kControllerPad;
  s.axes[2] = 0.5f;
  EXPECT_TRUE(isControllerIdle(0));
  // An axis counts as active by its size in either direction: 0.5 is still idle, -0.6 is not.
  s.axes[2] = -0.6f;
  EXPECT_FALSE(isControllerIdle(0));
  s.axes[2] = 0;
  s.buttons[31] = 1;
  EXPECT_FALSE(isControllerIdle(0));
  s = SControllerSlot{};

  // This diagonal has length 1 but each part is only about 0.707, so both are stretched by about
  // 1.414. Along a single axis, as with 0.5 below, nothing changes.
  float x = 0.70710678f, y = 0.70710678f;  // the round stick's diagonal reaches the corner
  normalizeStick(&x, &y);
  EXPECT_NEAR(x, 1.0f, 1e-5);
  EXPECT_NEAR(y, 1.0f, 1e-5);
  x = 0.5f, y = 0.0f;
  normalizeStick(&x, &y);
  EXPECT_FLOAT_EQ(x, 0.5f);
  // A stick almost at rest must come back unchanged, neither blown up nor turned into an invalid
  // number by a tiny length.
  x = 0.00001f, y = 0.0f;
  normalizeStick(&x, &y);
  EXPECT_FLOAT_EQ(x, 0.00001f);
}

}  // namespace
