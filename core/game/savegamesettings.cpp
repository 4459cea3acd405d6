// Filling the save record from the running game and putting its settings back: brightness,
// volumes, vibration, aim speed, control mode, unlocked cheats and play time; the ten level
// scores; the hero's guns; and a new game's defaults.
#include <cstring>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/herogear.h"
#include "core/game/savegame.h"
#include "core/sound/sound.h"
#include "core/state/actortype.h"
#include "core/state/heroes.h"
#include "core/state/score.h"
#include "engine/base/settings.h"
#include "engine/sound/sndmain.h"
#include "wincore/vibration.h"

namespace savesettings {

// Values from a file are limited to the range the settings have; anything else, NaN included,
// becomes the nearer end or 0.
float unitRange(float value) { return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f; }

}  // namespace savesettings

void saveGameCaptureSettings(SSaveGame* save) {
  save->brightness = gGameBrightness;
  save->muteFlag = isSoundMuted() ? 1 : 0;
  save->effectsVolume = getSfxChannelVol(kSoundChannelEffects);
  save->musicVolume = getSfxChannelVol(kSoundChannelMusic);
  save->aimSpeed = gAimSpeed;
  save->vibration = gVibrationOption;
  save->controllerScheme = gGame.controlScheme;
  save->unlockedCheats = int32_t(gGame.unlockedCheats);
  save->gameplayTime = gGame.playTime;
}

void saveGameApplySettings(const SSaveGame* save) {
  using savesettings::unitRange;
  gGameBrightness = unitRange(save->brightness);
  setSfxChannelVol(kSoundChannelEffects, unitRange(save->effectsVolume));
  setSfxChannelVol(kSoundChannelMusic, unitRange(save->musicVolume));
  gSound.updateChannelVolumes();
  gVibrationOption = save->vibration != 0;
  float aimSpeed = unitRange(save->aimSpeed);
  gAimSpeed = aimSpeed;
  gGame.setControlMode(uint32_t(save->controllerScheme));
  gGame.unlockedCheats = uint32_t(save->unlockedCheats);
  if (CMainCharacter* hero = mainHero()) hero->setAimSpeed(aimSpeed);
  gGame.playTime = save->gameplayTime;
}

void saveGameCaptureWeapons(SSaveGame* save) {
  CMainCharacter* hero = mainHero();
  if (!hero) return;
  for (int i = 0; i < kSaveGameGuns; i++) {
    bool has = heroHasGun(hero, i);
    save->weapons[i].ammoCount = has ? int32_t(heroGunAmmo(hero, i)) : 0;
    save->weapons[i].owned = has && isHeroGunOwned(hero, i) ? 1 : 0;
  }
  save->weaponLevel = heroHasGun(hero, 0) ? int32_t(heroGunLevel(hero, 0)) : 0;
}

void saveGameCaptureScores(SSaveGame* save) {
  for (int i = 0; i < kSaveGameLevels; i++) save->levelScores[i] = gScore.getLevelScore(i);
}

void saveGameInitNew(SSaveGame* save) {
  gScore.resetAll();
  saveGameCaptureScores(save);
  memset(save->weapons, 0, sizeof save->weapons);
  save->weaponLevel = 0;
  save->muteFlag = 0;
  save->unlockedCheats = 0;
  save->gameplayTime = 0.0f;
  save->brightness = 0.05f;
  save->effectsVolume = 0.32f;
  save->musicVolume = 0.193f;
  save->vibration = 1;
  save->aimSpeed = 0.5f;
  save->controllerScheme = gGame.controlScheme;
  saveGameApplySettings(save);
}
