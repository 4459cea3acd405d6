// The hero table: up to two heroes; only entry 0, the player's, is ever filled. Props, triggers
// and pickups ask it where the heroes are.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class CCharacterBase;

struct SHeroTable {
  int32_t count = 0;
  CCharacterBase* heroes[2] = {};
};
extern SHeroTable gHeroes;

// Makes the character hero index (0 or 1): the one it replaces loses its player and camera, the
// player's camera follows the new one, and the count becomes 1. False for a null character or
// an index outside the table, and nothing changes.
bool setHero(CCharacterBase* character, int index);
// Whether a hero in the table stands strictly closer than radius to the point.
bool isHeroNear(const CVector& point, float radius);
