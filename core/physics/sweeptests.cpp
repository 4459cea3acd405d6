// Moving spheres (kind 4) and capsules (kind 6) against triangles, segments and points. The
// segment and point tests take an extra radius, so that they also serve actor capsules and
// spheres.
#include <cmath>

#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"

using namespace vecops;

// True once all three vertices lie on or beyond the same side of the box on one axis. False
// doesn't prove an overlap: a triangle passing just outside a corner can also give it and goes on
// to the exact tests.
bool isTriangleOutsideBounds(const CBoundingBox3D& bounds, const SCollisionTriangle* t) {
  for (int axis = 0; axis < 3; axis++) {
    float lo = (&bounds.min.x)[axis], hi = (&bounds.max.x)[axis];
    float a = t->v[0][axis], b = t->v[1][axis], c = t->v[2][axis];
    if ((a <= lo && b <= lo && c <= lo) || (a >= hi && b >= hi && c >= hi)) return true;
  }
  return false;
}

bool CCollisionInfo::testMovingSphereFace(const SCollisionTriangle* t) {
  float x = dot(displacement, t->normal());
  // Only motion against the normal can hit, and the plane sweep divides by x, so it must be below
  // zero there.
  if (x >= 0.0f || isTriangleOutsideBounds(bounds, t)) return false;
  return sweepSphereOntoPlane(t, x);
}

bool CCollisionInfo::sweepSphereOntoPlane(const SCollisionTriangle* t, float x) {
  CVector n = t->normal();
  float planeDistance = dot(n, t->vertex(0));
  if (dot(n, centre) < planeDistance) return false;  // the centre is behind the plane
  // The share of the move at which the surface touches the plane. A centre 5 above it with radius
  // 1 and x = -8 gives (-5 + 1) / -8 = 0.5; a sphere already overlapping gives a negative share.
  float fraction = (planeDistance - dot(n, centre) + radius) / x;
  // The sphere can't reach an edge or vertex before the plane they lie in, so a late plane contact
  // rules those out too.
  if (fraction >= 1.0f || fraction >= hitFraction) return false;
  if (fraction > backOff) {
    CVector contact = centre + displacement * fraction - n * radius;
    if (isPointInTriangle(t, contact)) {
      recordHit(fraction);
      hitPoint = contact;
      hitNormal = n;
      setHitTriangle(t);
      return true;
    }
  }
  // The plane contact missed the triangle or came no later than the back-off, but the sphere can
  // still catch the rim. The segment and point tests know no triangle, so it is set here.
  bool any = false;
  for (int i = 0; i < 3; i++) any |= sweepSphereAgainstSegment(t->vertex(i), t->vertex((i + 1) % 3), 0.0f);
  for (int i = 0; i < 3; i++) any |= sweepSphereAgainstPoint(t->vertex(i), 0.0f);
  if (any) setHitTriangle(t);
  return any;
}

bool CCollisionInfo::sweepSphereAgainstSegment(const CVector& e0, const CVector& e1, float extra) {
  float r = radius + extra;
  float l = std::sqrt(lengthSquared(e1 - e0));
  if (l <= 0.00001f) return false;
  CVector e = (e1 - e0) * (1.0f / l);
  float s = dot(e, centre - e0);
  // Solves |q + w f| = r across the line. A centre 5 from it moving 10 straight at it with r = 1
  // gives a2 = 100, b2 = -100 and disc = 400, so f = (100 - 20) / 200 = 0.4.
  CVector q = (e0 + e * s) - centre;
  CVector w = e * dot(e, displacement) - displacement;
  float a2 = lengthSquared(w);
  if (!(a2 > 0.0001f)) return false;  // along the line: left to the vertex tests
  float b2 = 2.0f * dot(q, w);
  float disc = b2 * b2 - 4.0f * a2 * (lengthSquared(q) - r * r);
  if (disc < 0.0f) return false;
  float fraction = (-b2 - std::sqrt(disc)) / (2.0f * a2);
  if (!(backOff <= fraction && fraction <= hitFraction && fraction <= 1.0f)) return false;
  CVector moved = centre + displacement * fraction;
  float along = dot(e, moved - e0);
  if (along < 0.0f || along > l) return false;
  CVector m = unit(moved - (e0 + e * along));
  if (!(dot(m, displacement) < 0.0f)) return false;
  recordHit(fraction);
  hitPoint = e0 + e * along + m * extra;
  hitNormal = m;
  return true;
}

bool CCollisionInfo::sweepSphereAgainstPoint(const CVector& p, float extra) {
  float r = radius + extra;
  CVector q = p - centre;
  float s = dot(q, unitDisplacement);
  // The squared radius less the squared distance by which the path misses p. With p 5 ahead and 3
  // aside and r = 5 it is 16, so contact comes after 5 - 4 = 1 unit.
  float disc = s * s + r * r - lengthSquared(q);
  if (disc <= 0.0f) return false;
  float distance = s - std::sqrt(disc);
  float length = displacementLength;
  // With no movement both limits are 0 and no distance passes, so the division below never meets a
  // zero length.
  if (!(backOff * length < distance && distance < hitFraction * length)) return false;
  float fraction = distance / length;
  recordHit(fraction);
  CVector m = unit(centre + displacement * fraction - p);
  hitPoint = p + m * extra;
  hitNormal = m;
  return true;
}

