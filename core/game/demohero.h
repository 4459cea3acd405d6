// The stand-in level's demo hero, until the characters come: the skinned hero bound by name,
// walking and idling on a fixed schedule through its motion controller, drawn each frame.
#pragma once

#include "engine/math/vector.h"

// False (logged) when the demo data has no hero.
bool bindDemoHero();
void stepDemoHero(int frame);
void drawDemoHero(int frame);
// Where the stand-in hero stands now, in the world.
const CVector& getDemoHeroPosition();
