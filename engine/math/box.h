// Axis-aligned boxes: the extent of models, meshes, rooms, actors, queries and bodies. Free
// functions over six floats that build, grow, test and move a box; none of them allocates or
// fails. Containment is inclusive: a point on a face is inside, boxes sharing a face overlap.
#pragma once

#include "engine/math/vector.h"
#include "engine/math/xform.h"

struct CBoundingBox3D {
  CVector min;
  CVector max;
};
static_assert(sizeof(CBoundingBox3D) == 24);

// The empty box (min 1e37, max -1e37) and the miss value of intersectSegmentWithBox.
constexpr float kBoxEmptyValue = 1e37f;

CBoundingBox3D* setBoxEmpty(CBoundingBox3D* box);
void setBoxHalfSize(CBoundingBox3D* box, float halfSize);
// count is at least 1.
void setBoxFromPoints(CBoundingBox3D* box, int count, const CVector* points);
void extendBoxByPoint(CBoundingBox3D* box, const CVector* point);
void extendBoxByBox(CBoundingBox3D* box, const CBoundingBox3D* other);
void sortBoxCorners(CBoundingBox3D* box);
// Bit 0 of the index takes x from max, bit 1 y, bit 2 z.
CVector* getBoxCorner(const CBoundingBox3D* box, CVector* out, int corner);
CVector* clampPointToBox(const CBoundingBox3D* box, CVector* out, const CVector* point);
bool isBoxEmpty(const CBoundingBox3D* box);
bool boxesOverlap(const CBoundingBox3D* a, const CBoundingBox3D* b);
bool boxTouchesSphere(const CBoundingBox3D* box, const CVector* centre, float radius);
// 0x01 x < min, 0x02 x > max, 0x04 / 0x08 for y, 0x10 / 0x20 for z.
int getBoxOutcode(const CBoundingBox3D* box, const CVector* point);
float getBoxRadius(const CBoundingBox3D* box);
float getBoxMaxCornerDistance(const CBoundingBox3D* box);
// The tightest box around the moved corners; out must not be box.
void transformBox(CBoundingBox3D* out, const CBoundingBox3D* box, const CXform* transform);
// Fraction of start + t * delta at which the segment enters the box, with the entered face's
// normal (normal may be null): 0 when the start is inside (normal against delta), 1e37 on a miss.
float intersectSegmentWithBox(const CBoundingBox3D* box, const CVector* start, const CVector* delta,
                              CVector* normal);
