// Axis-aligned boxes: growing, the inclusive tests, moving and the segment entry test.
#include <gtest/gtest.h>

#include "engine/math/box.h"

namespace {

CBoundingBox3D unitBox() { return CBoundingBox3D{{0, 0, 0}, {1, 1, 1}}; }

void expectVector(const CVector& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

TEST(Box, EmptyBoxGrowsToOnePointAndIgnoresEmptyBoxes) {
  CBoundingBox3D b;
  setBoxEmpty(&b);
  EXPECT_TRUE(isBoxEmpty(&b));
  CBoundingBox3D other;
  // setBoxEmpty returns the box it was given, so the call can be nested. Adding an empty box must
  // leave the target empty too.
  extendBoxByBox(&b, setBoxEmpty(&other));
  EXPECT_TRUE(isBoxEmpty(&b));
  CVector p(2, -3, 4);
  // The first point added to an empty box becomes both corners.
  extendBoxByPoint(&b, &p);
  expectVector(b.min, 2, -3, 4);
  expectVector(b.max, 2, -3, 4);
  EXPECT_FALSE(isBoxEmpty(&b));  // flat on every axis is not empty
}

TEST(Box, SortsCornersAndReadsThemByBits) {
  CBoundingBox3D b{{1, 5, 0}, {0, 2, 3}};
  // Each axis is sorted by itself: x (1, 0) and y (5, 2) are swapped, while z (0, 3) is already in
  // order.
  sortBoxCorners(&b);
  expectVector(b.min, 0, 2, 0);
  expectVector(b.max, 1, 5, 3);
  CVector c;
  // Bits 0, 1 and 2 of the index pick the maximum on x, y and z. 5 = 1 + 4 takes the maximum x and
  // z with the minimum y; 2 takes the maximum y alone.
  expectVector(*getBoxCorner(&b, &c, 5), 1, 2, 3);
  expectVector(*getBoxCorner(&b, &c, 2), 0, 5, 0);
}

TEST(Box, ContainmentIsInclusive) {
  CBoundingBox3D a = unitBox();
  struct Case {
    CBoundingBox3D b;
    bool overlap;
  } cases[] = {
      {{{1, 0, 0}, {2, 1, 1}}, true},        // shares a face
      {{{1, 1, 0}, {2, 2, 1}}, true},        // an edge
      {{{1, 1, 1}, {2, 2, 2}}, true},        // a corner
      {{{1.01f, 0, 0}, {2, 1, 1}}, false},   // apart on x
      {{{0, 0, -2}, {1, 1, -0.5f}}, false},  // apart on z
  };
  for (const Case& c : cases) EXPECT_EQ(boxesOverlap(&a, &c.b), c.overlap);

  CVector onFace(1, 0.5f, 0.5f);
  EXPECT_EQ(getBoxOutcode(&a, &onFace), 0);
  EXPECT_TRUE(boxTouchesSphere(&a, &onFace, 0.0f));
  CVector outside(-1, 2, 0.5f);
  // The point is below the minimum x, which sets 0x01, and above the maximum y, which sets 0x08.
  EXPECT_EQ(getBoxOutcode(&a, &outside), 0x01 | 0x08);
  // The nearest point of the box is (0, 1, 0.5), at a distance of sqrt(1 + 1), about 1.41. Radius
  // 1.0 falls short although neither axis alone is more than 1 away; 1.5 reaches.
  EXPECT_FALSE(boxTouchesSphere(&a, &outside, 1.0f));
  EXPECT_TRUE(boxTouchesSphere(&a, &outside, 1.5f));
  CVector k;
  expectVector(*clampPointToBox(&a, &k, &outside), 0, 1, 0.5f);
}

TEST(Box, RadiusAndFarthestCorner) {
  CBoundingBox3D b{{-1, -2, -2}, {1, 2, 2}};
  // Half extents of 1, 2 and 2 give sqrt(1 + 4 + 4) = 3.
  EXPECT_FLOAT_EQ(getBoxRadius(&b), 3.0f);
  CBoundingBox3D c{{-3, 0, 0}, {1, 4, 0}};
  // The distance is measured from the origin, not the box's centre: corner (-3, 4, 0) is 5 away.
  EXPECT_FLOAT_EQ(getBoxMaxCornerDistance(&c), 5.0f);
}

TEST(Box, TransformMovesAndRotates) {
  CBoundingBox3D b{{0, 0, 0}, {2, 1, 1}};
  CBoundingBox3D out;
  CXform t = CXform::translation(CVector(1, 2, 3));
  transformBox(&out, &b, &t);
  expectVector(out.min, 1, 2, 3);
  expectVector(out.max, 3, 3, 4);
  CXform r = CXform::rotationZ(kHalfPi);
  transformBox(&out, &b, &r);
  // The result is the axis-aligned box around the turned one. Extents are compared with a
  // tolerance because a quarter turn in floats is not exact.
  EXPECT_NEAR(out.max.x - out.min.x, 1.0f, 1e-5f);  // x and y extents swap
  EXPECT_NEAR(out.max.y - out.min.y, 2.0f, 1e-5f);
  EXPECT_NEAR(out.max.z - out.min.z, 1.0f, 1e-5f);
}

TEST(Box, SegmentEntry) {
  CBoundingBox3D b = unitBox();
  struct Case {
    const char* what;
    CVector start, delta;
    // The fraction of delta at which the segment enters: from x = -1 with a step of 4, the face at
    // 0 is reached at 1 / 4. 1e37 stands for no hit.
    float t;
    // The normal of the face entered. A start inside has none, so the expected value points
    // against the motion, or is zero when there is no motion.
    CVector normal;
  } cases[] = {
      {"enters the -x face", {-1, 0.5f, 0.5f}, {4, 0, 0}, 0.25f, {-1, 0, 0}},
      {"ends exactly on the +y face", {0.5f, 3, 0.5f}, {0, -2, 0}, 1.0f, {0, 1, 0}},
      {"stops short", {0.5f, 3, 0.5f}, {0, -1.9f, 0}, 1e37f, {0, 0, 0}},
      {"passes beside", {-1, 2, 0.5f}, {4, 0, 0}, 1e37f, {0, 0, 0}},
      {"edge tie keeps x", {-1, -1, 0.5f}, {2, 2, 0}, 0.5f, {-1, 0, 0}},
      {"starts inside", {0.5f, 0.5f, 0.5f}, {0, 0, 2}, 0.0f, {0, 0, -1}},
      {"inside, no motion", {0.5f, 0.5f, 0.5f}, {0, 0, 0}, 0.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVector n(9, 9, 9);
    float t = intersectSegmentWithBox(&b, &c.start, &c.delta, &n);
    EXPECT_FLOAT_EQ(t, c.t);
    // The normal is compared on a hit only, so the zeros in the rows that miss are never checked.
    if (t < 1e30f) expectVector(n, c.normal.x, c.normal.y, c.normal.z);
  }
  CVector s(-1, 0.5f, 0.5f), d(4, 0, 0);
  EXPECT_FLOAT_EQ(intersectSegmentWithBox(&b, &s, &d, nullptr), 0.25f);
}

}  // namespace
