#include "core/world/setreport.h"

#include "core/state/damage.h"
#include "core/physics/collisioninfo.h"
#include "core/world/groundtypes.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"

void reportSet(CPortalSet* loaded) {
  CPortalSet& set = *loaded;
  if (set.roomCount == 0) return;
  debugPrintf("Room table: %d rooms, %d doorways, %d lights, %d breakers\n", set.roomCount, set.doorwayCount,
              set.lightCount, set.breakerCount);
  for (int r = 0; r < set.roomCount; r++) {
    const CRoom* room = set.rooms[r];
    debugPrintf("  room %d %s: %d render parts, %d collision parts, %d doorways%s\n", r, room->name,
                room->renderPartCount, room->collisionPartCount, room->adjacentDoorwayCount,
                room->open ? ", open" : "");
  }
  for (int r = 0; r < set.roomCount; r++) {
    const CBoundingBox3D& b = set.rooms[r]->bounds;
    CVector top((b.min.x + b.max.x) * 0.5f, b.max.y - 0.5f, (b.min.z + b.max.z) * 0.5f);
    CCollisionInfo q;
    q.setSegment(top, CVector(top.x, b.min.y - 1, top.z));
    if (set.collide(&q))
      debugPrintf("  room %s: floor at %.2f, ground %s\n", set.rooms[r]->name, q.hitPoint.y,
                  getGroundTypeName(q.groundType));
    else
      debugPrintf("  room %s: no floor under its centre\n", set.rooms[r]->name);
  }
  reportVisibleRooms(&set);
  set.resetRoomDistances();
  set.computeRoomDistances(CVector(set.rooms[0]->origin.x + 1, 1, set.rooms[0]->origin.z + 1));
  for (int r = 0; r < set.roomCount; r++)
    debugPrintf("  room %s: distance %.1f\n", set.rooms[r]->name, set.rooms[r]->travelDistance);
  char summary[96];
  set.getMemorySummary(summary);
  debugPrintf("%s\n", summary);
  set.printRoomStats(&gDebugStream);
  if (set.breakerCount > 0) {
    CBreaker& breaker = set.breakers[0];
    SDamage damage{};
    damage.amount = breaker.strength * 0.6f;
    for (int hit = 0; hit < 3; hit++) {
      breaker.addDamage(&damage);
      debugPrintf("  breaker %s: damage %.1f, stage %d%s\n", breaker.name, breaker.damage, breaker.stage,
                  breaker.broken ? ", broken" : "");
    }
    set.resetParts();
  }
}

void reportVisibleRooms(CPortalSet* set) {
  if (set->roomCount == 0) return;
  const CBoundingBox3D& first = set->rooms[0]->bounds;
  CVector eye = first.min.add(first.max).scaled(0.5f);
  CVector ahead = set->bounds.min.add(set->bounds.max).scaled(0.5f).subtract(eye);
  ahead.y = 0;
  if (ahead.x == 0 && ahead.z == 0) ahead.x = 1;
  CEulerAngles look;
  vectorToEuler(look, ahead);
  CVector savedPosition;
  CEulerAngles savedAngles;
  CMini3D::getCameraPosition(&savedPosition);
  CMini3D::getCameraAngles(&savedAngles);
  CMini3D::setCameraPosition(&eye);
  CMini3D::setCameraAngles(&look);
  set->updateVisibility(nullptr);
  debugPrintf("Visible from %s at (%.1f, %.1f, %.1f), heading %.2f: %d rooms, %d lights\n", set->getCurrentRoomName(),
              eye.x, eye.y, eye.z, look.heading, set->visibleRoomCount, set->frameLightCount);
  for (int i = 0; i < set->visibleRoomCount; i++) {
    const CRoom* room = set->rooms[set->visibleRooms[i]];
    debugPrintf("  visible room %s: clip %.0f %.0f %.0f %.0f\n", room->name, room->clipRect[0], room->clipRect[1],
                room->clipRect[2], room->clipRect[3]);
  }
  CMini3D::setCameraPosition(&savedPosition);
  CMini3D::setCameraAngles(&savedAngles);
  CMini3D::setPosition(&gZeroVector);
}
