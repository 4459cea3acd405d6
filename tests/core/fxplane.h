// A fake world for the effect tests: one optional ground plane with one room (0) that is always
// seen. Each call puts the fake in the effects' world table; the per-test reset gives the set back.
#pragma once

#include "core/fx/fxworld.h"
#include "engine/math/vector.h"

// A plane through the point with the (unit) normal, reporting the ground type.
void fxSetGroundPlane(const CVector& point, const CVector& normal, int groundType);
// The fake world with no ground at all.
void fxClearGroundPlane();
// Marks the plane's surface (room 0, part 0) as hidden or shown.
void fxSetGroundHidden(bool hidden);
