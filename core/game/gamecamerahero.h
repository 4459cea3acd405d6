// What the game camera reads of the hero beyond its actor record: how long the player has left it
// alone, the side it faces and its mode (normal, boss, fall). The hero's own step keeps these; a
// character of another class answers as one that faces +x, was just moved and plays normally. Tests
// put a reader of their own in place.
#pragma once

#include <cstdint>

class CCharacter;

struct SCameraHeroState {
  float idleTime;     // seconds without a request
  float facingSign;   // +1 or -1
  int32_t heroMode;   // 0 normal, 1 boss mode, 2 fall mode
};

using CameraHeroReader = SCameraHeroState (*)(const CCharacter& hero);

// The state of a hero of the main character's class.
SCameraHeroState readCameraHero(const CCharacter& hero);
// Null puts the default reader back.
void setCameraHeroReader(CameraHeroReader reader);
