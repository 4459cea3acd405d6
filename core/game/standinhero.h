// The stand-in level's demo hero as hero 0, until the characters come: a character at the demo
// hero's place that triggers, spawn triggers and emitters measure, that walks doors open, presses
// switches, asks the lifts it steps into up or down and pushes cloth as one of the set's
// characters; and a report of the props it met at the level's end.
#pragma once

#include "engine/math/vector.h"

// Once a frame with the demo hero's place.
void moveStandInHero(const CVector& position);
// One line per door it saw open, keypad group, lever and spawn trigger of the level.
void reportStandInProps();
