// The item action table by family: the logarithmic sliders, the wrapping and clamped steps of the
// developer rows, the control device without a pad, the level cheats kept out of the front end,
// the score screen's continue, missions named in both snapshots and new games.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/game/savegame.h"
#include "core/menus/menu.h"
#include "core/menus/menuactions.h"
#include "core/menus/menusave.h"
#include "core/menus/menusliders.h"
#include "core/hud/interfacesound.h"
#include "core/menus/menusound.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/state/eventlist.h"
#include "core/state/score.h"
#include "engine/sound/sndmain.h"
#include "wincore/winstick.h"
#include "workfolder.h"
#include "worldmissions.h"

namespace menuactionstest {

std::vector<std::string> gSounds;
// The volume is cut to a whole number, so "cheat.wav 6" stands for any volume from 6 up to just
// under 7. The returned handle is the new length of the list, which makes the first one 1 and
// never 0.
uint32_t recordStart(const char* name, float volume, float) {
  gSounds.push_back(std::string(name) + " " + std::to_string(int(volume)));
  return uint32_t(gSounds.size());
}
// Reports every sound as finished, so code that asks about an earlier handle never finds it still
// playing.
bool recordIsPlaying(uint32_t) { return false; }
void recordStop(uint32_t) {}
void recordVolume(uint32_t, float) {}

// What SetUp saves, TearDown must restore in the same slots. The scores, snapshots and event flags
// are not saved but reset, so a test may overwrite them freely.
class MenuActions : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLinks_ = gInterfaceSoundCalls;
    // The initialiser is positional: start, is-playing, stop, volume must stay in the order of the
    // fields of SInterfaceSoundCalls.
    gInterfaceSoundCalls = {recordStart, recordIsPlaying, recordStop, recordVolume};
    gSounds.clear();
    savedGame_[0] = gGame.gameControl;
    savedGame_[1] = gGame.overlayPage;
    savedGame_[2] = gGame.difficulty;
    savedFactor_ = gGame.timeFactorTarget;
    for (int c = 0; c < 2; c++) volumes_[c] = getSfxChannelVol(c);
    sensitivity_[0] = gGame.mouseSensitivityX;
    sensitivity_[1] = gGame.mouseSensitivityY;
    gGame.gameControl = 0;
    // Level scores are read back from both gScore and gSaves.current, so old values in either
    // would let a score check pass without the action having done anything.
    gScore.resetAll();
    gSaves.current = SSaveGame{};
    gSaves.levelStart = SSaveGame{};
    gMenuState.menuInGame = 0;
  }
  void TearDown() override {
    // Without this, later tests would go on playing into gSounds.
    gInterfaceSoundCalls = savedLinks_;
    gGame.gameControl = savedGame_[0];
    gGame.overlayPage = savedGame_[1];
    gGame.difficulty = savedGame_[2];
    // Goes through setTimeFactor with no ramp, so the effective factor returns together with the
    // target instead of keeping the last test's value.
    gGame.setTimeFactor(savedFactor_, 0.0f);
    for (int c = 0; c < 2; c++) setSfxChannelVol(c, volumes_[c]);
    gGame.mouseSensitivityX = sensitivity_[0];
    gGame.mouseSensitivityY = sensitivity_[1];
    gScore.resetAll();
    gSaves.current = SSaveGame{};
    gSaves.levelStart = SSaveGame{};
    gEventList.resetGameFlags();
    gGame.activeController[0] = 0;
  }

  SInterfaceSoundCalls savedLinks_{};
  // Holds gameControl, overlayPage and difficulty, in that order.
  int32_t savedGame_[3] = {};
  float savedFactor_ = 1.0f;
  float volumes_[2] = {};
  float sensitivity_[2] = {};
};

