#include "core/state/heroes.h"

SHeroTable gHeroes;
