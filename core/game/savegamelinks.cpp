// The saved games as the menus reach them: the load and save flows, the snapshot's mission and
// scores, and freeing a level's data between games.
#include <cstdio>

#include "core/game/savegame.h"
#include "core/game/savegameflow.h"
#include "core/game/script.h"
#include "core/menus/menusave.h"
#include "core/state/game.h"
#include "core/state/mission.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"

namespace savegamelinks {

void newGame(int32_t difficulty, uint8_t storeCopy) {
  gGame.difficulty = difficulty;
  saveGameInitNew(&gCurrentSave);
  if (!storeCopy) return;
  gCurrentSave.gameplayTime = 0.0f;
  gLevelStartSave = gCurrentSave;
}

void setMission(const char* name) {
  snprintf(gCurrentSave.mapName, sizeof gCurrentSave.mapName, "%s", name ? name : "");
  snprintf(gLevelStartSave.mapName, sizeof gLevelStartSave.mapName, "%s", name ? name : "");
}

const char* mission() { return gCurrentSave.mapName; }

void clearStoredMission() { gLevelStartSave.mapName[0] = 0; }

void captureScores(uint8_t withWeapons) {
  saveGameCaptureScores(&gCurrentSave);
  if (withWeapons) saveGameCaptureWeapons(&gCurrentSave);
}

void storeSnapshot() { gLevelStartSave = gCurrentSave; }

void freeLevelData() {
  debugPrintf("MENU: Freeing EVERYTHING...\n");
  gMission.freeMemory();
  gMission.resetCaches();
  gOrvexSet.unload();
  if (gScript) gScript->freeMemory();
}

}  // namespace savegamelinks

void linkSaveGameMenus() {
  using namespace savegamelinks;
  gMenuSaveLinks = {loadGame,           saveGame,           runSaveSlot,   runQuickSave, newGame,      setMission,
                    mission,            clearStoredMission, captureScores, storeSnapshot, freeLevelData};
}
