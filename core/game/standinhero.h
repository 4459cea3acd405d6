// The stand-in hero as the demo's triggers see him, until the characters come: a bare actor kept
// where the demo hero walks, offered to the triggers when the mission has no hero of its own.
#pragma once

#include "engine/math/vector.h"

// Moves the stand-in to the demo hero's place (his feet); the first call offers him to the triggers.
void followStandInHero(const CVector& position);
