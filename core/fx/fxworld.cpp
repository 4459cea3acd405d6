/*
 * Answers the effect code's questions from the two global sets and the view mode. Callers go
 * through gFxWorld, a changeable copy of the constant table kSet.
 */
#include "core/fx/fxworld.h"

#include "core/state/gamecamera.h"
#include "core/world/orvexset.h"

namespace fxworld {

bool collide(CCollisionInfo* info) { return gOrvexSet.collide(info); }
bool collidePortals(CCollisionInfo* info) { return gPortalSet.collide(info); }
int findRoomAtPoint(const CVector& point) { return gPortalSet.findRoomAtPoint(point); }
bool isRoomVisible(int room) { return gPortalSet.isRoomVisible(room); }

bool isSurfaceHidden(int room, int breaker, int part) {
  const CPortalSet& set = gPortalSet;
  // A breaker index of 0 or more decides alone, without a look at the room. Indices out of range
  // count as not hidden.
  if (breaker >= 0) {
    if (breaker >= set.breakerCount) return false;
    const CBreaker& piece = set.breakers[breaker];
    return part >= 0 && part < piece.partCount && !piece.parts[part].present;
  }
  if (room < 0 || room >= set.roomCount || !set.rooms[room]) return false;
  const CRoom& r = *set.rooms[room];
  return part >= 0 && part < r.collisionPartCount && (r.collisionParts[part].flags & kPartHidden) != 0;
}

// The player's view mode picks the set's render pass.
int renderMode() { return getViewMode(); }

// Filled by position, so the order must follow SFxWorld; swapping the two collide entries would
// still compile.
constexpr SFxWorld kSet = {collide, collidePortals, findRoomAtPoint, isRoomVisible, isSurfaceHidden, renderMode};

}  // namespace fxworld

SFxWorld gFxWorld = fxworld::kSet;

void resetFxWorld() { gFxWorld = fxworld::kSet; }
