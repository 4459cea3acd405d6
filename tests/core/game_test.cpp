// The game object: default controls, the hand-over of the control device to the pads, control
// modes, input names, the level index, the message and the safe area.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "engine/base/newmsg.h"
#include "fakepad.h"
#include "tools/lib/msglist.h"
#include "wincore/winstick.h"
#include "workfolder.h"

namespace {

TEST(GameControls, DefaultsForKeyboardAndMouse) {
  CGame game;
  EXPECT_EQ(game.gamePIXX, 640);
  EXPECT_EQ(game.gamePIXY, 480);
  EXPECT_EQ(game.gameBPP, 32);
  EXPECT_EQ(game.gameControl, 0);
  EXPECT_EQ(game.autoCenterPitch, 0);
  // Each row is an action with its default key and pad button; -1 stands for none, so action 10
  // has neither.
  struct Case {
    int action, key, padButton;
  };
  const Case cases[] = {{0, 512, 6},  {2, 527, 3},  {4, 17, 30},  {5, 31, 31},  {7, 599, -1},
                        {9, 42, 5},   {10, -1, -1}, {14, 9, -1},  {20, 32, -1}, {22, 599, -1},
                        {24, 328, -1}, {27, 77, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(game.keyButton[c.action], c.key) << c.action;
    EXPECT_EQ(game.gamepadButton[c.action], c.padButton) << c.action;
  }
  for (int i = 0; i < kNumControls; i++) EXPECT_EQ(game.alternateKeyButton[i], -1);
}

TEST(GameControls, SetDefaultsRestoresBindingsAndClampsTheDevice) {
  CGame game;
  game.keyButton[4] = 99;
  game.alternateKeyButton[4] = 98;
  game.invertAxis[0] = game.invertAxis[5] = 1;
  game.mouseSensitivityX = 3.0f;
  // Out of range on purpose: setDefaultControls brings the device down to 1 and does not return it
  // to a fresh game's 0.
  game.gameControl = 5;
  game.setDefaultControls();
  EXPECT_EQ(game.gameControl, 1);
  EXPECT_EQ(game.autoCenterPitch, 1);
  EXPECT_EQ(game.keyButton[4], 17);
  EXPECT_EQ(game.alternateKeyButton[4], -1);
  EXPECT_EQ(game.invertAxis[0], 0);
  EXPECT_EQ(game.invertAxis[5], 1);  // functions 4..6 are the player's
  EXPECT_EQ(game.mouseSensitivityX, 1.0f);

  // The fixed scheme puts the axes back; the others keep the player's assignment.
  game.gamepadAxis[0] = 5;
  // A fresh game is in scheme 1, so this call leaves the axis at 5; after the switch to scheme 0
  // the next call overwrites the axes with the fixed table.
  game.setDefaultControls();
  EXPECT_EQ(game.gamepadAxis[0], 5);
  game.controlScheme = 0;
  game.setDefaultControls();
  const int32_t fixed[kNumPadAxes] = {0, -1, -1, 1, 0, 1, 1};
  for (int i = 0; i < kNumPadAxes; i++) EXPECT_EQ(game.gamepadAxis[i], fixed[i]);
}

TEST(GameControls, ControlDeviceAttachesOrDetachesSlotZero) {
  // The slots are global, so they are zeroed for a known start. The pad is declared before the
  // object that installs it and so outlives it, as locals are destroyed in reverse order.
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

  // Device 0 clears the slot's kind even though the pad is still installed.
  game.gameControl = 0;
  game.applyControlDevice();
  EXPECT_EQ(gControllerSlots[0].kind, 0);
  shutdownControls();
}

TEST(GameControls, ResetInputIdlesTheHeroesButKeepsTheFirstOnesControlMode) {
  CCharacter first, second;
  gHeroes = SHeroTable();
  gHeroes.heroes[0] = &first;
  gHeroes.heroes[1] = &second;
  gHeroes.count = 2;
  for (CCharacter* hero : {&first, &second}) {
    hero->controls.forward = 1.0f;
    hero->controls.buttons[kElevatorUpButton] = {kButtonHeld, 0.5f};
    hero->controls.controlMode = 2;
  }
  memset(gControllerSlots, 0, sizeof gControllerSlots);
  // This latch shows the effect of resetInput's argument: true leaves it at 1, false clears it.
  // The heroes are checked after both calls, so the test does not tell which of them idled the
  // controls.
  gControllerSlots[0].buttonLatch[3] = 1;
  CGame game;
  game.resetInput(true);
  EXPECT_EQ(gControllerSlots[0].buttonLatch[3], 1);  // the pads' latches were kept
  game.resetInput(false);
  EXPECT_EQ(gControllerSlots[0].buttonLatch[3], 0);
  for (CCharacter* hero : {&first, &second}) {
    EXPECT_EQ(hero->controls.forward, 0.0f);
    EXPECT_EQ(hero->controls.buttons[kElevatorUpButton].state, kButtonIdle);
  }
  EXPECT_EQ(first.controls.controlMode, 2);
  EXPECT_EQ(second.controls.controlMode, 0);
  // The table points at the two local characters, so it is emptied before they go out of scope.
  gHeroes = SHeroTable();
}

TEST(GameObject, EdgeCases) {
  CGame game;
  // Mode 3 is refused and changes nothing; mode 1 keeps the player's axes; mode 0 fixes them.
  game.gamepadAxis[0] = 4;
  EXPECT_FALSE(game.setControlMode(3));
  EXPECT_EQ(game.controlScheme, 1);
  EXPECT_EQ(game.gamepadAxis[0], 4);
  EXPECT_TRUE(game.setControlMode(1));
  EXPECT_EQ(game.gamepadAxis[0], 4);
  EXPECT_TRUE(game.setControlMode(0));
  EXPECT_EQ(game.controlScheme, 0);
  EXPECT_EQ(game.gamepadAxis[0], 0);
  EXPECT_EQ(game.gamepadAxis[1], -1);
  // Option 2 is refused with false, in line with its "bogus" name below.
  EXPECT_FALSE(game.setOptionFlag(2));
  EXPECT_TRUE(game.setOptionFlag(1));
  EXPECT_EQ(game.cameraOptionFlag, 1);

  struct NameCase {
    int32_t button;
    const char* name;
  };
  // Indices count from 0 and the shown numbers from 1, so button 4 reads "Button 5". Buttons 29
  // and 31 have D-pad names instead, and -1 reads as unbound.
  for (const NameCase& c : {NameCase{29, "D-Pad Right"}, NameCase{4, "Button 5"}, NameCase{-1, "(none)"},
                            NameCase{31, "D-Pad Down"}, NameCase{27, "Button 28"}})
    EXPECT_STREQ(game.getButtonName(c.button), c.name) << c.button;
  EXPECT_STREQ(game.getAxisName(2), "Axis 3");
  EXPECT_STREQ(game.getAxisName(-1), "(none)");
  EXPECT_STREQ(game.getActionName(8), "Map");
  // An action without a name, 11 as well as 28, gives the text "bogus" and not a null pointer.
  EXPECT_STREQ(game.getActionName(11), "bogus");
  EXPECT_STREQ(game.getActionName(28), "bogus");
  EXPECT_STREQ(game.getControlModeName(2), "Dual Stick Advanced");
  EXPECT_STREQ(game.getCameraOptionName(1), "Angle");
  EXPECT_STREQ(game.getCameraOptionName(2), "bogus");
  for (const auto& [difficulty, scale] : {std::pair{1, 0.67f}, std::pair{3, 1.4f}, std::pair{2, 1.0f}}) {
    game.difficulty = difficulty;
    EXPECT_FLOAT_EQ(game.getDifficultyScale(), scale) << difficulty;
  }

  struct LevelCase {
    const char* root;
    int32_t index;
  };
  // The index is the leading number minus one, for numbers 1 to 10. "10_end" gives 9, which needs
  // both digits to be read; 0, 11 and a name without a leading number give -1.
  for (const LevelCase& c : {LevelCase{"3_foundry", 2}, LevelCase{"11_credits", -1}, LevelCase{"intro", -1},
                             LevelCase{"", -1}, LevelCase{"1_a", 0}, LevelCase{"10_end", 9}, LevelCase{"0_x", -1}}) {
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", c.root);
    EXPECT_EQ(game.getLevelIndex(), c.index) << c.root;
  }
  gMission.rootName[0] = 0;

  // 20 characters for -1 seconds: 0.05 a character and a second more.
  game.displayMessage("twenty characters!!!", -1.0f);
  EXPECT_FLOAT_EQ(game.messageTime, 2.0f);
  EXPECT_STREQ(game.messageText, "twenty characters!!!");
  const std::string longText(300, 'x');
  game.displayMessage(longText.c_str(), 5.0f);
  // The text is cut to 255 characters, which with the terminator makes 256 bytes.
  EXPECT_EQ(strlen(game.messageText), 255u);
  game.displayMessage("", 5.0f);
  // An empty text sets the time to 0 whatever was asked for, here 5 seconds.
  EXPECT_EQ(game.messageTime, 0.0f);

  // On the default width of 640 the margins differ by a pixel: 51 on the left, then 537, which
  // leaves 52 on the right.
  EXPECT_EQ(game.getSafeWidth(), 537);
  EXPECT_EQ(game.getSafeLeft(), 51);
  EXPECT_EQ(game.getSafeTop(), 38);
}

// A translation serves as the format for the number, so one without exactly one %d, or with any
// other percent sign, is passed over for the English text.
TEST(GameObject, TranslatedNumberNamesNeedExactlyOneNumber) {
  testutil::WorkFolder dir;
  struct Case {
    const char* translation;
    const char* button;  // the name of button 4
  };
  const Case cases[] = {
      {"Knopf %d", "Knopf 5"},
      {"Button %s", "Button 5"},     // would read a text that is not there
      {"B %d %d", "Button 5"},       // a second number
      {"B %d%%", "Button 5"},        // any other percent
      {"Kein Zahl", "Button 5"},     // no number at all
  };
  for (const Case& c : cases) {
    // Both keys get the same translation, so button and axis names face the same format in each
    // case.
    ASSERT_TRUE(tools::writeMessageList(dir / "msglist.txt", {{"Button %d", c.translation}, {"Axis %d", c.translation}}));
    ASSERT_TRUE(loadMessageFile("msglist.txt"));
    CGame game;
    EXPECT_STREQ(game.getButtonName(4), c.button) << c.translation;
    // The table lists just the button's name. If that begins with "Button", the translation was
    // refused and the axis must fall back as well, to "Axis 5"; otherwise the shared format gives
    // both names the same text, "Knopf 5".
    const std::string axis = std::string(c.button).rfind("Button", 0) == 0 ? "Axis 5" : c.button;
    EXPECT_EQ(std::string(game.getAxisName(4)), axis) << c.translation;
    // Freed in each pass so that the next case starts without this translation, and so do later
    // tests after the last one.
    freeMessageTable();
  }
}

}  // namespace
