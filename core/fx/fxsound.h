// The game sounds that effects start, until the game sound layer places sounds itself: a
// reference "name @ volume" played at a point.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

uint32_t fxPlaySfxAt(const char* reference, const CVector& position);
void fxStopSfx(uint32_t handle);
// The reference of the last call (empty before any), for the tests.
const char* fxLastSfxReference();
