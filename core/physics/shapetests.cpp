// Early rejection of whole boxes and spheres, and the simple shapes (box, sphere, capsule) with
// which actors that are not made of triangles answer queries in their own frame.
#include <algorithm>
#include <cmath>

#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "engine/model/model.h"

using namespace vecops;

namespace {

// A quadratic clip splits at most one interval, because the intervals are disjoint and only one of
// them can hold both roots.
constexpr int kMaxIntervals = 8;  // one to start with and at most one more for each of six clips
// The clips keep only values above zero, so an arc running exactly in the plane of a flat box
// would start from 0 and be rejected; widened by this slack it starts from 0.01.
constexpr float kArcSlack = 0.01f;

}  // namespace

// Cuts the list in place to lo..hi and returns how many intervals remain. The list must be sorted
// by start, because the loop stops at the first interval starting at hi or later and drops the
// rest: {0,1} {2,5} {7,8} cut to 0.5..3 leaves {0.5,1} {2,3}.
int clipIntervalsToRange(int count, SInterval* list, float lo, float hi) {
  int i = 0;
  while (i < count && list[i].start < hi) {
    if (list[i].end <= lo) {
      std::copy(list + i + 1, list + count, list + i);
      count--;
      continue;
    }
    list[i].start = std::fmax(list[i].start, lo);
    list[i].end = std::fmin(list[i].end, hi);
    i++;
  }
  return i;
}

// Keeps the parts where c0 + c1 t + c2 t^2 / 2 is above zero. The half lets a position, velocity
// and acceleration be passed as they are. With 1.5, -2 and 1 the roots are 1 and 3, so the
// interval 0..4 becomes 0..1 and 3..4.
int clipIntervalsByQuadratic(int count, SInterval* list, float c0, float c1, float c2) {
  if (c2 != 0.0f) {
    float disc = c1 * c1 - 2.0f * c2 * c0;
    // Without two separate roots the sign does not change, so the value at t = 0 decides for the
    // whole list.
    if (disc <= 0.0f) return c0 <= 0.0f ? 0 : count;
    float root = std::sqrt(disc);
    float r1 = (-c1 - root) / c2, r2 = (root - c1) / c2;
    if (r1 > r2) std::swap(r1, r2);
    if (c2 < 0.0f) return clipIntervalsToRange(count, list, r1, r2);
    // Outside (r1, r2): an interval that holds both roots becomes two.
    SInterval kept[2 * kMaxIntervals];
    int n = 0;
    for (int i = 0; i < count && n + 2 <= 2 * kMaxIntervals; i++) {
      if (list[i].start < r1) kept[n++] = SInterval{list[i].start, std::fmin(list[i].end, r1)};
      if (list[i].end > r2) kept[n++] = SInterval{std::fmax(list[i].start, r2), list[i].end};
    }
    std::copy(kept, kept + n, list);
    return n;
  }
  if (c1 == 0.0f) return c0 <= 0.0f ? 0 : count;
  float root = -c0 / c1;
  // The linear cases rely on t not being negative: a value at or below zero that does not rise
  // stays there, and a positive one that does not fall is kept whole.
  if (c0 <= 0.0f) return c1 <= 0.0f ? 0 : clipIntervalsToRange(count, list, root, 1e30f);
  return c1 >= 0.0f ? count : clipIntervalsToRange(count, list, -1e30f, root);
}

bool CCollisionInfo::isOutsideSphere(const CVector& p, float r) const {
  switch (kind) {
    case kSegment: {
      CVector toCentre = p - segmentStart;
      float c = r * r - lengthSquared(toCentre);
      if (c > 0.0f) return false;  // the start is inside
      float h = dot(toCentre, segmentDirection);
      if (h < 0.0f) return true;
      // c2 is the square of half the chord cut through the sphere, so the entry lies at h -
      // sqrt(c2). The last test compares it with the nearest hit at g without a root: a centre 10
      // ahead with r 2 and g 7 gives 4 < 9, as the entry at 8 is too far.
      float c2 = c + h * h;
      if (c2 < 0.0f) return true;  // the line passes beside
      float g = segmentLength * hitFraction;
      if (h <= g) return false;
      return c2 < (h - g) * (h - g);
    }
    case kSphere:
    case kFaceGather: {
      float reach = r + radius;
      return reach * reach < lengthSquared(p - centre);
    }
    case kMovingSphere: {
      CVector toCentre = p - centre;
      float h = dot(toCentre, unitDisplacement);
      // Growing the sphere by the moving radius reduces the sweep to a line against one sphere,
      // entered at h - root and left at h + root.
      float reach = r + radius;
      float disc = h * h + reach * reach - lengthSquared(toCentre);
      if (disc < 0.0f) return true;
      float root = std::sqrt(disc);
      return h - root > displacementLength || h + root < 0.0f;
    }
    case kParabola: {
      // isOutsideBox does not hand this kind back, so the two functions cannot call each other
      // endlessly.
      CBoundingBox3D box{p - CVector(r, r, r), p + CVector(r, r, r)};
      return isOutsideBox(box);
    }
    case kSweptPolyhedron:
    case kMovingCapsule:
    case kPolyhedron:
      return !boxTouchesSphere(&bounds, &p, r);
    default:
      return true;
  }
}

