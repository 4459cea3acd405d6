/*
 * Passes a level's start, frames and end to gSound; the start names the loop before unpausing,
 * because unpausing is what starts it.
 */
#include "core/sound/levelsound.h"

#include "core/state/game.h"
#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "engine/math/random.h"
#include "engine/sound/sndmain.h"

void startLevelSounds(const char* rootName) {
  setSoundLevelRootName(rootName);
  gSound.stopMusic();
  gSound.setLevelLoop(gSound.ambientMusicName(levelIndexOfRootName(rootName)));
  gSound.pauseGameSounds(false);
}

void stepLevelSounds() {
  gSound.update();
  // A time factor of 0.3 gives 0.6.
  setSfxChannelFreq(kSoundChannelEffects, clampFloat(0.6f, gGameState.timeFactorEffective, 1.667f));
}

void stopLevelSounds() { gSound.stopGameSounds(); }