// A volume slider spans one decade: position p gives most * 10^(p - 1). Halfway that is 0.3 *
// 0.316 = 0.0949, and just above the cut-off it is about 0.03, a tenth of the most.
TEST(MenuSliders, LogarithmicBothWays) {
  EXPECT_FLOAT_EQ(sliderVolume(1.0f, kMusicVolumeMost), 0.3f);
  EXPECT_NEAR(sliderVolume(0.5f, kMusicVolumeMost), 0.0949f, 1e-4);
  EXPECT_FLOAT_EQ(sliderVolume(0.0024f, kMusicVolumeMost), 0.0f);  // below half a step: silence
  EXPECT_NEAR(sliderVolume(0.0025f, kMusicVolumeMost), 0.03f, 1e-3);
  // On a logarithmic scale the middle is the geometric mean: sqrt(0.2 * 5.0) = 1.0.
  EXPECT_NEAR(sliderValue(0.5f, kSensitivityLeast, kSensitivityMost), 1.0f, 1e-5);
  EXPECT_NEAR(sensitivityToSliderPosition(1.0f), 0.5f, 1e-5);
  EXPECT_NEAR(volumeToSliderPosition(0.0949f, kMusicVolumeMost), 0.5f, 1e-3);
  // Zero has no logarithm, so silence has to map to the left end explicitly. The next line covers
  // the other end, where a value above the range is held at 1.
  EXPECT_EQ(volumeToSliderPosition(0.0f, kEffectsVolumeMost), 0.0f);
  EXPECT_EQ(sensitivityToSliderPosition(9.0f), 1.0f);
}

TEST_F(MenuActions, SlidersStepTheirSettings) {
  // Music from silence: one step right is above half a step, so the quietest sound.
  setSfxChannelVol(1, 0.0f);
  runMenuAction(EMenuAction::kMusicVolume, kMenuCmdNext);
  // The volume step is 0.005 of the slider, so from the left end the result is 0.03 * 10^0.005,
  // about 0.0304. The step back returns to position 0, which is silence and not 0.03.
  EXPECT_NEAR(getSfxChannelVol(1), 0.03f * std::exp(std::log(10.0f) * 0.005f), 1e-4);
  runMenuAction(EMenuAction::kMusicVolume, kMenuCmdPrevious);
  EXPECT_EQ(getSfxChannelVol(1), 0.0f);
  // 0.5 is already the right end of the effects slider, so a further step must leave it as it is.
  setSfxChannelVol(0, 0.5f);
  runMenuAction(EMenuAction::kEffectsVolume, kMenuCmdNext);
  EXPECT_FLOAT_EQ(getSfxChannelVol(0), 0.5f);

  gGame.mouseSensitivityX = 1.0f;
  runMenuAction(EMenuAction::kTurnSpeed, kMenuCmdNext);
  // Speed sliders move by 0.05, ten times the volume step: 1.0 sits at 0.5, and position 0.55
  // gives 0.2 * 25^0.55, about 1.17.
  EXPECT_NEAR(gGame.mouseSensitivityX, sliderValue(0.55f, 0.2f, 5.0f), 1e-4);
  gGame.mouseSensitivityY = 0.2f;
  runMenuAction(EMenuAction::kLookSpeed, kMenuCmdPrevious);
  EXPECT_FLOAT_EQ(gGame.mouseSensitivityY, 0.2f);
}

TEST_F(MenuActions, DeveloperStepsWrapAndClamp) {
  struct Case {
    int32_t start;
    int32_t command;
    int32_t expected;
  };
  // The pages run from 0 to 8 and wrap at both ends. Confirm steps forward like Next, as the last
  // case shows with 3 becoming 4.
  for (const Case& c : {Case{8, kMenuCmdNext, 0}, Case{0, kMenuCmdNext, 1}, Case{0, kMenuCmdPrevious, 8},
                        Case{8, kMenuCmdPrevious, 7}, Case{3, kMenuCmdConfirm, 4}}) {
    gGame.overlayPage = c.start;
    runMenuAction(EMenuAction::kDebugMode, c.command);
    EXPECT_EQ(gGame.overlayPage, c.expected) << c.start << " " << c.command;
  }

  // Unlike the pages, the time factor stops at its ends, 4.0 and 0.1.
  gGame.setTimeFactor(4.0f, 0.0f);
  runMenuAction(EMenuAction::kTimeFactor, kMenuCmdNext);
  EXPECT_FLOAT_EQ(gGame.timeFactorEffective, 4.0f);
  gGame.setTimeFactor(0.1f, 0.0f);
  runMenuAction(EMenuAction::kTimeFactor, kMenuCmdPrevious);
  EXPECT_FLOAT_EQ(gGame.timeFactorEffective, 0.1f);
  // Confirm is a step up here too. It starts from the 0.1 that the clamped step above left, so the
  // order of these calls matters.
  runMenuAction(EMenuAction::kTimeFactor, kMenuCmdConfirm);  // applied at once, with no ramp
  EXPECT_NEAR(gGame.timeFactorEffective, 0.2f, 1e-6);
}

