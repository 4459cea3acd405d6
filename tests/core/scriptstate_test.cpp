// Script commands for cinematics, the menu and the game's state, run line by line: bars and their
// flags, fades, the four-item menu driven by keys, time factors, the ini file and the chain to
// the next mission.
#include "core/game/scriptstate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game/game.h"
#include "core/game/savegame.h"
#include "scriptfixture.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "wincore/keyboard.h"
#include "workfolder.h"

namespace scriptstatetest {

using namespace scripttest;

// Adds nothing to the shared fixture. Each test compiles a few script lines in memory, runs them
// with runLine or whole frames with update, and reads the outcome from the script and the globals
// the commands write: gGame, gEventList and gSaves. TearDown restores only part of that state, so
// a test that touches the keyboard or gSaves has to put it back itself.
class ScriptState : public ScriptCommandTest {};

TEST_F(ScriptState, LetterboxSetsFlagsAndClearsTheSkipLabel) {
  // `allowed` is the value expected in both the damage and the enemy attack flag. The words are
  // matched whatever their case, hence Bottom and TRUE.
  struct Case {
    const char* line;
    int32_t mode;
    int32_t allowed;
  } cases[] = {{"letterbox(Bottom)", 2, 0}, {"letterbox(false)", 0, 1}, {"letterbox(TRUE)", 1, 0}};
  for (const Case& c : cases) {
    loadSource(&script, std::string(c.line) + "\nend\n");
    // Set after loading, so the -1 expected below can only come from the letterbox command and not
    // from the reset in loadSource.
    script.skipLabel = 1;
    gScriptStepContext.resetInputRequest = false;
    ASSERT_EQ(runLine(&script, SCRIPT_RUN), 1) << c.line;
    EXPECT_EQ(gGame.letterboxMode, c.mode) << c.line;
    // The lock takes the mode's own number: Bottom leaves 2 here, not 1.
    EXPECT_EQ(gGame.controlsLocked, c.mode) << c.line;
    EXPECT_EQ(gGame.allowDamageFlag, c.allowed) << c.line;
    EXPECT_EQ(gGame.allowEnemyAttackFlag, c.allowed) << c.line;
    EXPECT_TRUE(gScriptStepContext.resetInputRequest) << c.line;
    EXPECT_EQ(script.skipLabel, -1) << c.line;
  }
  // An unknown word fails in the check pass already, before the line is ever played.
  EXPECT_EQ(runFirstLine(&script, "letterbox(sideways)\nend\n", SCRIPT_CHECK), -1);
  EXPECT_STREQ(gScriptStepContext.errorText, "Invalid letterBox mode: sideways");
}

// Alpha comes first in the command but last in fadeTarget, and each colour value is divided by
// 255. Values over 255 and negative times are refused in both modes.
TEST_F(ScriptState, FadeRanges) {
  for (int mode : {SCRIPT_CHECK, SCRIPT_RUN}) {
    EXPECT_EQ(runFirstLine(&script, "fade(256, 0, 0, 0, 1)\nend\n", mode), -1);
    EXPECT_STREQ(gScriptStepContext.errorText, "Invalid parameters to fade()");
    EXPECT_EQ(runFirstLine(&script, "fade(255, 0, 0, 0, -1)\nend\n", mode), -1);
  }
  // Red 51 becomes 51 / 255 = 0.2 in slot 0, blue 255 becomes 1 in slot 2, and the leading alpha
  // 255 lands in slot 3. A time of 0 is valid.
  ASSERT_EQ(runFirstLine(&script, "fade(255, 51, 0, 255, 0)\nend\n", SCRIPT_RUN), 1);
  EXPECT_FLOAT_EQ(script.fadeTarget[0], 0.2f);
  EXPECT_FLOAT_EQ(script.fadeTarget[2], 1.0f);
  EXPECT_FLOAT_EQ(script.fadeTarget[3], 1.0f);
  EXPECT_EQ(script.fadeTime, 0.0f);
}

TEST_F(ScriptState, MenuOfFourItemsDrivenByKeys) {
  loadSource(&script,
             "menuAddItem(first, pickedOne)\n"
             "menuAddItem(second, pickedTwo)\n"
             "menuAddItem(third, pickedThree)\n"
             "menuRun(title)\n"
             "flagOn(after)\n"
             "end\n");
  gGame.dt = 0.1f;
  // The answers are dropped: the keys are polled once up front so that a press left from earlier
  // does not steer this menu.
  for (int code : {kKeyEnter, kKeyPadUp, kKeyPadDown, kKeyMouseMiddle}) gKeyboard->wasKeyPressed(code);
  // One frame runs the three adds and then holds on menuRun, the line with index 3.
  script.update();
  EXPECT_EQ(script.nextCmd, 3);
  EXPECT_TRUE(script.menuActive);
  // Four presses on three items: the selection stops at the last one, 2. Wrapping round would have
  // ended on 1.
  for (int i = 0; i < 4; i++) {
    gKeyboard->pressKey(kKeyPadDown);
    script.update();
  }
  EXPECT_EQ(script.menuSelection, 2);
  gKeyboard->pressKey(kKeyEnter);
  // Enter raises the chosen item's action as an event and empties the menu, but the script stays
  // on menuRun for this frame, so "after" is not set yet.
  script.update();
  EXPECT_EQ(script.menuItemCount, 0);
  EXPECT_FALSE(script.menuActive);
  EXPECT_TRUE(gEventList.isEventRaised("pickedThree"));
  EXPECT_FALSE(gEventList.isEventRaised("pickedOne"));
  EXPECT_FALSE(gEventList.isEventSet("after"));
  script.update();  // no items left: the script goes on
  EXPECT_EQ(script.ended, 1);
  EXPECT_TRUE(gEventList.isEventSet("after"));
  // The fixture does not reset this keyboard setting, so it is cleared here for the tests that
  // follow.
  setPadArrowKeys(0);

  // A fifth item, and actions longer than an item keeps.
  std::string five;
  for (int i = 0; i < 5; i++) five += "menuAddItem(tag, picked)\n";
  loadSource(&script, five + "end\n");
  // Stepped one by one with ASSERT, because the fifth line's error means something only once four
  // items are in.
  for (int i = 0; i < 4; i++) ASSERT_EQ(runLine(&script, SCRIPT_RUN), 1) << i;
  EXPECT_EQ(runLine(&script, SCRIPT_RUN), -1);
  EXPECT_STREQ(gScriptStepContext.errorText, "Too many menu items - max is 4");
  const std::string longAction(32, 'a');
  for (int mode : {SCRIPT_CHECK, SCRIPT_RUN}) {
    EXPECT_EQ(runFirstLine(&script, "menuAddItem(tag, " + longAction + ")\nend\n", mode), -1);
    EXPECT_STREQ(gScriptStepContext.errorText, "Argument too long");
  }
}

// A factor must be above 0 and at most 4, a ramp time below 100. A null error marks a line that
// passes with result 1.
TEST_F(ScriptState, TimeFactorLimits) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"setTimeFactor(0)", "Invalid time factor 0"},
      {"setTimeFactor(4)", nullptr},
      {"setTimeFactor(4.5)", "Invalid time factor 4.5"},
      {"setTimeFactor(slow)", "Invalid time factor slow"},
      {"setTimeFactor(1, 100)", "setTimeFactor rampTime of 100 is no bueno"},
      {"setTimeFactor(1, 99.9)", nullptr},
      {"setTimeFactor(1, 2", "Error parsing setTimeFactor command parms"},
  };
  for (const Case& c : cases) {
    int result = runFirstLine(&script, std::string(c.line) + "\nend\n", SCRIPT_CHECK);
    EXPECT_EQ(result, c.error ? -1 : 1) << c.line;
    if (c.error) {
      EXPECT_STREQ(gScriptStepContext.errorText, c.error) << c.line;
    }
  }
}

