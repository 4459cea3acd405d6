// Fire and bleeding on a character's body parts: the burn bones creatures light, the parts the
// hero lights, and the frame step that keeps flames on their bones, burns health and fuel, bleeds
// from stumps and lights the body.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class CCharacter;

// Appends a bone to the character's burn bones; a seventh is fatal.
void addBurnBone(CCharacter* character, int bone);
