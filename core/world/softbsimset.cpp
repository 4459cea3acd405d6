/*
 * Supplies the soft bodies with collision faces from the set and sweeps spheres against faces they
 * already hold. The sweep tests only the list it is given and never walks the set. Gathers share
 * one static buffer, so two must not run at once.
 */
#include "core/world/softbsimset.h"

#include <bit>

#include "core/physics/collisioninfo.h"
#include "core/world/orvexset.h"
#include "engine/softbody/softbsimset.h"

namespace {

static_assert(sizeof(SCollisionTriangle) == sizeof(SSoftBsimFace));

// Query class 9: the soft bodies' own gathers.
constexpr int32_t kSoftBodyQueryClass = 9;
constexpr int kMostFaces = 1000;

SCollisionTriangle gGathered[kMostFaces];

int gatherFaces(const CVector& centre, float radius, COrvexActor* owner, SSoftBsimFace* out, int capacity) {
  if (capacity > kMostFaces) capacity = kMostFaces;
  if (capacity <= 0) return 0;
  CCollisionInfo query;
  query.setFaceGather(centre, radius, gGathered, capacity);
  query.queryClass = kSoftBodyQueryClass;
  if (owner) query.ignoreActor(owner);
  gOrvexSet.collide(&query);
  // The count is capped so the copy never reads or writes past the room asked for.
  int count = query.gatherCount < capacity ? query.gatherCount : capacity;
  for (int i = 0; i < count; i++) {
    computeFaceNormal(&gGathered[i]);
    out[i] = std::bit_cast<SSoftBsimFace>(gGathered[i]);
  }
  return count;
}

bool sweepSphere(const CVector& start, float radius, const CVector& motion, const SSoftBsimFace* faces, int count,
                 const CBoundingBox3D& box, float* fraction, CVector* normal) {
  if (count <= 0) return false;
  CCollisionInfo query;
  query.setMovingSphereWithSlack(start, radius, motion);
  query.stopAtFirstHit = 0;
  // Faces are not tested when the sweep misses the box, so the box must enclose them all. Without
  // a hit, the outputs stay untouched.
  if (query.isOutsideBox(box)) return false;
  bool hit = false;
  for (int i = 0; i < count; i++) {
    SCollisionTriangle t = std::bit_cast<SCollisionTriangle>(faces[i]);
    if (query.testMovingSphereFace(&t)) hit = true;
  }
  if (!hit) return false;
  *fraction = query.hitFraction;
  *normal = query.hitNormal;
  return true;
}

}  // namespace

void linkSoftBodySet() { gSoftBsimSetLinks = {gatherFaces, sweepSphere}; }
