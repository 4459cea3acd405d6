// The rows that drive the game: a new game by difficulty, the missions chosen, loading and
// saving, restarts and the level score screen's continue.
#include <cstdio>

#include "core/hud/levelmap.h"
#include "core/menus/menu.h"
#include "core/menus/menuactions.h"
#include "core/menus/menuareas.h"
#include "core/menus/menuinput.h"
#include "core/menus/menusave.h"
#include "core/menus/menusound.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/state/game.h"
#include "core/state/mission.h"
#include "core/state/score.h"
#include "core/state/services.h"
#include "engine/base/fatal.h"
#include "wincore/winsave.h"

namespace menuactionsgame {

enum : int32_t {
  kLastScoreStage = 4,
  kRestartDifficulty = 2,
};

constexpr const char* kFirstMission = "01_airlock_port.msn";
constexpr const char* kLastMission = "08_command_starboard.msn";

// The selected row is used directly as an index into gStorageDevices; a row outside the list gives
// -1 instead of reading past it.
int32_t storageDeviceOfSelection() {
  const int32_t row = gMenuState.menuSelection;
  return row >= 0 && row < gStorageDeviceCount ? gStorageDevices[row].id : -1;
}

// The game is set up before the main menu is called. storeCopy is only passed on: the difficulty
// rows give 0, the confirmed restart 1.
void newGame(int32_t difficulty, uint8_t storeCopy) {
  gGameState.difficulty = difficulty;
  gCoreServices.newGame(difficulty, storeCopy);
  callMenu(EMenuId::kMain);
}

// The level number of a level name ("%d_%s") less one; -1 without one.
int32_t levelOfName(const char* name) {
  int number = 0;
  char rest[256];
  // "01_airlock_port.msn" reads 1 and gives level 0. A name that doesn't begin with a number reads
  // nothing and an empty one returns EOF, both below 1. The width of 255 leaves room in rest for
  // the terminator; the text itself is not used.
  if (sscanf(name, "%d_%255s", &number, rest) < 1) return -1;
  return number - 1;
}

// The level score screen's continue: the first press only hurries the tally on; once it has
// finished, the level's score is kept and the game goes on.
void continueFromScore() {
  // Below stage 4 the press only sets scoreSkip, so nothing is recorded and the screen stays.
  if (gMenuState.scoreStage < kLastScoreStage) {
    gMenuState.update.scoreSkip = 1;
    return;
  }
  const int32_t level = levelOfName(gMissionState.rootName);
  const int32_t total = gScore.getTotal();
  debugPrintf("SCORE: level '%s' scored %d\n", gMissionState.rootName, total);
  // A mission without a level number is not recorded, yet the sound, the capture and the save
  // prompt still follow. Recording comes before captureScores so that the capture can include this
  // level.
  if (level >= 0) gScore.recordLevelScore(total, level);
  playScoreSound(1.0f, 1);
  gCoreServices.captureScores(1);
  callMenu(EMenuId::kAreaSavePrompt);
}

// The pad check comes first, so when it puts up a message the mission name stays as it was.
int32_t startMission(const char* name) {
  if (menuactions::padMessage()) return kMenuResultNothing;
  menuactions::setMenuMission(name);
  return kMenuResultStart;
}

void setRestartFromCheckpoint(uint8_t on) { gCoreServices.setRestartFromCheckpoint(on); }

}  // namespace menuactionsgame

