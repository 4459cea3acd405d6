// What the game sound layer reads of the game around it: hero 0 and its gun, the characters awake
// near it, the level, the frame's time step, the room type at a point and the event list's
// looping sounds. Start-up fills the gun, the near characters, the level and the looping sounds
// (linkSoundWorld); the defaults answer as an empty world does.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

struct SHeroGunState {
  int32_t weapon;  // current weapon index 0..7
  int32_t ammo;    // whole rounds of that weapon
  bool firing;     // the current gun's firing flag
};

struct SSoundWorld {
  // Hero 0's position; false while there is no hero 0.
  bool (*getHeroPosition)(CVector* out);
  // Hero 0's gun; false unless hero 0 is the player's main character.
  bool (*getHeroGun)(SHeroGunState* out);
  // The frame's list of awake characters: up to capacity squared distances to hero 0, from entry
  // 0 on; the number written.
  int (*getAwakeCharacters)(float* distancesSq, int capacity);
  // 0..9 for levels 1..10, -1 otherwise.
  int (*getLevelIndex)();
  // The frame's time step in seconds.
  float (*getTimeStep)();
  // The room type of the room that holds the point, -1 outside every room.
  int (*getRoomType)(const CVector& point);
  // Restarts the event list's remembered looping sounds that no longer play.
  void (*restartLoopingSfx)();
};
extern SSoundWorld gSoundWorld;
// Back to the defaults (tests).
void resetSoundWorld();
// The defaults: the hero's position, the time step and the room type are the game's own; the
// rest answer nothing.
const SSoundWorld& soundWorldDefaults();

// 0..9 from a mission root name "%d_%s" of levels 1..10, -1 otherwise.
int levelIndexOfRootName(const char* rootName);
// The level the default level index reports.
void setSoundLevelRootName(const char* rootName);
