// The stand-in level's walk of hero 0, the mission's hero, until the hero steers itself: the demo
// hero's place becomes hero 0's location, which triggers, spawn triggers and emitters measure; the
// walk opens doors, presses switches, asks the lifts it steps into up or down through hero 0's
// lift buttons and pushes cloth as one of the set's characters; and a report of the props it met
// at the level's end.
#pragma once

#include "engine/math/vector.h"

// Once a frame with the demo hero's place; nothing without a mission hero.
void moveStandInHero(const CVector& position);
// One line per door it saw open, keypad group, lever and spawn trigger of the level.
void reportStandInProps();
