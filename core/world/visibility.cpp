// Room visibility: which rooms a view sees, found by walking from the eye's room through the
// doorways while a screen rectangle narrows; each room and doorway it reaches keeps the rectangle
// and four clip planes for the actor tests of the frame.
#include <algorithm>
#include <cmath>

#include "core/physics/vecops.h"
#include "core/world/portalset.h"
#include "engine/draw/mini3d.h"

namespace {

// Out-codes of a projected point: beyond a side of the view, behind the eye, beyond the far end.
enum : int {
  kOutLeft = 1,
  kOutRight = 2,
  kOutBelow = 4,
  kOutAbove = 8,
  kOutBehind = 16,
  kOutFar = 32,
};

constexpr int32_t kNoNode = -1;

void setRect(float* r, float x0, float y0, float x1, float y1) {
  r[0] = x0;
  r[1] = y0;
  r[2] = x1;
  r[3] = y1;
}

// Every node starts hidden with both rectangles inverted: empty until something widens them.
void resetNode(SPortalNode& n, float x0, float y0, float x1, float y1) {
  n.visibility = 0;
  setRect(n.projected, x1, y1, x0, y0);
  setRect(n.clipRect, x1, y1, x0, y0);
}

}  // namespace

void SPortalNode::computeClipPlanes() {
  using namespace vecops;
  const float corners[4][3] = {{clipRect[0], clipRect[1], 4.0f},
                               {clipRect[2], clipRect[1], 4.0f},
                               {clipRect[0], clipRect[3], 4.0f},
                               {clipRect[2], clipRect[3], 4.0f}};
  CVector world[4];  // A, B, C, D: top left, top right, bottom left, bottom right
  for (int i = 0; i < 4; i++) CMini3D::screenToWorld(corners[i], &world[i]);
  CVector eye;
  CMini3D::getCameraPosition(&eye);
  // Top, right, bottom, left.
  const int pairs[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
  for (int k = 0; k < 4; k++) {
    const CVector& p = world[pairs[k][0]];
    const CVector& q = world[pairs[k][1]];
    clipNormals[k] = unit(cross(p - q, eye - q));
    clipDistances[k] = dot(clipNormals[k], p);
  }
}

bool SPortalNode::isSphereInClipPlanes(const CVector& centre, float radius) const {
  if (visibility != 2) return false;
  for (int k = 0; k < 4; k++)
    if (vecops::dot(clipNormals[k], centre) + radius < clipDistances[k]) return false;
  return true;
}

void CPortalSet::updateVisibility(const CVector* eyeArg) {
  CMini3D::setPosition(&gZeroVector);
  CVector eye;
  if (eyeArg)
    eye = *eyeArg;
  else
    CMini3D::getCameraPosition(&eye);
  cameraRoom = findRoomAtPoint(eye);
  visibleRoomCount = 0;
  float x0, y0, x1, y1;
  CMini3D::getViewport(&x0, &y0, &x1, &y1);

  if (cameraRoom >= 0 && cameraRoom < roomCount && !frustumOnly) {
    for (int r = 0; r < roomCount; r++) resetNode(*rooms[r], x0, y0, x1, y1);
    for (int d = 0; d < doorwayCount; d++) resetNode(doorways[d], x0, y0, x1, y1);
    CRoom* eyeRoom = rooms[cameraRoom];
    eyeRoom->visibility = 1;
    // The loader checked every entry against the set.
    for (int i = 0; i < eyeRoom->visibleCount; i++) {
      uint32_t e = uint32_t(eyeRoom->visibleEntries[i]);
      SPortalNode& n = (e & kDoorwayBit) ? static_cast<SPortalNode&>(doorways[e & ~kDoorwayBit]) : *rooms[e];
      n.visibility = 1;
    }
    walkPortals(cameraRoom, x0, y0, x1, y1, kNoNode);
  } else {
    for (int r = 0; r < roomCount; r++) {
      CRoom* room = rooms[r];
      if (CMini3D::isBoxVisible(&room->bounds.min.x, &room->bounds.max.x)) {
        room->visibility = 2;
        visibleRooms[visibleRoomCount++] = r;
        setRect(room->projected, x0, y0, x1, y1);
        setRect(room->clipRect, x0, y0, x1, y1);
        room->computeClipPlanes();
      } else {
        resetNode(*room, x0, y0, x1, y1);
      }
    }
  }

  // Children come after their parents, so one pass from the end settles every inner node.
  for (int i = bspNodeCount - 1; i >= 0; i--) {
    SBspNode& n = bspNodes[i];
    if (n.room >= 0) {
      n.visible = isRoomVisible(n.room);
      continue;
    }
    auto childVisible = [&](int c) { return c >= 0 && c < bspNodeCount && bspNodes[c].visible; };
    n.visible = childVisible(n.front) || childVisible(n.back);
  }

  frameLightCount = 0;
  for (int v = 0; v < visibleRoomCount; v++) {
    const CRoom* room = rooms[visibleRooms[v]];
    for (int i = 0; i < room->lightCount && frameLightCount < kMaxFrameLights; i++) {
      CPortalLight* light = &lights[room->lights[i]];
      if (!light->enabled) continue;
      bool listed = false;
      for (int k = 0; k < frameLightCount && !listed; k++) listed = frameLights[k] == light;
      if (!listed) frameLights[frameLightCount++] = light;
    }
  }
}

void CPortalSet::walkPortals(int32_t entry, float x0, float y0, float x1, float y1, int32_t from) {
  uint32_t e = uint32_t(entry);
  bool isDoorway = (e & kDoorwayBit) != 0;
  uint32_t index = e & ~kDoorwayBit;
  if (isDoorway ? index >= uint32_t(doorwayCount) : index >= uint32_t(roomCount)) return;
  SPortalNode& n = isDoorway ? static_cast<SPortalNode&>(doorways[index]) : *rooms[index];
  if (n.visibility == 0) return;

  if (n.projected[0] > n.projected[2]) {
    // Each node is projected once a frame: the empty bounds mark it as not yet done.
    float farDistance = CMini3D::isFogEnabled() ? CMini3D::fogEnd : 1e30f;
    int all = ~0, any = 0;
    for (int i = 0; i < n.pointCount; i++) {
      SVertexClip c;
      CMini3D::projectPoint(&n.points[i], &c);
      int code = 0;
      if (c.x < -c.z) code |= kOutLeft;
      if (c.x > c.z) code |= kOutRight;
      if (c.y < -c.z) code |= kOutBelow;
      if (c.y > c.z) code |= kOutAbove;
      if (c.z <= 0) {
        code |= kOutBehind;
      } else {
        float sx = c.x / c.z * CMini3D::halfWidth + CMini3D::centreX;
        float sy = c.y / c.z * CMini3D::minusHalfHeight + CMini3D::centreY;
        if (sx < n.projected[0]) n.projected[0] = sx;
        if (sy < n.projected[1]) n.projected[1] = sy;
        if (sx > n.projected[2]) n.projected[2] = sx;
        if (sy > n.projected[3]) n.projected[3] = sy;
        if (c.z > farDistance) code |= kOutFar;
      }
      all &= code;
      any |= code;
    }
    if (all != 0) {
      n.visibility = 0;
      return;
    }
    // A point beyond a side (or behind the eye, which sets every side) opens that edge.
    if (any & kOutLeft) n.projected[0] = x0;
    if (any & kOutRight) n.projected[2] = x1;
    if (any & kOutAbove) n.projected[1] = y0;
    if (any & kOutBelow) n.projected[3] = y1;
  }

  float r[4] = {std::max(x0, n.projected[0]), std::max(y0, n.projected[1]), std::min(x1, n.projected[2]),
                std::min(y1, n.projected[3])};
  // Walking on only when the rectangle grew is what ends the walk.
  bool grew = false;
  for (int k = 0; k < 2; k++)
    if (r[k] < n.clipRect[k]) {
      n.clipRect[k] = r[k];
      grew = true;
    }
  for (int k = 2; k < 4; k++)
    if (r[k] > n.clipRect[k]) {
      n.clipRect[k] = r[k];
      grew = true;
    }
  if (!grew) return;
  if (n.visibility != 2) {
    n.visibility = 2;
    if (!isDoorway) visibleRooms[visibleRoomCount++] = int32_t(index);
  }
  n.computeClipPlanes();
  float next[4] = {x0, y0, x1, y1};
  if (isDoorway) setRect(next, n.clipRect[0], n.clipRect[1], n.clipRect[2], n.clipRect[3]);
  for (int i = 0; i < n.neighbourCount; i++)
    if (n.neighbours[i] != from) walkPortals(n.neighbours[i], next[0], next[1], next[2], next[3], entry);
}

bool CPortalSet::isRoomVisible(int room) const {
  return room >= 0 && room < roomCount && rooms[room]->visibility == 2;
}

bool CPortalSet::isRoomInNeighbourList(int from, int to) const {
  if (from < 0 || from >= roomCount) return false;
  const CRoom* room = rooms[from];
  for (int i = 0; i < room->neighbourRoomCount; i++)
    if (room->neighbourRooms[i] == to) return true;
  return false;
}

const char* CPortalSet::getCurrentRoomName() const {
  if (cameraRoom < 0 || cameraRoom >= roomCount) return "(Outside all rooms)";
  return rooms[cameraRoom]->name;
}
