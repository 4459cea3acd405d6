/*
 * Starts, stops and mixes the menus' interface sounds through gInterfaceSoundCalls. The handles of
 * voices that a later call must find again are kept in gMenuState.sounds. The command and map
 * functions answer single events, while the slide and score functions take a progress t and can be
 * called over and over: they start a voice only when it is not already playing, and a stop flag or
 * a t outside 0 to 1 ends the sound.
 */
#include <cmath>

#include "core/hud/interfacesound.h"
#include "core/menus/menusound.h"
#include "core/menus/menuupdate.h"

namespace menusound {

constexpr float kPi = 3.14159265358979f;

}  // namespace menusound

void playMenuSound(int32_t command) {
  SMenuSounds& s = gMenuState.sounds;
  switch (command) {
    case kMenuCmdConfirm:
    case kMenuCmdCheatConfirm:
      gInterfaceSoundCalls.start("ui-confirm.wav", 1.0f, 1.0f);
      break;
    case kMenuCmdBack:
    case kMenuCmdCheatErase:
      gInterfaceSoundCalls.start("ui-cancel.wav", 1.0f, 1.0f);
      break;
    case kMenuCmdPrevious:
    case kMenuCmdNext:
      // A held slider does not stack its clicks.
      if (!gInterfaceSoundCalls.isPlaying(s.valueSound)) s.valueSound = gInterfaceSoundCalls.start("ui-confirm.wav", 1.0f, 1.0f);
      break;
    case kMenuCmdCheatUp:
    case kMenuCmdCheatDown:
      // Shares its handle with previous and next, so a new slider click replaces whichever of
      // these sounds was last kept there.
      stopInterfaceSound(s.valueSound);
      s.valueSound = gInterfaceSoundCalls.start("ui-slider.wav", 1.0f, 1.0f);
      break;
    default:
      break;
  }
}

void playMapSound(int32_t which) {
  stopInterfaceSound(gMenuState.sounds.mapSound);
  gMenuState.sounds.mapSound =
      gInterfaceSoundCalls.start(which == 0 ? "map_enter-a-01.wav" : "map_exit-a-01.wav", 1.0f, 1.0f);
}

void playFrameSlideSound(float t, int stop) {
  SMenuSounds& s = gMenuState.sounds;
  // Written as a negated range test so that a NaN t also stops both voices.
  if (stop || !(t >= 0.0f && t <= 1.0f)) {
    stopInterfaceSound(s.slideSoundHi);
    stopInterfaceSound(s.slideSoundLo);
    return;
  }
  if (!gInterfaceSoundCalls.isPlaying(s.slideSoundHi))
    s.slideSoundHi = gInterfaceSoundCalls.start("frame-slide-hi.wav", 1.0f, 1.0f);
  if (!gInterfaceSoundCalls.isPlaying(s.slideSoundLo))
    s.slideSoundLo = gInterfaceSoundCalls.start("frame-slide-lo.wav", 1.0f, 1.0f);
  // Quieter in the middle of the slide, where both voices are heard at once.
  const float f = 1.0f - 0.8f * std::sin(t * menusound::kPi);
  // The two volumes cross over: t = 0 gives 1 and 0, t = 0.5 gives f = 0.2 and so 0.1 each, t = 1
  // gives 0 and 1.
  gInterfaceSoundCalls.setVolume(s.slideSoundHi, (1.0f - t) * f);
  gInterfaceSoundCalls.setVolume(s.slideSoundLo, t * f);
}

void playScoreSound(float t, int stop) {
  SMenuSounds& s = gMenuState.sounds;
  if (!stop && t >= 0.0f && t <= 1.0f) {
    if (!gInterfaceSoundCalls.isPlaying(s.scoreSoundLoop)) {
      stopInterfaceSound(s.scoreSoundStart);
      s.scoreSoundLoop = gInterfaceSoundCalls.start("score_loop.wav", 1.0f, 1.0f);
      s.scoreSoundEnd = gInterfaceSoundCalls.start("score_end.wav", 1.0f, 1.0f);
    }
    return;
  }
  stopInterfaceSound(s.scoreSoundEnd);
  // The loop voice doubles as the state: once it has stopped, further stop calls do not start this
  // sound again.
  if (gInterfaceSoundCalls.isPlaying(s.scoreSoundLoop)) {
    gInterfaceSoundCalls.stop(s.scoreSoundLoop);
    s.scoreSoundStart = gInterfaceSoundCalls.start("score_start.wav", 1.0f, 1.0f);
  }
}