bool CCollisionInfo::isOutsideBox(const CBoundingBox3D& box) const {
  switch (kind) {
    case kSegment:
      return intersectSegmentWithBox(&box, &segmentStart, &segmentDelta, nullptr) > 1.0f;
    case kSphere:
    case kFaceGather:
      return !boxTouchesSphere(&box, &centre, radius);
    case kMovingSphere: {
      // The sphere around the box is tested in its place, so a box that is in fact missed near its
      // corners may still get through to the exact tests.
      CVector middle = (box.min + box.max) * 0.5f;
      return isOutsideSphere(middle, getBoxRadius(&box));
    }
    case kParabola: {
      if (!boxesOverlap(&box, &bounds)) return true;
      // The times when the arc may be inside the box, up to the nearest hit so far. Each axis
      // clips them against its low and then its high side; when none are left, no moment lies
      // within all three ranges.
      SInterval intervals[kMaxIntervals] = {{0.0f, hitFraction}};
      int count = 1;
      for (int axis = 0; axis < 3 && count > 0; axis++) {
        float p = (&pathPosition.x)[axis], v = (&pathVelocity.x)[axis], a = (&pathAcceleration.x)[axis];
        float lo = (&box.min.x)[axis] - kArcSlack, hi = (&box.max.x)[axis] + kArcSlack;
        count = clipIntervalsByQuadratic(count, intervals, p - lo, v, a);
        if (count > 0) count = clipIntervalsByQuadratic(count, intervals, hi - p, -v, -a);
      }
      return count == 0;
    }
    case kSweptPolyhedron:
    case kMovingCapsule:
    case kPolyhedron:
      return !boxesOverlap(&box, &bounds);
    default:
      return true;
  }
}

bool CCollisionInfo::testBox(const CBoundingBox3D* box) {
  if (kind == kSegment) {
    CVector normal;
    float t = intersectSegmentWithBox(box, &segmentStart, &segmentDelta, &normal);
    if (t >= hitFraction || t < 0.0f || t > 1.0f) return false;
    recordHit(t);
    hitNormal = normal;
    return true;
  }
  if (kind == kSphere) {
    CVector k;
    clampPointToBox(box, &k, &centre);
    float d2 = lengthSquared(k - centre);
    if (d2 > radiusSquared) return false;
    float d = std::sqrt(d2);
    // For a resting sphere the distance as a share of the radius competes with hitFraction: a
    // point 3 away with radius 4 gives 0.75.
    float value = radius > 0.0f ? d / radius : d;
    if (value >= hitFraction) return false;
    recordHit(value);
    hitPoint = k;
    return true;
  }
  if (isOutsideBox(*box)) return false;
  static const int kCorners[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                      {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
  CVector corners[8];
  for (int i = 0; i < 8; i++) getBoxCorner(box, &corners[i], i);
  bool any = false;
  // All twelve triangles run even after a hit, since a later one may be nearer.
  for (const auto& f : kCorners) any |= testTriangle(corners[f[0]], corners[f[1]], corners[f[2]]);
  return any;
}

bool CCollisionInfo::testSphere(const CVector& p, float r) {
  switch (kind) {
    case kSegment: {
      CVector toCentre = p - segmentStart;
      float c = r * r - lengthSquared(toCentre);
      if (c > 0.0f) {
        // Starting inside is a hit at once, whatever was found before.
        recordHit(0.0f);
        hitPoint = segmentStart;
        hitNormal = -segmentDirection;
        return true;
      }
      float h = dot(toCentre, segmentDirection);
      if (h < 0.0f) return false;
      float c2 = c + h * h;
      if (c2 < 0.0f) return false;
      float distance = h - std::sqrt(c2);
      if (distance < 0.0f || segmentLength <= 0.0f) return false;
      float t = distance / segmentLength;
      if (t > hitFraction) return false;
      recordHit(t);
      hitNormal = unit(hitPoint - p);
      return true;
    }
    case kMovingSphere:
      return sweepSphereAgainstPoint(p, r);
    case kMovingCapsule: {
      if (isOutsideSphere(p, r)) return false;
      // centre is the sphere sweep's input, so it is moved to each end of the capsule in turn; it
      // stays at capsuleB afterwards.
      centre = capsuleA;
      bool any = sweepSphereAgainstPoint(p, r);
      centre = capsuleB;
      any |= sweepSphereAgainstPoint(p, r);
      any |= sweepCapsuleAgainstPoint(p, r);
      return any;
    }
    default:
      return false;
  }
}

bool CCollisionInfo::testCapsule(const CVector& p0, const CVector& p1, float r) {
  CBoundingBox3D box;
  setBoxFromPoints(&box, 1, &p0);
  extendBoxByPoint(&box, &p1);
  box.min = box.min - CVector(r, r, r);
  box.max = box.max + CVector(r, r, r);
  if (isOutsideBox(box)) return false;
  bool any = testSphere(p0, r);
  any |= testSphere(p1, r);
  if (kind == kMovingSphere) {
    any |= sweepSphereAgainstSegment(p0, p1, r);
  } else if (kind == kMovingCapsule) {
    // Set afresh, because testSphere may have left centre at capsuleB.
    centre = capsuleA;
    any |= sweepSphereAgainstSegment(p0, p1, r);
    centre = capsuleB;
    any |= sweepSphereAgainstSegment(p0, p1, r);
    any |= sweepCapsuleAgainstSegment(p0, p1, r);
  }
  return any;
}

// The model's box is tested as any solid box and a hit is recorded, so that actors shaped by
// their model's bounds can be hit at all.
bool CCollisionInfo::testModelBounds(const CModel* model) { return testBox(&model->box); }
