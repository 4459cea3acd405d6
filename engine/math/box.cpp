/*
 * Treats a box as two corners whose coordinates are indexed as arrays of three floats, so one loop
 * can handle the axes alike. setBoxEmpty, setBoxHalfSize and setBoxFromPoints give a starting box,
 * the extend functions widen it, and the tests and queries read it without changing it. No state
 * is kept between calls.
 */
#include "engine/math/box.h"

#include <cmath>

namespace {

// Indexing from x to z needs the three floats of CVector to lie side by side in that order.
float* lo(CBoundingBox3D* b) { return &b->min.x; }
float* hi(CBoundingBox3D* b) { return &b->max.x; }
const float* lo(const CBoundingBox3D* b) { return &b->min.x; }
const float* hi(const CBoundingBox3D* b) { return &b->max.x; }
const float* axes(const CVector* v) { return &v->x; }

}  // namespace

// The corners are inverted so that the first point added replaces both: x = 5 is below 1e37 and
// above -1e37, so min.x and max.x both become 5.
CBoundingBox3D* setBoxEmpty(CBoundingBox3D* box) {
  box->min = CVector(kBoxEmptyValue, kBoxEmptyValue, kBoxEmptyValue);
  box->max = CVector(-kBoxEmptyValue, -kBoxEmptyValue, -kBoxEmptyValue);
  return box;
}

void setBoxHalfSize(CBoundingBox3D* box, float a) {
  box->min = CVector(-a, -a, -a);
  box->max = CVector(a, a, a);
}

void setBoxFromPoints(CBoundingBox3D* box, int count, const CVector* points) {
  // The first point is read before any test of count, so the array must hold at least one.
  box->min = box->max = points[0];
  for (int i = 1; i < count; i++) extendBoxByPoint(box, &points[i]);
}

void extendBoxByPoint(CBoundingBox3D* box, const CVector* point) {
  const float* p = axes(point);
  for (int i = 0; i < 3; i++) {
    if (p[i] < lo(box)[i]) lo(box)[i] = p[i];
    // No else joins the two tests, because on an empty box one point has to move both corners.
    if (p[i] > hi(box)[i]) hi(box)[i] = p[i];
  }
}

void extendBoxByBox(CBoundingBox3D* box, const CBoundingBox3D* other) {
  for (int i = 0; i < 3; i++) {
    if (lo(other)[i] < lo(box)[i]) lo(box)[i] = lo(other)[i];
    if (hi(other)[i] > hi(box)[i]) hi(box)[i] = hi(other)[i];
  }
}

// An empty box comes out of this as a huge one, -1e37 to 1e37 on each axis.
void sortBoxCorners(CBoundingBox3D* box) {
  for (int i = 0; i < 3; i++)
    if (lo(box)[i] > hi(box)[i]) {
      float t = lo(box)[i];
      lo(box)[i] = hi(box)[i];
      hi(box)[i] = t;
    }
}

CVector* getBoxCorner(const CBoundingBox3D* box, CVector* out, int corner) {
  out->x = corner & 1 ? box->max.x : box->min.x;
  out->y = corner & 2 ? box->max.y : box->min.y;
  out->z = corner & 4 ? box->max.z : box->min.z;
  return out;
}

CVector* clampPointToBox(const CBoundingBox3D* box, CVector* out, const CVector* point) {
  *out = *point;
  float* o = &out->x;
  for (int i = 0; i < 3; i++) {
    if (o[i] < lo(box)[i]) o[i] = lo(box)[i];
    if (o[i] > hi(box)[i]) o[i] = hi(box)[i];
  }
  return out;
}

bool isBoxEmpty(const CBoundingBox3D* box) {
  return box->min.x > box->max.x || box->min.y > box->max.y || box->min.z > box->max.z;
}

bool boxesOverlap(const CBoundingBox3D* a, const CBoundingBox3D* b) {
  for (int i = 0; i < 3; i++)
    if (!(lo(a)[i] <= hi(b)[i] && hi(a)[i] >= lo(b)[i])) return false;
  return true;
}

