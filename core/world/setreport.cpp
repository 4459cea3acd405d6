/*
 * Logs what the portal visibility pass finds from a chosen eye point, by borrowing the drawing
 * layer's camera for one updateVisibility call and reading the results from the set.
 */
#include "core/world/setreport.h"

#include "core/world/portalset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"

void reportVisibleRooms(CPortalSet* set) {
  if (set->roomCount == 0) return;
  const CBoundingBox3D& first = set->rooms[0]->bounds;
  CVector eye = first.min.add(first.max).scaled(0.5f);
  CVector ahead = set->bounds.min.add(set->bounds.max).scaled(0.5f).subtract(eye);
  ahead.y = 0;
  // When the two middles share x and z, as in a set of one room, no direction is left, so +x
  // stands in.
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
  // Only the camera is put back; the set's visible room list still describes this view afterwards.
  CMini3D::setCameraPosition(&savedPosition);
  CMini3D::setCameraAngles(&savedAngles);
  CMini3D::setPosition(&gZeroVector);
}