TEST_F(ScriptState, IniIntegersRoundTripThroughTheFile) {
  testutil::WorkFolder folder;
  std::filesystem::create_directories(folder / "system");
  loadSource(&script,
             "setIniInt(lives, 3)\n"
             "getIniInt(lives, livesLeft)\n"
             "getIniInt(missing_key, kept)\n"
             "setIniInt(lives, 0)\n"
             "getIniInt(lives, livesLeft)\n"
             "end\n");
  // A key that is in no file must leave the counter as it was, so it starts from a value no line
  // here writes.
  gEventList.setCounter("kept", 7);
  // livesLeft goes to 3 and then to 0. A stored 0 therefore counts as a value: taken for a missing
  // key, it would have left the 3.
  for (int i = 0; i < 5; i++) ASSERT_EQ(runLine(&script, SCRIPT_RUN), 1) << i << gScriptStepContext.errorText;
  EXPECT_EQ(gEventList.getCounter("kept"), 7);
  EXPECT_EQ(gEventList.getCounter("livesLeft"), 0);
  loadSource(&script, "getIniInt(lives, livesLeft)\nend\n");
  runLine(&script, SCRIPT_RUN);
  EXPECT_EQ(gEventList.getCounter("livesLeft"), 0);

  // A key holds at most 63 characters, and a hyphen or a blank inside it is refused.
  const std::string key64(64, 'k');
  for (std::string key : {std::string("bad-key"), key64, std::string("a b")}) {
    EXPECT_EQ(runFirstLine(&script, "setIniInt(" + key + ", 1)\nend\n", SCRIPT_RUN), -1) << key;
    EXPECT_EQ(std::string(gScriptStepContext.errorText), "Invalid ini key '" + key + "'");
  }
  EXPECT_EQ(runFirstLine(&script, "setIniInt(" + std::string(63, 'k') + ", 1)\nend\n", SCRIPT_RUN), 1);
}

