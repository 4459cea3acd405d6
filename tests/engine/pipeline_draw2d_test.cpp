// 2D rectangles, the 2D depth, and the ray-triangle and segment-box tests.
#include <gtest/gtest.h>

#include "golden/softframe_fixture.h"

namespace {

// White texture and white colour make a drawn pixel nonzero on a frame that starts at zero, so
// count() can tell drawn pixels from untouched ones.
class Draw2D : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    golden::installWhite();
    CMini3D::setColour(0xFFFFFF);
  }
  int count() {
    int n = 0;
    for (uint32_t p : colour) n += p != 0;
    return n;
  }
};

TEST_F(Draw2D, RectanglesFillTheirInclusiveCorners) {
  // Equal corners still give one pixel, and 0 to 63 by 0 to 47 covers the whole 64 x 48 frame.
  CMini3D::fillRect(10, 10, 10, 10);
  EXPECT_EQ(count(), 1);
  EXPECT_NE(at(10, 10), 0u);
  CMini3D::fillRect(0, 0, 63, 47);
  EXPECT_EQ(count(), 64 * 48);
}

TEST_F(Draw2D, OutlineIsFourOnePixelEdges) {
  CMini3D::drawRect(0, 0, 9, 9);
  // Four edges of ten pixels share their corners: 4 x 10 - 4 = 36.
  EXPECT_EQ(count(), 36);
  EXPECT_NE(at(9, 9), 0u);
  EXPECT_EQ(at(5, 5), 0u);
}

TEST_F(Draw2D, RectangleLeavesDepthModeAndBaseFlagsAsTheyWere) {
  CMini3D::zMode = kDepthTestOnly;
  CMini3D::baseFlags = 0x201;
  CMini3D::fillRect(1, 1, 5, 5);
  EXPECT_EQ(CMini3D::zMode, kDepthTestOnly);
  EXPECT_EQ(CMini3D::baseFlags, 0x201);
  EXPECT_EQ(depthAt(2, 2), 0);  // drawn without depth
}

TEST_F(Draw2D, DepthStepsTowardTheViewerFromFrameToFrame) {
  CMini3D::depth2D = 3.0f;
  EXPECT_FLOAT_EQ(CMini3D::next2DDepth(), 2.99f);
  EXPECT_FLOAT_EQ(CMini3D::next2DDepth(), 2.98f);
  // At 0.01 a step, 300 more would take the depth below zero; it stops at the near distance
  // instead.
  for (int i = 0; i < 300; i++) CMini3D::next2DDepth();
  EXPECT_EQ(CMini3D::next2DDepth(), CMini3D::nearDistance);
  float before = CMini3D::depth2D = 2.5f;
  CMini3D::drawLine2D(0, 0, 10, 10);  // draws nothing without a renderer, but steps the depth
  EXPECT_LT(CMini3D::depth2D, before);
}

SVertex corner(float x, float y, float z, float u, float v) { return SVertex{x, y, z, 0, 0, 0, u, v}; }

TEST_F(Draw2D, RayMeetsTheFrontFaceOnly) {
  CVector o(0, 0, -5), d(0, 0, 1);
  // Normal toward -z: (B - A) x (C - A) for this order.
  SVertex a = corner(-1, -1, 0, 0, 0), b = corner(0, 1, 0, 0.5f, 1), c = corner(1, -1, 0, 1, 0);
  SVertex hit{};
  EXPECT_FLOAT_EQ(CMini3D::intersectTriangle(0, &o, &d, &a, &b, &c, &hit, 100.0f), 5.0f);
  EXPECT_FLOAT_EQ(hit.z, 0.0f);
  EXPECT_FLOAT_EQ(hit.nz, -1.0f);
  EXPECT_FLOAT_EQ(hit.u, 0.5f);
  // Swapping two corners turns the face away, and 1e30 means no hit. The hit vertex may be null.
  EXPECT_EQ(CMini3D::intersectTriangle(0, &o, &d, &a, &c, &b, nullptr, 100.0f), 1e30f);
  // A hit must be nearer than the limit: at exactly 5 it does not count.
  EXPECT_EQ(CMini3D::intersectTriangle(0, &o, &d, &a, &b, &c, nullptr, 5.0f), 1e30f);
}

TEST_F(Draw2D, SegmentEntersTheBox) {
  const float mn[3] = {-1, -1, -1}, mx[3] = {1, 1, 1};
  CVector inside(0, 0, 0), outside(-2, 0, 0), along(4, 0, 0), tooShort(0.5f, 0, 0), n;
  // A start inside the box gives 0, with a normal pointing against the segment.
  EXPECT_EQ(CMini3D::intersectBox(0, &inside, &along, mn, mx, &n), 0.0f);
  EXPECT_FLOAT_EQ(n.x, -1.0f);
  // The result is a fraction of the segment: from -2 to the face at -1 is 1 of its 4 units.
  EXPECT_FLOAT_EQ(CMini3D::intersectBox(0, &outside, &along, mn, mx, &n), 0.25f);
  EXPECT_EQ(n.x, -1.0f);
  EXPECT_EQ(n.y, 0.0f);
  // This one ends at -1.5, short of the box.
  EXPECT_EQ(CMini3D::intersectBox(0, &outside, &tooShort, mn, mx, nullptr), 1e30f);
}

}  // namespace
