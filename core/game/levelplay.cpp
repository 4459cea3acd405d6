#include "core/game/levelplay.h"

#include <cstring>
#include <strings.h>

#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/game/game.h"
#include "core/game/levelcalls.h"
#include "core/game/savegame.h"
#include "core/hud/loadbar.h"
#include "core/sound/sound.h"
#include "core/state/actortype.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/chudtimer.h"
#include "core/state/mission.h"
#include "core/weapons/gun.h"
#include "engine/base/fatal.h"

char gCurrentMissionPath[kMissionPathSize] = {};

namespace levelplay {

void loadWithHero(const char* path, bool sameMission) {
  gLevelCalls.loadMission(path, sameMission);
  if (gHeroes.count < 1 || !gHeroes.heroes[0]) FATAL("NO HERO");
}

void playLoop() {
  gLevelCalls.levelStarted();
  gLevelCalls.gameLoop();
  gLevelCalls.levelEnded();
}

void copyPath(char* out, const char* path) {
  if (strlen(path) >= kMissionPathSize) FATAL("CGame::playLevel - mission path too long '%.64s...'", path);
  strcpy(out, path);
}

}  // namespace levelplay

bool CGame::isWeaponGivenByLevel(int32_t slot, int32_t levelIndex) {
  // The first level index from which each slot is carried; slot 0 is never given this way.
  static const int32_t kFirstLevel[8] = {-1, 1, 2, 2, 3, 4, 5, 7};
  if (slot < 1 || slot > 7 || levelIndex < 0) return false;
  return levelIndex >= kFirstLevel[slot];
}

void restoreHeroGuns() {
  COrvexActor* first = gHeroes.count >= 1 ? gHeroes.heroes[0] : nullptr;
  auto* hero = static_cast<CMainCharacter*>(castActor(first, gMainCharacterType.hash));
  if (!hero) return;
  const int32_t levelIndex = gGame.getLevelIndex();
  for (int slot = 0; slot < CMainCharacter::kNumGuns; slot++) {
    CGun* gun = hero->getGun(slot);
    if (!gun) continue;
    const SSaveGameWeapon& saved = gSaves.levelStart.weapons[slot];
    gun->setWeaponLevel(float(gSaves.levelStart.weaponLevel));
    // A gun with unlimited ammunition keeps what the mission gave it.
    if (gun->getAmmoCount() != float(kUnlimitedAmmo)) {
      gun->inArsenal = uint8_t(saved.owned ? 1 : 0);
      if (gun->getAmmoCount() < float(saved.ammoCount)) gun->setAmmoCount(saved.ammoCount);
    }
    if (!gun->inArsenal && CGame::isWeaponGivenByLevel(slot, levelIndex)) gun->inArsenal = 1;
  }
}

void CGame::playLevel(const char* path) {
  playTime = gSaves.current.gameplayTime;
  gEventList.resetGameFlags();
  levelplay::copyPath(gCurrentMissionPath, path);
  startLoadBar(&gLoadBar, 5, path);
  // A countdown run down in an earlier game must not carry into this one.
  gSelfDestructTimer.restart();
  levelplay::loadWithHero(path, false);
  resetEffects();
  gSound.pauseGameSounds(true);
  gLevelCalls.resetMission();
  restoreHeroGuns();
  levelplay::playLoop();
  runLevelEndLoop();
}


void CGame::resumeGame() { runLevelEndLoop(); }

void runLevelEndLoop() {
  for (;;) {
    gLevelCalls.freeMission();
    // The queue may not outlive the movies it names: the game-over menu's load fills it anew.
    for (int i = 0; i < gGame.videoCount && i < kMaxQueuedVideos; i++) {
      const char* path = gGame.videoQueue[i];
      gLevelCalls.resetCaches();
      if (!strcasecmp(path, "video\\credits")) {
        gGame.rollCredits();
        gSaves.levelStart.mapName[0] = 0;  // the game ends after the credits
      } else if (!strcasecmp(path, "video\\gameover")) {
        runGameOverMenu();
      } else {
        gLevelCalls.playMovie(path);
      }
      gLevelCalls.resetCaches();
    }
    gGame.videoCount = 0;
    if (!gSaves.levelStart.mapName[0]) return;

    const char* name = gSaves.levelStart.mapName;
    startLoadBar(&gLoadBar, 5, name);
    const bool sameMission = !strcasecmp(name, gCurrentMissionPath);
    if (!sameMission) levelplay::copyPath(gCurrentMissionPath, name);
    // A damaged record must not pick a difficulty the tuning has no entry for.
    int32_t difficulty = gSaves.levelStart.difficulty;
    gGame.difficulty = difficulty < 0 ? 0 : difficulty > 4 ? 4 : difficulty;
    gSelfDestructTimer.restart();
    levelplay::loadWithHero(name, sameMission);
    int32_t flags = gSaves.levelStart.gameFlagCount;
    flags = flags < 0 ? 0 : flags > kSaveGameMaxFlags ? kSaveGameMaxFlags : flags;
    gEventList.restoreGameFlags(flags, gSaves.levelStart.gameFlags);
    gLevelCalls.resetMission();
    gGame.playTime = gSaves.levelStart.gameplayTime;
    restoreHeroGuns();
    levelplay::playLoop();
  }
}