// The script's values share the settings file, in a section of their own that leaves the
// program's settings alone; a value only the old script file holds is still read.
TEST_F(ScriptState, IniIntegersLiveInTheSettingsFileAndTheOldFileIsRead) {
  testutil::WorkFolder folder;
  ASSERT_TRUE(tools::makeFolders(folder / "system"));
  ASSERT_TRUE(tools::writeFile(folder / "system/sablewyn.ini", "[Game]\nlives=4\nlevel=2\n"));
  ASSERT_TRUE(tools::writeFile(folder / "system/quelmar.ini", "[game]\nsaveCipherKey=77\n"));
  // `lives` is only in the old file and reads 4. `level` is in both after the set, and the new 5
  // wins over the old 2. The script's saveCipherKey shares its name with a program setting, which
  // must keep its 77.
  loadSource(&script,
             "getIniInt(lives, livesLeft)\n"
             "setIniInt(level, 5)\n"
             "getIniInt(level, levelReached)\n"
             "setIniInt(saveCipherKey, 9)\n"
             "end\n");
  for (int i = 0; i < 4; i++) ASSERT_EQ(runLine(&script, SCRIPT_RUN), 1) << i << gScriptStepContext.errorText;
  EXPECT_EQ(gEventList.getCounter("livesLeft"), 4);
  EXPECT_EQ(gEventList.getCounter("levelReached"), 5);
  const std::string settings = testutil::readText(folder / "system/quelmar.ini");
  EXPECT_NE(settings.find("[game]\nsaveCipherKey=77\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("[Script]"), std::string::npos) << settings;
  EXPECT_NE(settings.find("level=5"), std::string::npos) << settings;
  // Setting `level` must not write back to the old file, which keeps its text unchanged.
  EXPECT_EQ(testutil::readText(folder / "system/sablewyn.ini"), "[Game]\nlives=4\nlevel=2\n");
}

TEST_F(ScriptState, ChainToMissionWaitsWhileTheHeroIsDead) {
  CStageCharacter* hero = addCharacter("hero");
  gHeroes.heroes[0] = hero;
  gHeroes.count = 1;
  // An empty name is the sign that no chain has happened, and the fixture does not clear gSaves.
  gSaves.levelStart.mapName[0] = '\0';
  loadSource(&script, "chainToMission(02_docks)\nend\n");
  gGame.dt = 0.1f;
  hero->lifeState = 2;
  // While the hero is dead (lifeState 2) the command holds its line and is tried again each frame,
  // without touching the saved map name.
  for (int i = 0; i < 3; i++) script.update();
  EXPECT_EQ(script.ended, 0);
  EXPECT_EQ(script.nextCmd, 0);
  EXPECT_STREQ(gSaves.levelStart.mapName, "");
  hero->lifeState = 0;
  // With the hero alive the command ends the script itself: nextCmd is still 0, so the end line
  // was not what stopped it.
  script.update();
  EXPECT_EQ(script.ended, 1);
  EXPECT_EQ(script.nextCmd, 0);
  EXPECT_STREQ(gSaves.levelStart.mapName, "02_docks");
  gSaves.levelStart.mapName[0] = '\0';
}

}  // namespace scriptstatetest
