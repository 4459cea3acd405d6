// The developer's collision view of the rooms: the collision geometry in place of the render
// parts, lit from the camera, in view 2 tinted per room.
#pragma once

#include <cstdint>

class CPortalSet;

// 0 normal drawing, 1 collision geometry, 2 collision geometry tinted per room.
extern int32_t gCollisionViewMode;

// Draws the visible rooms' collision parts when the view is on; false (nothing drawn) when off.
bool renderCollisionView(CPortalSet* set);
