// The hero table: up to two heroes; entry 0 is the first hero.
#pragma once

#include <cstdint>

class CCharacter;

struct SHeroTable {
  int32_t count = 0;
  CCharacter* heroes[2] = {};
};
extern SHeroTable gHeroes;