TEST_F(MenuActions, ControlDeviceStaysKeyboardWithoutAPad) {
  // Shutting the controls down keeps the result independent of a pad plugged into the machine that
  // runs the test.
  shutdownControls();
  gGame.gameControl = 0;
  runMenuAction(EMenuAction::kControlDevice, kMenuCmdNext);
  EXPECT_EQ(gGame.gameControl, 0);
  gGame.gameControl = 1;
  runMenuAction(EMenuAction::kControlDevice, kMenuCmdPrevious);
  EXPECT_EQ(gGame.gameControl, 0);
}

TEST_F(MenuActions, LevelCheatsDoNothingInTheFrontEnd) {
  gMenuState.menuInGame = 0;
  for (EMenuAction code :
       {EMenuAction::kUpgradeWeapons, EMenuAction::kAllWeapons, EMenuAction::kUnlockDoors, EMenuAction::kClearMap})
    runMenuAction(code, kMenuCmdConfirm);
  // Silence matters as much as the missing event: the front end check has to come before the cheat
  // sound is played.
  EXPECT_TRUE(gSounds.empty());
  EXPECT_FALSE(gEventList.isEventSet("ClearMap"));

  gMenuState.menuInGame = 1;
  runMenuAction(EMenuAction::kClearMap, kMenuCmdConfirm);
  EXPECT_TRUE(gEventList.isEventSet("ClearMap"));
  // Exactly one sound also depends on the first half having recorded none, since the list is not
  // cleared in between.
  ASSERT_EQ(gSounds.size(), 1u);
  EXPECT_EQ(gSounds[0], "cheat.wav 6");
}

TEST_F(MenuActions, ScoreContinueHurriesThenRecordsOnce) {
  // The level comes from the leading number less one, so "03_reactor" is scored at index 2.
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "03_reactor");
  openMenu(EMenuId::kLevelScore);
  gMenuState.scoreStage = 2;
  gMenuState.update.scoreSkip = 0;
  // Gives a total above zero, so that a level score of 0 at stage 2 proves that nothing was
  // recorded yet.
  gScore.itemScore = 700.0f;
  ASSERT_GT(gScore.getTotal(), 0);
  EXPECT_EQ(runMenuAction(EMenuAction::kScoreContinue, kMenuCmdConfirm), kMenuActionRebuild);
  EXPECT_EQ(gMenuState.update.scoreSkip, 1);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kLevelScore);
  EXPECT_EQ(gScore.getLevelScore(2), 0);

  // At stage 4 the same command no longer hurries the count: it stores the total in gScore and in
  // the current snapshot, then moves on to the save prompt.
  gMenuState.scoreStage = 4;
  runMenuAction(EMenuAction::kScoreContinue, kMenuCmdConfirm);
  EXPECT_EQ(gScore.getLevelScore(2), gScore.getTotal());
  EXPECT_EQ(gSaves.current.levelScores[2], gScore.getTotal());
  EXPECT_EQ(gMenuState.menuId, EMenuId::kAreaSavePrompt);
}

TEST_F(MenuActions, MissionsAreNamedInBothSnapshots) {
  testutil::WorkFolder dir;
  // The mission files must exist, because starting one that is not in the data opens a message box
  // instead.
  ASSERT_TRUE(worldmissions::writeAreaMissions(kAreaCount));
  struct Case {
    EMenuAction code;
    int32_t selection;
    const char* mission;
    int32_t result;
  };
  // The selection 99 lies outside the area table and falls back to the first mission.
  for (const Case& c : {Case{EMenuAction::kDemoFirstArea, 0, "01_airlock_port.msn", kMenuResultStart},
                        Case{EMenuAction::kDemoLastArea, 0, "08_command_starboard.msn", kMenuResultStart},
                        Case{EMenuAction::kPlayArea, 99, "01_airlock_port.msn", kMenuResultStart}}) {
    gMenuState.menuSelection = c.selection;
    EXPECT_EQ(runMenuAction(c.code, kMenuCmdConfirm), c.result) << c.mission;
    EXPECT_STREQ(gMenuState.menuMissionName, c.mission);
    EXPECT_STREQ(gSaves.current.mapName, c.mission);
    EXPECT_STREQ(gSaves.levelStart.mapName, c.mission);
  }
  // The next mission by progress: two levels scored, the third area's.
  gSaves.current.levelScores[0] = gSaves.current.levelScores[1] = 10;
  runMenuAction(EMenuAction::kNextMission, kMenuCmdConfirm);
  // Only the number is compared, so the check does not depend on the rest of the third area's file
  // name.
  EXPECT_EQ(strncmp(gMenuState.menuMissionName, "03_", 3), 0) << gMenuState.menuMissionName;
  EXPECT_STREQ(gSaves.levelStart.mapName, gMenuState.menuMissionName);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kNextMission);
  EXPECT_EQ(runMenuAction(EMenuAction::kPickMission, kMenuCmdConfirm), kMenuResultStart);
  EXPECT_STREQ(gMenuState.menuMissionName, "");
}