int32_t runGameAction(EMenuAction code, int32_t command) {
  using namespace menuactionsgame;
  (void)command;
  // The save slots are a range of codes, handled ahead of the switch; the slot number is the
  // code's place in that range.
  if (isMenuActionIn(code, EMenuAction::kFirstSaveSlot, EMenuAction::kLastSaveSlot)) {
    const int32_t result = gCoreServices.saveSlot(menuActionIndex(code, EMenuAction::kFirstSaveSlot));
    // A save that asks nothing of the game becomes a rebuild of the menu; any other result is
    // passed on unchanged.
    return result != kMenuResultNothing ? result : kMenuActionRebuild;
  }
  switch (code) {
    case EMenuAction::kVeryEasy:
    case EMenuAction::kEasy:
    case EMenuAction::kNormal:
    case EMenuAction::kHard:
    case EMenuAction::kExtreme:
      // The difficulty is the code's distance from kVeryEasy, which itself gives 0, so these codes
      // must stay consecutive and in this order.
      newGame(menuActionIndex(code, EMenuAction::kVeryEasy), 0);
      break;
    case EMenuAction::kPadStart:
      if (checkGamepad(0) == 0) return kMenuResultStart;
      break;
    case EMenuAction::kLoadGame:
      gMenuState.update.saveDevice = firstStorageDevice();
      callMenu(EMenuId::kLoadList);
      break;
    case EMenuAction::kLoadOver:
      return gCoreServices.loadGame(gMenuSave.fileName);
    case EMenuAction::kSaveOver:
      return gCoreServices.saveGame(gMenuSave.fileName, 1);
    // Restart and kContinueCheckpoint return the same result; the flag set beforehand is what
    // tells them apart, 0 here and 1 there. This row also clears the level map's checkpoint.
    case EMenuAction::kRestart:
      if (menuactions::padMessage()) return kMenuResultNothing;
      setRestartFromCheckpoint(0);
      gLevelMap.clearCheckpoint();
      return kMenuResultLoadGame;
    // The quick save and the stored mission are both cleared before the game receives the quit
    // result.
    case EMenuAction::kLeaveLevel:
      gCoreServices.clearQuickSave();
      gCoreServices.clearStoredMission();
      return kMenuResultQuit;
    case EMenuAction::kSaveAtStart:
      gMenuState.update.saveDevice = firstStorageDevice();
      openMenu(EMenuId::kSaveList);
      break;
    case EMenuAction::kSaveList:
      gMenuState.update.saveDevice = firstStorageDevice();
      callMenu(EMenuId::kSaveList);
      break;
    case EMenuAction::kSkipCinematic:
      if (menuactions::padMessage()) return kMenuResultNothing;
      return kMenuResultSkipCinematic;
    case EMenuAction::kResume:
      if (menuactions::padMessage()) return kMenuResultNothing;
      return kMenuResultResume;
    case EMenuAction::kOpenAllLevels:
      // Gives each area index from 0 to kAreaCount - 1 a score of 1, and captures the scores only
      // once all are recorded.
      for (int32_t level = 0; level < kAreaCount; level++) gScore.recordLevelScore(1, level);
      gCoreServices.captureScores(0);
      menuactions::playCheatSound();
      break;
    case EMenuAction::kNextMission:
      // The name is set before the screen opens, ready for a start row such as kStartMission,
      // which sets none itself.
      menuactions::setMenuMission(getNextMissionFile());
      callMenu(EMenuId::kNextMission);
      break;
    case EMenuAction::kStartMission:
      if (menuactions::padMessage()) return kMenuResultNothing;
      return kMenuResultStart;
    // The selected row, not the code, decides which device is used.
    case EMenuAction::kFirstStorageDevice:
    case EMenuAction::kLastStorageDevice:
      gMenuState.update.saveDevice = storageDeviceOfSelection();
      callMenu(EMenuId::kSaveSlots);
      break;
    case EMenuAction::kFileOptions:
      if (menuactions::padMessage()) return kMenuResultNothing;
      gMenuState.update.saveDevice = firstStorageDevice();
      callMenu(EMenuId::kFileOptions);
      break;
    // Skips the choice of difficulty: always 2, and with storeCopy on.
    case EMenuAction::kConfirmNewGame:
      newGame(kRestartDifficulty, 1);
      break;
    case EMenuAction::kQuickSave:
      gCoreServices.quickSave();
      break;
    case EMenuAction::kContinueCheckpoint:
      setRestartFromCheckpoint(1);
      return kMenuResultLoadGame;
    case EMenuAction::kScoreContinue:
      continueFromScore();
      break;
    case EMenuAction::kPlayArea:
      return startMission(getAreaMissionFile(gMenuState.menuSelection));
    case EMenuAction::kStartGame:
      return kMenuResultStart;
    case EMenuAction::kPickMission:
      // An empty name makes the front end's startMission call pickDeveloperMission instead of
      // playLevel.
      gMenuState.menuMissionName[0] = 0;
      return kMenuResultStart;
    case EMenuAction::kDemoFirstArea:
      return startMission(kFirstMission);
    case EMenuAction::kDemoLastArea:
      return startMission(kLastMission);
    default:
      break;
  }
  // Rows that break out of the switch ask for a rebuild; those that must reach the game return
  // their result directly.
  return kMenuActionRebuild;
}
