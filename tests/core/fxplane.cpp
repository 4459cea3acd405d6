/*
 * Answers the effects' world queries from one global plane record. The public functions change
 * that record and then install the function table, so collision and hidden-surface queries read
 * the same state. A collision is tested against a large finite square of two triangles centred on
 * the plane's point.
 */
#include "fxplane.h"

#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"

namespace {

constexpr float kPlaneExtent = 20000.0f;

struct SGroundPlane {
  bool on = false;
  bool hidden = false;
  CVector point{0, 0, 0};
  CVector normal{0, 1, 0};
  int groundType = 0;
};
SGroundPlane gPlane;

bool collidePlane(CCollisionInfo* info) {
  if (!gPlane.on || gPlane.hidden) return false;  // a hidden part no longer blocks
  CVector n = gPlane.normal;
  CVector t;
  // t and b span the plane; with the signs passed to corner() they give a square 40000 units on a
  // side.
  perpendicularVector(t, n);
  t.normalize();
  CVector b = vecops::cross(n, t);
  auto corner = [&](float s, float u) {
    return CVector(gPlane.point.x + (t.x * s + b.x * u) * kPlaneExtent,
                   gPlane.point.y + (t.y * s + b.y * u) * kPlaneExtent,
                   gPlane.point.z + (t.z * s + b.z * u) * kPlaneExtent);
  };
  CVector c[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
  // Wound so that the face normal is the plane's.
  SCollisionTriangle probe{{{c[0].x, c[0].y, c[0].z, 0}, {c[1].x, c[1].y, c[1].z, 0}, {c[2].x, c[2].y, c[2].z, 0}}};
  computeFaceNormal(&probe);
  const CVector pn = probe.normal();
  // One flip serves both triangles, since they run round the square in the same direction.
  const bool flip = pn.x * n.x + pn.y * n.y + pn.z * n.z < 0.0f;
  bool hit = flip ? info->testTriangle(c[2], c[1], c[0]) : info->testTriangle(c[0], c[1], c[2]);
  // The second half is tested even after a hit on the first, unless the caller stops at the first
  // hit.
  if (!(hit && info->stopAtFirstHit))
    hit |= flip ? info->testTriangle(c[0], c[3], c[2]) : info->testTriangle(c[2], c[3], c[0]);
  if (hit) {
    info->groundType = gPlane.groundType;
    info->roomIndex = 0;
    info->breakerIndex = -1;
    info->partIndex = 0;
  }
  return hit;
}

int roomZero(const CVector&) { return 0; }
bool isSeen(int room) { return room >= 0; }
bool isHidden(int room, int, int part) { return gPlane.hidden && room == 0 && part == 0; }
int modeZero() { return 0; }

void install() { gFxWorld = {collidePlane, collidePlane, roomZero, isSeen, isHidden, modeZero}; }

}  // namespace

void fxSetGroundPlane(const CVector& point, const CVector& normal, int groundType) {
  gPlane.on = true;
  gPlane.hidden = false;
  gPlane.point = point;
  gPlane.normal = normal;
  gPlane.groundType = groundType;
  install();
}

void fxClearGroundPlane() {
  // This resets the point, normal and hidden flag too; the installed collision entries then report
  // no hit.
  gPlane = SGroundPlane{};
  install();
}

void fxSetGroundHidden(bool hidden) {
  gPlane.hidden = hidden;
  install();
}
