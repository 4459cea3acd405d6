/*
 * Defines the one hero table that level play checks after each mission load.
 */
#include "core/game/heroes.h"

SHeroTable gHeroes;
