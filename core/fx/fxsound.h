// The game sounds that effects start: a reference "name @ volume" played at a point through the
// game sound layer, with no actor as its user.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

// The voice's handle, 0 when nothing started.
uint32_t fxPlaySfxAt(const char* reference, const CVector& position);
void fxStopSfx(uint32_t handle);
// The reference of the last call (empty before any), for the tests.
const char* fxLastSfxReference();
