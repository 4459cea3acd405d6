/*
 * Reads a light from the set's stream and derives the matrix that takes world points into the
 * light's own space. The two room tests scan short lists. The derived matrix follows position,
 * orientation and zoom only when asked: a new orientation needs matrix.fromEuler first, then
 * updateTransform.
 */
#include <cmath>
#include <cstring>

#include "core/world/bstread.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"

namespace {
constexpr const char* kWho = "CPortalLight::loadBinary";
constexpr float kDefaultRange = 128.0f;
}

CPortalLight::CPortalLight() {
  matrix.identity();
  updateTransform();
}

void CPortalLight::loadBinary(CInStream* s, const char* source) {
  bstRead(s, name, 32, kWho, source, "name");
  // Ended at once, because the messages below print the name as text.
  name[31] = '\0';
  bstRead(s, &position, 12, kWho, source, "position");
  bstRead(s, &orientation, 12, kWho, source, "orientation");
  zoom = bstReadFloat(s, kWho, source, "zoom");
  omni = bstReadInt32(s, kWho, source, "omni flag");
  noShadow = bstReadInt32(s, kWho, source, "no-shadow flag");
  colour = bstReadInt32(s, kWho, source, "colour");
  range = bstReadFloat(s, kWho, source, "range");
  // A range that is no finite number would make every weight and every lit colour none either.
  if (!std::isfinite(range)) {
    debugPrintf("%s: range of light %s cannot take \"%g\": %g is used\n", source, name, double(range),
                double(kDefaultRange));
    range = kDefaultRange;
  }
  lightsPoints = bstReadInt32(s, kWho, source, "lights-points flag");
  unused = bstReadInt32(s, kWho, source, "unused");
  projectorMode = bstReadInt32(s, kWho, source, "projector mode");
  intensity = bstReadFloat(s, kWho, source, "intensity");
  roomCount = bstReadInt32(s, kWho, source, "room count");
  // Tested before the read, which fills a fixed array of 64 rooms.
  if (roomCount < 0 || roomCount > kMaxLightRooms)
    FATAL("%s - %s: light %s: room count %d outside 0..%d", kWho, source, name, roomCount, kMaxLightRooms);
  bstRead(s, rooms, roomCount * 4, kWho, source, "rooms");
  matrix.fromEuler(orientation);
  updateTransform();
}

// Each light axis is a column of matrix, with x and y stretched by zoom / 18: the default zoom of
// 28 gives about 1.56. Points multiply as rows from the left, so the shift sits in elements 12 to
// 14 and takes the light's own position to zero.
void CPortalLight::updateTransform() {
  float sc = zoom / 18.0f;
  CVector c[3];
  for (int k = 0; k < 3; k++) c[k] = CVector(matrix.m[0][k], matrix.m[1][k], matrix.m[2][k]);
  float scale[3] = {sc, sc, 1.0f};
  for (int row = 0; row < 3; row++)
    for (int k = 0; k < 3; k++) lightSpace[row * 4 + k] = scale[k] * (&c[k].x)[row];
  for (int k = 0; k < 3; k++) {
    lightSpace[k * 4 + 3] = 0;
    lightSpace[12 + k] = -scale[k] * (position.x * c[k].x + position.y * c[k].y + position.z * c[k].z);
  }
  lightSpace[15] = 1;
}

bool CPortalLight::reachesRoom(int room) const {
  for (int i = 0; i < roomCount; i++)
    if (rooms[i] == room) return true;
  return false;
}

bool CPortalSet::isPointInActiveRoom(const CVector& point) const {
  int room = findRoomAtPoint(point);
  if (room < 0) return false;
  for (int i = 0; i < activeRoomCount; i++)
    if (activeRooms[i] == room) return true;
  return false;
}
