#include <cmath>

#include "core/menus/menusound.h"
#include "core/menus/menuupdate.h"
#include "core/sound/sound.h"
#include "engine/sound/sndmain.h"

namespace menusound {

constexpr float kPi = 3.14159265358979f;

uint32_t engineStart(const char* name, float volume, float frequency) {
  pushSfxOptions();
  setNextSfxChannel(kSoundChannelInterface);
  setNextSfxVol(volume);
  setNextSfxFreq(frequency);
  const uint32_t handle = playSfx(name);
  popSfxOptions();
  return handle;
}

bool engineIsPlaying(uint32_t handle) { return handle != 0 && isSfxActive(handle); }
void engineStop(uint32_t handle) { stopSfx(handle); }
void engineSetVolume(uint32_t handle, float volume) { setSfxVol(handle, volume); }

// Cuts the voice off when it still plays.
void stopIfPlaying(uint32_t handle) {
  if (gMenuSoundLinks.isPlaying(handle)) gMenuSoundLinks.stop(handle);
}

}  // namespace menusound

SMenuSounds gMenuSounds;
SMenuSoundLinks gMenuSoundLinks = {menusound::engineStart, menusound::engineIsPlaying, menusound::engineStop,
                                   menusound::engineSetVolume};

void playMenuSound(int32_t command) {
  SMenuSounds& s = gMenuSounds;
  switch (command) {
    case kMenuCmdConfirm:
    case kMenuCmdCheatConfirm:
      gMenuSoundLinks.start("ui-confirm.wav", 1.0f, 1.0f);
      break;
    case kMenuCmdBack:
    case kMenuCmdCheatErase:
      gMenuSoundLinks.start("ui-cancel.wav", 1.0f, 1.0f);
      break;
    case kMenuCmdPrevious:
    case kMenuCmdNext:
      // A held slider does not stack its clicks.
      if (!gMenuSoundLinks.isPlaying(s.valueSound)) s.valueSound = gMenuSoundLinks.start("ui-confirm.wav", 1.0f, 1.0f);
      break;
    case kMenuCmdCheatUp:
    case kMenuCmdCheatDown:
      menusound::stopIfPlaying(s.valueSound);
      s.valueSound = gMenuSoundLinks.start("ui-slider.wav", 1.0f, 1.0f);
      break;
    default:
      break;
  }
}

void playMapSound(int32_t which) {
  menusound::stopIfPlaying(gMenuSounds.mapSound);
  gMenuSounds.mapSound = gMenuSoundLinks.start(which == 0 ? "map_enter-a-01.wav" : "map_exit-a-01.wav", 1.0f, 1.0f);
}

void playFrameSlideSound(float t, int stop) {
  SMenuSounds& s = gMenuSounds;
  if (stop || !(t >= 0.0f && t <= 1.0f)) {
    menusound::stopIfPlaying(s.slideSoundHi);
    menusound::stopIfPlaying(s.slideSoundLo);
    return;
  }
  if (!gMenuSoundLinks.isPlaying(s.slideSoundHi))
    s.slideSoundHi = gMenuSoundLinks.start("frame-slide-hi.wav", 1.0f, 1.0f);
  if (!gMenuSoundLinks.isPlaying(s.slideSoundLo))
    s.slideSoundLo = gMenuSoundLinks.start("frame-slide-lo.wav", 1.0f, 1.0f);
  // Quieter in the middle of the slide, where both voices are heard at once.
  const float f = 1.0f - 0.8f * std::sin(t * menusound::kPi);
  gMenuSoundLinks.setVolume(s.slideSoundHi, (1.0f - t) * f);
  gMenuSoundLinks.setVolume(s.slideSoundLo, t * f);
}

void playScoreSound(float t, int stop) {
  SMenuSounds& s = gMenuSounds;
  if (!stop && t >= 0.0f && t <= 1.0f) {
    if (!gMenuSoundLinks.isPlaying(s.scoreSoundLoop)) {
      menusound::stopIfPlaying(s.scoreSoundStart);
      s.scoreSoundLoop = gMenuSoundLinks.start("score_loop.wav", 1.0f, 1.0f);
      s.scoreSoundEnd = gMenuSoundLinks.start("score_end.wav", 1.0f, 1.0f);
    }
    return;
  }
  menusound::stopIfPlaying(s.scoreSoundEnd);
  if (gMenuSoundLinks.isPlaying(s.scoreSoundLoop)) {
    gMenuSoundLinks.stop(s.scoreSoundLoop);
    s.scoreSoundStart = gMenuSoundLinks.start("score_start.wav", 1.0f, 1.0f);
  }
}
