// What the effect code asks of the world: collisions with the set and with its portal geometry,
// the room of a point and whether it is seen, whether a surface a hit reported is gone, and the
// world's current render mode. The set answers by default; a test puts a small fake world in its
// place (gFxWorld) and resetFxWorld gives the set back.
#pragma once

#include <cstdint>

#include "core/physics/collisioninfo.h"
#include "engine/math/vector.h"

struct SFxWorld {
  // COrvexSet::collide: the world set and its actors.
  bool (*collide)(CCollisionInfo* info);
  // CPortalSet::collide: the set's portal geometry only.
  bool (*collidePortals)(CCollisionInfo* info);
  // CPortalSet::findRoomAtPoint: -1 outside every room.
  int (*findRoomAtPoint)(const CVector& point);
  // CPortalSet::isRoomVisible: the room is seen this frame.
  bool (*isRoomVisible)(int room);
  // True when the surface a hit reported is gone: a part of a breakable piece no longer shown,
  // or a room part carrying the hidden flag.
  bool (*isSurfaceHidden)(int room, int breaker, int part);
  // The world's current render mode (2: the pass that leaves marks out).
  int (*renderMode)();
};
extern SFxWorld gFxWorld;
// Every entry back to the set's answer.
void resetFxWorld();

// The part a hit lies on: a room's collision part, or for a breakable piece the piece's own part.
inline int fxHitPart(const CCollisionInfo& hit) { return hit.breakerIndex >= 0 ? hit.subIndex[0] : hit.partIndex; }

inline bool fxCollideWorld(CCollisionInfo* info) { return gFxWorld.collide(info); }
inline bool fxCollidePortals(CCollisionInfo* info) { return gFxWorld.collidePortals(info); }
inline int fxFindRoomAtPoint(const CVector& point) { return gFxWorld.findRoomAtPoint(point); }
inline bool fxIsRoomVisible(int room) { return gFxWorld.isRoomVisible(room); }
inline bool fxIsSurfaceHidden(int room, int breaker, int part) { return gFxWorld.isSurfaceHidden(room, breaker, part); }
inline int fxRenderMode() { return gFxWorld.renderMode(); }