bool boxTouchesSphere(const CBoundingBox3D* box, const CVector* centre, float radius) {
  CVector k;
  // The clamped point is the box point nearest to the centre; for a centre inside it is the centre
  // itself, at distance 0.
  clampPointToBox(box, &k, centre);
  return centre->distanceSquared(k) <= radius * radius;
}

// Each axis owns two bits, so z above max gives 2 << 4 = 0x20. Zero means the point is inside or
// on a face.
int getBoxOutcode(const CBoundingBox3D* box, const CVector* point) {
  const float* p = axes(point);
  int code = 0;
  for (int i = 0; i < 3; i++) {
    if (p[i] < lo(box)[i])
      code |= 1 << (2 * i);
    else if (p[i] > hi(box)[i])
      code |= 2 << (2 * i);
  }
  return code;
}

float getBoxRadius(const CBoundingBox3D* box) { return 0.5f * box->max.subtract(box->min).length(); }

// Takes the larger magnitude per axis, giving the corner farthest from the origin: x from -3 to 2,
// y from 0 to 4 and z flat at 0 give (3, 4, 0) and distance 5.
float getBoxMaxCornerDistance(const CBoundingBox3D* box) {
  CVector far;
  float* f = &far.x;
  for (int i = 0; i < 3; i++) f[i] = std::fmax(std::fabs(lo(box)[i]), std::fabs(hi(box)[i]));
  return far.length();
}

void transformBox(CBoundingBox3D* out, const CBoundingBox3D* box, const CXform* transform) {
  for (int r = 0; r < 3; r++) {
    float mn = transform->m[r][3];
    float mx = mn;
    for (int c = 0; c < 3; c++) {
      float m = transform->m[r][c];
      // A negative factor swaps which end gives the minimum. With m = -2, a range of 1 to 3 and
      // translation 10, the result runs from 10 - 6 = 4 to 10 - 2 = 8.
      if (m > 0.0f) {
        mn += m * lo(box)[c];
        mx += m * hi(box)[c];
      } else {
        mn += m * hi(box)[c];
        mx += m * lo(box)[c];
      }
    }
    lo(out)[r] = mn;
    hi(out)[r] = mx;
  }
}

float intersectSegmentWithBox(const CBoundingBox3D* box, const CVector* start, const CVector* delta,
                              CVector* normal) {
  const float* s = axes(start);
  const float* d = axes(delta);
  float t[3];
  float candidate[3] = {0, 0, 0};
  bool outside = false;
  for (int i = 0; i < 3; i++) {
    if (s[i] < lo(box)[i]) {
      float e = lo(box)[i] - s[i];
      // The segment ends before this face or runs away from it. Past this test d[i] is at least e
      // and above 0, so the division is sound and t lies in (0, 1].
      if (e > d[i]) return kBoxEmptyValue;
      t[i] = e / d[i];
      candidate[i] = -1.0f;
      outside = true;
    } else if (s[i] > hi(box)[i]) {
      float e = hi(box)[i] - s[i];
      if (e < d[i]) return kBoxEmptyValue;
      t[i] = e / d[i];
      candidate[i] = 1.0f;
      outside = true;
    } else {
      // An axis that starts within its range has no face to enter; -1 loses to the positive t of
      // an outside axis.
      t[i] = -1.0f;
    }
  }
  if (!outside) {
    if (normal) {
      float length = delta->length();
      if (length > 0.0f)
        *normal = delta->scaled(-1.0f / length);
      else
        normal->zero();
    }
    return 0.0f;
  }
  // The box is entered only when the last of the crossed planes is reached, hence the largest t.
  // On a tie the lower axis wins.
  int k = 0;
  if (t[1] > t[k]) k = 1;
  if (t[2] > t[k]) k = 2;
  for (int i = 0; i < 3; i++) {
    if (i == k) continue;
    float p = s[i] + t[k] * d[i];
    // The hit on that plane must also lie within the face on the other two axes. A miss leaves
    // normal untouched.
    if (p < lo(box)[i] || p > hi(box)[i]) return kBoxEmptyValue;
  }
  if (normal) {
    normal->zero();
    (&normal->x)[k] = candidate[k];
  }
  return t[k];
}
