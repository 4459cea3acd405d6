// The world queries of the effect code, until the set facade answers them: one optional ground
// plane stands in for the set's geometry, with one room (0) that is always visible. Each entry
// names the set operation it stands for, so that it is replaced by a call to it.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class CCollisionInfo;

// COrvexSet::collide: the world set.
bool fxCollideWorld(CCollisionInfo* info);
// CPortalSet::collide: the set's portal geometry.
bool fxCollidePortals(CCollisionInfo* info);
// CPortalSet::findRoomAtPoint: -1 outside every room.
int fxFindRoomAtPoint(const CVector& point);
// The set's per-frame room visibility.
bool fxIsRoomVisible(int room);
// True when the surface a hit reported is gone: a breakable piece no longer shown, or a room
// part carrying the hidden flag (0x10).
bool fxIsSurfaceHidden(int room, int breaker, int part);
// The world's current render mode (2: the pass that leaves marks out).
int fxRenderMode();

// The stand-in's geometry: a plane through the point with the (unit) normal, reporting the
// ground type; off by default.
void fxSetGroundPlane(const CVector& point, const CVector& normal, int groundType);
void fxClearGroundPlane();
// Marks the plane's surface (room 0, part 0) as hidden or shown.
void fxSetGroundHidden(bool hidden);
