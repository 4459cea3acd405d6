// The menus' four sound players, all on the interface volume channel: the sound of a menu
// command, the level map's enter and exit, the frame slide's two voices and the level score's
// tally. Each keeps its voices' handles so that a later call can follow or stop them. They play
// through gInterfaceSoundCalls (core/hud/interfacesound.h).
#pragma once

#include <cstdint>

// The handles the players keep.
struct SMenuSounds {
  uint32_t valueSound;  // the last left/right or cheat up/down sound
  uint32_t mapSound;
  uint32_t slideSoundHi;
  uint32_t slideSoundLo;
  uint32_t scoreSoundStart;
  uint32_t scoreSoundLoop;
  uint32_t scoreSoundEnd;
};

// The sound of a menu command: confirm, back, left/right (only once the last has ended), the
// cheat screen's up and down (cutting the last off); nothing for the others.
void playMenuSound(int32_t command);
// 0 the map opens, 1 it closes; the last map sound is cut off.
void playMapSound(int32_t which);
// The slide's high and low voices, faded across by t (0..1); stop, or t outside 0..1, stops both.
void playFrameSlideSound(float t, int stop);
// The tally's loop (with its end queued behind it) while t is in 0..1; stop, or t outside,
// ends the loop with its closing sound.
void playScoreSound(float t, int stop);