// The demo's campaign played to its end: each level's score kept through the score screen, then
// the main menu's next mission is the first again; a mission the data lacks, chosen from a menu,
// gives a message box and the menus stay.
TEST_F(MenuActions, PastTheLastMissionTheMenusGoOn) {
  testutil::WorkFolder dir;
  ASSERT_TRUE(worldmissions::writeAreaMissions(3));
  // Two of these names differ from the area table's files; only the leading number decides the
  // level, so "2_bosses" still scores index 1.
  for (const char* root : {"01_airlock_port", "2_bosses", "3_cargo"}) {
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", root);
    openMenu(EMenuId::kLevelScore);
    // At stage 4 a single confirm records the score; at an earlier stage it would only hurry the
    // count.
    gMenuState.scoreStage = 4;
    gScore.itemScore = 700.0f;
    runMenuAction(EMenuAction::kScoreContinue, kMenuCmdConfirm);
  }
  for (int level = 0; level < 3; level++) ASSERT_GT(gSaves.current.levelScores[level], 0) << level;

  openMenu(EMenuId::kMain);
  runMenuAction(EMenuAction::kNextMission, kMenuCmdConfirm);
  // All three levels are scored and there is no file for a fourth, so the choice wraps round to
  // the first.
  EXPECT_STREQ(gMenuState.menuMissionName, "01_airlock_port.msn");
  EXPECT_EQ(runMenuAction(EMenuAction::kStartMission, kMenuCmdConfirm), kMenuResultStart);

  openMenu(EMenuId::kMain);
  EXPECT_EQ(runMenuAction(EMenuAction::kDemoLastArea, kMenuCmdConfirm),
            kMenuActionRebuild);  // the demo menu's last area
  EXPECT_EQ(gMenuState.menuId, EMenuId::kMessage);
  EXPECT_STREQ(gMenuState.menuMessage, "Unable to open file 08_command_starboard.msn");
}

TEST_F(MenuActions, NewGamesStartFresh) {
  // A weapon and some play time are planted so that a missing reset would show.
  gSaves.current.weapons[3] = {50, 1};
  gSaves.current.gameplayTime = 99.0f;
  runMenuAction(EMenuAction::kHard, kMenuCmdConfirm);
  EXPECT_EQ(gGame.difficulty, 3);
  EXPECT_EQ(gSaves.current.weapons[3].owned, 0);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kMain);
  EXPECT_EQ(gSaves.levelStart.gameplayTime, 0.0f);  // not copied

  gSaves.current.weapons[3] = {50, 1};
  // This action has to clear the level start as well, so both snapshots are made dirty first.
  gSaves.levelStart.weapons[3] = {50, 1};
  runMenuAction(EMenuAction::kConfirmNewGame, kMenuCmdConfirm);
  EXPECT_EQ(gGame.difficulty, 2);
  EXPECT_EQ(gSaves.levelStart.weapons[3].owned, 0);
  // Comparing whole structures covers fields added to SSaveGame later without a change here.
  EXPECT_EQ(memcmp(&gSaves.levelStart, &gSaves.current, sizeof gSaves.current), 0);
}

TEST_F(MenuActions, OpenAllLevelsScoresEveryLevel) {
  runMenuAction(EMenuAction::kOpenAllLevels, kMenuCmdConfirm);
  // A score of 1 is enough for a level to count as played when the next mission is chosen.
  for (int level = 0; level < 10; level++) EXPECT_EQ(gSaves.current.levelScores[level], 1) << level;
  // One sound for the whole action, not one for each level.
  EXPECT_EQ(gSounds.size(), 1u);
}

}  // namespace menuactionstest
