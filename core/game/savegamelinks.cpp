// The game as the menus reach it: the load and save flows, the snapshot's mission and scores,
// the quick save, the hero's guns for the cheats, freeing a level's data between games, the
// event log and the controller's icons; and the save's guns as the hero's set-up reads them.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/characters/mainchar.h"
#include "core/game/eventlog.h"
#include "core/game/game.h"
#include "core/game/herogear.h"
#include "core/game/messagetext.h"
#include "core/game/mission.h"
#include "core/game/quicksave.h"
#include "core/game/savegame.h"
#include "core/game/savegameflow.h"
#include "core/game/script.h"
#include "core/state/services.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "platform/os/os.h"

namespace savegamelinks {

// The difficulty goes into gGame, from where saveGame copies it into the record. Without
// `storeCopy` the level-start record keeps its old content.
void newGame(int32_t difficulty, uint8_t storeCopy) {
  gGame.difficulty = difficulty;
  saveGameInitNew(&gSaves.current);
  if (!storeCopy) return;
  gSaves.current.gameplayTime = 0.0f;
  gSaves.levelStart = gSaves.current;
}

// Sets both records, unlike setSnapshotMission. A null name becomes an empty one, which in the
// level-start record means no next level; a name over 63 characters is cut.
void setMission(const char* name) {
  snprintf(gSaves.current.mapName, sizeof gSaves.current.mapName, "%s", name ? name : "");
  snprintf(gSaves.levelStart.mapName, sizeof gSaves.levelStart.mapName, "%s", name ? name : "");
}

// Points into the current record itself, so the text changes when the record does.
const char* mission() { return gSaves.current.mapName; }

// Only the name is emptied; the scores, guns and settings stored beside it stay.
void clearStoredMission() { gSaves.levelStart.mapName[0] = 0; }

void captureScores(uint8_t withWeapons) {
  saveGameCaptureScores(&gSaves.current);
  // Left out, the record keeps the guns it had, as it also does when there is no hero.
  if (withWeapons) saveGameCaptureWeapons(&gSaves.current);
}

void storeSnapshot() { gSaves.levelStart = gSaves.current; }

void freeLevelData() {
  debugPrintf("MENU: Freeing EVERYTHING...\n");
  gMission.freeMemory();
  gMission.resetCaches();
  gOrvexSet.unload();
  if (gScript) gScript->freeMemory();
  // Comes last, since only what the calls above have freed can be given back.
  plat::returnFreedMemory();
}

void clearQuickSave() { quickSaveClear(&gSaves.quick); }

// Only sets the mark; the checkpoint is put back at the next level start.
void setRestartFromCheckpoint(uint8_t on) { gSaves.quickLoadPending = on != 0; }

void upgradeHeroGuns() {
  CMainCharacter* hero = mainHero();
  if (!hero) return;
  // Rounding first makes the new level a whole number: 1.4 becomes 2 and 1.6 becomes 3. Guns the
  // hero does not have are passed over.
  for (int i = 0; i < kHeroGuns; i++)
    if (heroHasGun(hero, i)) setHeroGunLevel(hero, i, std::round(heroGunLevel(hero, i)) + 1.0f);
}

// Marks as owned only the guns the hero already has; it never hands out a new one.
void ownHeroGuns() {
  CMainCharacter* hero = mainHero();
  if (!hero) return;
  for (int i = 0; i < kHeroGuns; i++)
    if (heroHasGun(hero, i)) setHeroGunOwned(hero, i, true);
}

// A level outside 0..9 scores 0 and does not reach the array.
int32_t levelScore(int32_t level) {
  return level >= 0 && level < kSaveGameLevels ? gSaves.current.levelScores[level] : 0;
}

// The level-start record is left alone, so the next level still starts from the mission stored
// there.
void setSnapshotMission(const char* name) {
  snprintf(gSaves.current.mapName, sizeof gSaves.current.mapName, "%s", name ? name : "");
}

uint8_t quickSaveHeld() { return gSaves.quick.valid != 0; }

void keepLevelEnd() {
  // The next mission is kept in the level-start record. It has to be taken over first, or the copy
  // at the end would replace it with the current record's mission.
  memcpy(gSaves.current.mapName, gSaves.levelStart.mapName, sizeof gSaves.current.mapName);
  saveGameCaptureSettings(&gSaves.current);
  saveGameCaptureScores(&gSaves.current);
  saveGameCaptureWeapons(&gSaves.current);
  gSaves.levelStart = gSaves.current;
}

// The options screen's settings go into the game's snapshot and its level-start copy.
void keepOptions() {
  saveGameCaptureSettings(&gSaves.current);
  saveGameCaptureScores(&gSaves.current);
  saveGameCaptureWeapons(&gSaves.current);
  // Applying what was just captured limits the running brightness, volumes and aim speed to 0..1
  // and passes the aim speed on to the hero.
  saveGameApplySettings(&gSaves.current);
  // Copies the whole record, the mission name included, so a different mission stored for the next
  // level is replaced.
  gSaves.levelStart = gSaves.current;
}

// The time of the last capture or load, not the running clock in gGame.playTime.
float savedPlayTime() { return gSaves.current.gameplayTime; }
bool isSavedGun(int32_t slot) { return slot >= 0 && slot < kSaveGameGuns; }
int32_t savedGunAmmo(int32_t slot) { return isSavedGun(slot) ? gSaves.current.weapons[slot].ammoCount : 0; }
// The slot test comes first and keeps a bad slot from indexing the array.
bool savedGunOwned(int32_t slot) { return isSavedGun(slot) && gSaves.current.weapons[slot].owned; }

}  // namespace savegamelinks

// Has to run before the menus or the hero's set-up call through gCoreServices, as it is what puts
// these functions there.
void linkMenuServices() {
  using namespace savegamelinks;
  SCoreServices& c = gCoreServices;
  c.loadGame = ::loadGame;
  c.saveGame = ::saveGame;
  c.saveSlot = runSaveSlot;
  c.quickSave = runQuickSave;
  c.newGame = newGame;
  c.setMission = setMission;
  c.setSnapshotMission = setSnapshotMission;
  c.snapshotMission = mission;
  c.clearStoredMission = clearStoredMission;
  c.captureScores = captureScores;
  c.storeSnapshot = storeSnapshot;
  c.keepLevelEnd = keepLevelEnd;
  c.keepOptions = keepOptions;
  c.levelScore = levelScore;
  c.savedPlayTime = savedPlayTime;
  c.freeLevelData = freeLevelData;
  c.quickSaveHeld = quickSaveHeld;
  c.clearQuickSave = clearQuickSave;
  c.setRestartFromCheckpoint = setRestartFromCheckpoint;
  c.upgradeHeroGuns = upgradeHeroGuns;
  c.ownHeroGuns = ownHeroGuns;
  c.menuChanged = logMenuChange;
  c.cacheControllerIcons = ::cacheControllerIcons;
  // These two read the current record, so a loaded save has to be in it before the hero is set up.
  c.savedGunAmmo = savedGunAmmo;
  c.savedGunOwned = savedGunOwned;
}
