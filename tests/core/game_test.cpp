// The game object's default controls and the hand-over of the control device to the pads.
#include <gtest/gtest.h>

#include <cstring>

#include "core/state/game.h"
#include "fakepad.h"
#include "wincore/winstick.h"

namespace {

TEST(GameControls, DefaultsForKeyboardAndMouse) {
  CGame game;
  EXPECT_EQ(game.displayWidth, 640);
  EXPECT_EQ(game.displayHeight, 480);
  EXPECT_EQ(game.displayDepth, 32);
  EXPECT_EQ(game.gameControl, 0);
  EXPECT_EQ(game.autoCenterPitch, 0);
  struct Case {
    int action, key, padButton;
  };
  const Case cases[] = {{0, 512, 6},  {2, 527, 3},  {4, 17, 30},  {5, 31, 31},  {7, 599, -1},
                        {9, 42, 5},   {10, -1, -1}, {14, 9, -1},  {20, 32, -1}, {22, 599, -1},
                        {24, 328, -1}, {27, 77, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(game.keys[c.action], c.key) << c.action;
    EXPECT_EQ(game.padButtons[c.action], c.padButton) << c.action;
  }
  for (int i = 0; i < kNumControls; i++) EXPECT_EQ(game.altKeys[i], -1);
}

TEST(GameControls, SetDefaultsRestoresBindingsAndClampsTheDevice) {
  CGame game;
  game.keys[4] = 99;
  game.altKeys[4] = 98;
  game.padAxisInvert[0] = game.padAxisInvert[5] = 1;
  game.mouseSensitivityX = 3.0f;
  game.gameControl = 5;
  game.setDefaultControls();
  EXPECT_EQ(game.gameControl, 1);
  EXPECT_EQ(game.autoCenterPitch, 1);
  EXPECT_EQ(game.keys[4], 17);
  EXPECT_EQ(game.altKeys[4], -1);
  EXPECT_EQ(game.padAxisInvert[0], 0);
  EXPECT_EQ(game.padAxisInvert[5], 1);  // functions 4..6 are the player's
  EXPECT_EQ(game.mouseSensitivityX, 1.0f);

  // The fixed scheme puts the axes back; the others keep the player's assignment.
  game.padAxisUse[0] = 5;
  game.setDefaultControls();
  EXPECT_EQ(game.padAxisUse[0], 5);
  game.controlScheme = 0;
  game.setDefaultControls();
  const int32_t fixed[kNumPadAxes] = {0, -1, -1, 1, 0, 1, 1};
  for (int i = 0; i < kNumPadAxes; i++) EXPECT_EQ(game.padAxisUse[i], fixed[i]);
}

TEST(GameControls, ControlDeviceAttachesOrDetachesSlotZero) {
  memset(gControllerSlots, 0, sizeof gControllerSlots);
  testutil::FakePad pad;
  testutil::InstalledPad installed(&pad);
  initControls();
  CGame game;
  game.gameControl = 1;
  game.applyControlDevice();
  EXPECT_EQ(gControllerSlots[0].kind, kControllerPad);
  EXPECT_EQ(gControllerSlots[0].connected, 1);

  // A connected pad stays as it is (its calibration state is not cleared).
  gControllerSlots[0].axisSeen[0] = 1;
  game.applyControlDevice();
  EXPECT_EQ(gControllerSlots[0].axisSeen[0], 1);

  game.gameControl = 0;
  game.applyControlDevice();
  EXPECT_EQ(gControllerSlots[0].kind, 0);
  shutdownControls();
}

}  // namespace