bool CCollisionInfo::testMovingCapsuleFace(const SCollisionTriangle* t) {
  float x = dot(displacement, t->normal());
  if (x >= 0.0f || isTriangleOutsideBounds(bounds, t)) return false;
  int codes[3];
  for (int i = 0; i < 3; i++) {
    CVector v = t->vertex(i);
    codes[i] = getBoxOutcode(&bounds, &v);
  }
  if (codes[0] & codes[1] & codes[2]) return false;
  bool edges = false;
  for (int i = 0; i < 3; i++) {
    int j = (i + 1) % 3;
    // A bit shared by two codes puts both ends beyond the same side of the bounds, so that edge
    // can't cross them.
    if (!(codes[i] & codes[j])) edges |= sweepCapsuleAgainstSegment(t->vertex(i), t->vertex(j), 0.0f);
  }
  bool any = edges;
  if (!edges)
    for (int i = 0; i < 3; i++)
      if (codes[i] == 0) any |= sweepCapsuleAgainstPoint(t->vertex(i), 0.0f);
  // The capsule's ends are swept as spheres by putting each into centre, which is left at capsuleB
  // afterwards.
  centre = capsuleA;
  any |= sweepSphereOntoPlane(t, x);
  centre = capsuleB;
  any |= sweepSphereOntoPlane(t, x);
  if (any) setHitTriangle(t);
  return any;
}

// The capsule axis's first approach to within r of a line or point: the smaller root of
// |q + w t| = r, where q is the offset across the axis and w minus the motion across it; only
// between the back-off and the current hit.
bool CCollisionInfo::capsuleApproach(const CVector& q, const CVector& w, float r, float* fraction) const {
  float a2 = lengthSquared(w);
  if (a2 < 0.000001f) return false;
  float b2 = 2.0f * dot(q, w);
  float disc = b2 * b2 - 4.0f * a2 * (lengthSquared(q) - r * r);
  if (!(disc > 0.0f)) return false;
  *fraction = (-b2 - std::sqrt(disc)) / (2.0f * a2);
  return backOff <= *fraction && *fraction <= hitFraction;
}

// Treats the axis and the segment as endless lines, finds when their distance along c falls to r,
// then rejects the hit if the closest points at that moment lie off either one.
bool CCollisionInfo::sweepCapsuleAgainstSegment(const CVector& p2, const CVector& p3, float extra) {
  float r = capsuleRadius + extra;
  const CVector& a = capsuleAxis;
  CVector e = p2 - p3;
  CVector c = cross(a, e);
  float cc = lengthSquared(c);
  if (cc < 0.000001f) return false;  // parallel
  // The parts along c, which is at right angles to both the axis and the segment.
  CVector q = c * (dot(c, p3 - capsuleA) / cc);
  CVector w = c * (-dot(c, displacement) / cc);
  float fraction;
  if (!capsuleApproach(q, w, r, &fraction)) return false;
  // The closest points of the moved axis line and the segment line.
  CVector start = capsuleA + displacement * fraction;
  CVector r0 = start - p3;
  float aa = dot(a, a), ee = dot(e, e), ae = dot(a, e), ar = dot(a, r0), er = dot(e, r0);
  float denominator = aa * ee - ae * ae;
  if (denominator == 0.0f) return false;
  float u = (ae * er - ee * ar) / denominator;
  float v = (aa * er - ae * ar) / denominator;
  if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) return false;
  CVector axisPoint = start + a * u;
  CVector segmentPoint = p3 + e * v;
  recordHit(fraction);
  CVector m = unit(axisPoint - segmentPoint);
  hitPoint = segmentPoint + m * extra;
  hitNormal = m;
  return true;
}

bool CCollisionInfo::sweepCapsuleAgainstPoint(const CVector& p, float extra) {
  float r = capsuleRadius + extra;
  CVector axis = unit(capsuleAxis);
  CVector w = displacement - axis * dot(axis, displacement);
  // q runs from p to the axis line and w is the motion itself, both the reverse of the segment
  // test, which leaves |q + w t| unchanged.
  CVector q = axis * dot(axis, p - capsuleA) - (p - capsuleA);
  float fraction;
  if (!capsuleApproach(q, w, r, &fraction)) return false;
  CVector start = capsuleA + displacement * fraction;
  float s = dot(p - start, axis);
  if (s < 0.0f || s > std::sqrt(lengthSquared(capsuleAxis))) return false;
  recordHit(fraction);
  CVector m = unit(start + axis * s - p);
  hitPoint = p + m * extra;
  hitNormal = m;
  return true;
}
