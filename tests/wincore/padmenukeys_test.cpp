// The pad's confirm, back and start buttons as the menu keys Enter, Esc and the middle mouse
// button: only while the pad drives the arrow keys, down with the button and up with it.
#include <gtest/gtest.h>

#include <cstring>

#include "fakepad.h"
#include "gamevalues.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

namespace {

class PadMenuKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(gControllerSlots, 0, sizeof gControllerSlots);
    memset(gAxisCalibration, 0, sizeof gAxisCalibration);
    initControls();
    attachController(0, kControllerPad, 0);
    resetInput();
  }
  void TearDown() override {
    shutdownControls();
    memset(gControllerSlots, 0, sizeof gControllerSlots);
    setPadArrowKeys(0);
    resetInput();
  }

  testutil::GameValues game;
  testutil::FakePad pad;
  testutil::InstalledPad installed{&pad};
};

TEST_F(PadMenuKeys, ButtonsPressAndReleaseTheMenuKeys) {
  struct Case {
    int button, key;
  } cases[] = {{0, kKeyEnter}, {1, kKeyEsc}, {7, kKeyMouseMiddle}};
  setPadArrowKeys(1);
  for (const Case& c : cases) {
    pollInput();
    pad.setButton(c.button, true);
    pollInput();
    EXPECT_EQ(gKeyboard->isKeyDown(c.key), 1) << c.button;
    // Held: read once, not pressed again while the button stays down.
    EXPECT_EQ(gKeyboard->wasKeyPressed(c.key), 1) << c.button;
    pollInput();
    EXPECT_EQ(gKeyboard->isKeyDown(c.key), 0) << c.button;
    pad.setButton(c.button, false);
    pollInput();
    EXPECT_EQ(gKeyboard->isKeyDown(c.key), 0) << c.button;
  }
  // Any other button is no menu key.
  pad.setButton(2, true);
  pollInput();
  for (int key : {kKeyEnter, kKeyEsc, kKeyMouseMiddle}) EXPECT_EQ(gKeyboard->isKeyDown(key), 0);
}

TEST_F(PadMenuKeys, ReleaseLetsTheKeyGo) {
  setPadArrowKeys(1);
  pollInput();
  pad.setButton(0, true);
  pollInput();
  pad.setButton(0, false);
  pollInput();
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyEnter), 0);
}

TEST_F(PadMenuKeys, NothingWhileThePadIsNotDrivingTheMenus) {
  pollInput();
  pad.setButton(0, true);
  pad.setButton(1, true);
  pollInput();
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyEnter), 0);
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyEsc), 0);
}

}  // namespace
