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
#include "engine/base/fatal.h"
#include "wincore/winsave.h"

namespace menuactionsgame {

enum : int32_t {
  kMenuMissionBrief = 56,
  kMenuSaveNotice = 15,
  kLastScoreStage = 4,
  kRestartDifficulty = 2,
};

constexpr const char* kFirstMission = "01_airlock_port.msn";
constexpr const char* kLastMission = "08_command_starboard.msn";

int32_t storageDeviceOfSelection() {
  const int32_t row = gMenuState.menuSelection;
  return row >= 0 && row < gStorageDeviceCount ? gStorageDevices[row].id : -1;
}

void newGame(int32_t difficulty, uint8_t storeCopy) {
  gGame.difficulty = difficulty;
  if (gMenuGameLinks.newGame) gMenuGameLinks.newGame(difficulty, storeCopy);
  callMenu(kMenuMain);
}

// The level number of a level name ("%d_%s") less one; -1 without one.
int32_t levelOfName(const char* name) {
  int number = 0;
  char rest[256];
  if (sscanf(name, "%d_%255s", &number, rest) < 1) return -1;
  return number - 1;
}

// The level score screen's continue: the first press only hurries the tally on; once it has
// finished, the level's score is kept and the game goes on.
void continueFromScore() {
  if (gMenuState.scoreStage < kLastScoreStage) {
    gMenuUpdate.scoreSkip = 1;
    return;
  }
  const int32_t level = levelOfName(gMission.rootName);
  const int32_t total = gScore.getTotal();
  debugPrintf("SCORE: level '%s' scored %d\n", gMission.rootName, total);
  if (level >= 0) gScore.recordLevelScore(total, level);
  playScoreSound(1.0f, 1);
  if (gMenuGameLinks.captureScores) gMenuGameLinks.captureScores(1);
  callMenu(kMenuSaveNotice);
}

int32_t startMission(const char* name) {
  if (menuactions::padMessage()) return kMenuResultNothing;
  menuactions::setMenuMission(name);
  return kMenuResultStart;
}

void setRestartFromCheckpoint(uint8_t on) {
  if (gMenuGameLinks.setRestartFromCheckpoint) gMenuGameLinks.setRestartFromCheckpoint(on);
}

}  // namespace menuactionsgame

int32_t runGameAction(int32_t code, int32_t command) {
  using namespace menuactionsgame;
  (void)command;
  SMenuGameLinks& links = gMenuGameLinks;
  switch (code) {
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      newGame(code - 6, 0);
      break;
    case 23:
      if (checkGamepad(0) == 0) return kMenuResultStart;
      break;
    case 24:
      gMenuUpdate.saveDevice = firstStorageDevice();
      callMenu(kMenuLoadList);
      break;
    case 25:
      return links.loadGame ? links.loadGame(gSaveFileName) : kMenuResultNothing;
    case 26:
      return links.saveGame ? links.saveGame(gSaveFileName, 1) : kMenuResultNothing;
    case 28:
      if (menuactions::padMessage()) return kMenuResultNothing;
      setRestartFromCheckpoint(0);
      gLevelMap.clearCheckpoint();
      return kMenuResultLoadGame;
    case 31:
      if (links.clearQuickSave) links.clearQuickSave();
      if (links.clearStoredMission) links.clearStoredMission();
      return kMenuResultQuit;
    case 33:
      gMenuUpdate.saveDevice = firstStorageDevice();
      openMenu(kMenuSaveList);
      break;
    case 34:
      gMenuUpdate.saveDevice = firstStorageDevice();
      callMenu(kMenuSaveList);
      break;
    case 44:
      if (menuactions::padMessage()) return kMenuResultNothing;
      return kMenuResultSkipCinematic;
    case 45:
      if (menuactions::padMessage()) return kMenuResultNothing;
      return kMenuResultResume;
    case 177:
    case 178:
    case 179:
    case 180:
    case 181:
    case 182: {
      const int32_t result = links.saveSlot ? links.saveSlot(code - 177) : kMenuResultNothing;
      return result != kMenuResultNothing ? result : kMenuActionRebuild;
    }
    case 198:
      for (int32_t level = 0; level < kAreaCount; level++) gScore.recordLevelScore(1, level);
      if (links.captureScores) links.captureScores(0);
      menuactions::playCheatSound();
      break;
    case 206:
      menuactions::setMenuMission(getNextMissionFile());
      callMenu(kMenuMissionBrief);
      break;
    case 207:
      if (menuactions::padMessage()) return kMenuResultNothing;
      return kMenuResultStart;
    case 211:
    case 212:
      gMenuUpdate.saveDevice = storageDeviceOfSelection();
      callMenu(kMenuSaveSlots);
      break;
    case 213:
      if (menuactions::padMessage()) return kMenuResultNothing;
      gMenuUpdate.saveDevice = firstStorageDevice();
      callMenu(kMenuFileOptions);
      break;
    case 219:
      newGame(kRestartDifficulty, 1);
      break;
    case 220:
      if (links.quickSave) links.quickSave();
      break;
    case 221:
      setRestartFromCheckpoint(1);
      return kMenuResultLoadGame;
    case 222:
      continueFromScore();
      break;
    case 224:
      return startMission(getAreaMissionFile(gMenuState.menuSelection));
    case 231:
      return kMenuResultStart;
    case 233:
      gMenuState.menuMissionName[0] = 0;
      return kMenuResultStart;
    case 243:
      return startMission(kFirstMission);
    case 244:
      return startMission(kLastMission);
    default:
      break;
  }
  return kMenuActionRebuild;
}
