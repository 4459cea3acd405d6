/*
 * Draws the collision triangles of the visible rooms through one shared batch. renderCollisionView
 * picks the rooms and, in mode 2, their tint; drawRoom unpacks each part it shows, and addFace
 * copies the triangles into the batch, which is submitted when full and at the end of each room.
 */
#include "core/world/collisionview.h"

#include "core/physics/collisioninfo.h"
#include "core/world/portalset.h"
#include "engine/draw/mini3d.h"

int32_t gCollisionViewMode = 0;

namespace {

constexpr int kBatchTriangles = 256;

SVertex gBatch[kBatchTriangles * 3];
uint16_t gBatchIndices[kBatchTriangles * 3];
int gBatchCount = 0;

void flushBatch() {
  if (gBatchCount == 0) return;
  CMini3D::polyList(gBatch, gBatchCount * 3, gBatchIndices, gBatchCount);
  gBatchCount = 0;
}

// The three corners share the face normal, so the triangle is shaded flat.
void addFace(const SCollisionTriangle& face) {
  if (gBatchCount == kBatchTriangles) flushBatch();
  const CVector n = face.normal();
  for (int k = 0; k < 3; k++) {
    const int at = gBatchCount * 3 + k;
    gBatch[at] = SVertex{face.v[k][0], face.v[k][1], face.v[k][2], n.x, n.y, n.z, 0.5f, 0.5f};
    gBatchIndices[at] = uint16_t(at);
  }
  gBatchCount++;
}

void drawRoom(CRoom* room) {
  for (int p = 0; p < room->collisionPartCount; p++) {
    CRoom::CCollisionPart& part = room->collisionParts[p];
    if ((part.flags & kPartHidden) || part.triangleCount <= 0) continue;
    // Faces are copied out before the next part is unpacked, since that may wrap the cache and
    // overwrite them.
    part.unpack(room->origin);
    for (int t = 0; t < part.triangleCount; t++) addFace(part.cachedFaces[t]);
  }
  // Submits the rest while this room's light colour is still set.
  flushBatch();
}

}  // namespace

bool renderCollisionView(CPortalSet* set) {
  if (gCollisionViewMode == 0) return false;
  for (int v = 0; v < set->visibleRoomCount; v++) {
    const int r = set->visibleRooms[v];
    CRoom* room = r >= 0 && r < set->roomCount ? set->rooms[r] : nullptr;
    if (!room) continue;
    if (gCollisionViewMode != 2) {
      drawRoom(room);
      continue;
    }
    const float saved[3] = {CMini3D::lightRed[0], CMini3D::lightGreen[0], CMini3D::lightBlue[0]};
    // The remainders keep each channel below 128/255. Room 3 gives 105, 52 and 19 over 255.
    CMini3D::setLightColour(float((35 * r) % 128) / 255.0f, float((45 * r + 173) % 128) / 255.0f,
                            float((55 * r + 238) % 128) / 255.0f, 0);
    drawRoom(room);
    CMini3D::setLightColour(saved[0], saved[1], saved[2], 0);
  }
  return true;
}
