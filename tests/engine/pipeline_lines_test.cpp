// Lines (renderer only) and points (one pixel in software).
#include <gtest/gtest.h>

#include <vector>

#include "golden/softframe_fixture.h"

namespace {

std::vector<std::vector<SD3DTLVertex>> gLines;
int recordLines(const SD3DTLVertex* v, int count, int, int) {
  gLines.emplace_back(v, v + count);
  return 1;
}
int gPointCalls = 0;
int countPoints(const SD3DTLVertex*, int, int) { return ++gPointCalls; }

class Lines : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    lookForward();
    gLines.clear();
    gPointCalls = 0;
  }
  // A renderer that takes only screen-space lines.
  void screenLinesOnly() {
    gRenderApi.APIDLLdrawTLLines = recordLines;
    gRenderReady = 1;
  }
};

SDX8LVertex lit(float x, float y, float z, uint32_t colour = 0xFFFFFFFF) {
  return SDX8LVertex{x, y, z, 0, colour, 0, 0, 0};
}

TEST_F(Lines, ListsPairVerticesAndStripsChainThem) {
  screenLinesOnly();
  const SDX8LVertex v[5] = {lit(0, 0, 5), lit(1, 0, 5), lit(1, 1, 5), lit(0, 1, 5), lit(0, 0, 6)};
  CMini3D::drawLines(v, 5, 0);
  EXPECT_EQ(gLines.size(), 2u);
  gLines.clear();
  CMini3D::drawLines(v, 5, 0x101);  // only the low byte counts
  EXPECT_EQ(gLines.size(), 4u);
  gLines.clear();
  CMini3D::drawLines(v, 5, 0x100);
  EXPECT_EQ(gLines.size(), 2u);
}

TEST_F(Lines, SegmentsOutsideOnePlaneAreDropped) {
  screenLinesOnly();
  const SDX8LVertex v[2] = {lit(-20, 0, 5), lit(-30, 1, 6)};
  CMini3D::drawLines(v, 2, 0);
  EXPECT_TRUE(gLines.empty());
}

TEST_F(Lines, SegmentCrossingTheRightEdgeIsCutAndKeepsItsColours) {
  screenLinesOnly();
  const SDX8LVertex v[2] = {lit(0, 0, 10, 0xFFFF0000), lit(20, 0, 10, 0xFF0000FF)};
  CMini3D::drawLines(v, 2, 0);
  ASSERT_EQ(gLines.size(), 1u);
  EXPECT_FLOAT_EQ(gLines[0][0].x, 32.0f);
  EXPECT_FLOAT_EQ(gLines[0][1].x, 63.0f);  // cut at the edge, then held a pixel inside
  EXPECT_EQ(gLines[0][0].colour, 0xFFFF0000u);
  EXPECT_EQ(gLines[0][1].colour, 0xFF0000FFu);
}

TEST_F(Lines, NearPlaneDoesNotCutLines) {
  screenLinesOnly();
  const SDX8LVertex v[2] = {lit(0, 0, 10), lit(0.1f, 0.1f, 0.5f)};
  CMini3D::drawLines(v, 2, 0);
  ASSERT_EQ(gLines.size(), 1u);
  EXPECT_FLOAT_EQ(gLines[0][1].z, 0.5f);
  EXPECT_FLOAT_EQ(gLines[0][1].rhw, 2.0f);
}

TEST_F(Lines, NothingDrawnWithoutARenderer) {
  const SDX8LVertex v[2] = {lit(-1, 0, 5), lit(1, 0, 5)};
  CMini3D::drawLines(v, 2, 0);
  const SD3DTLVertex s[2] = {{0, 0, 1, 1, 0xFFFFFFFF, 0, 0, 0}, {60, 40, 1, 1, 0xFFFFFFFF, 0, 0, 0}};
  CMini3D::drawLines2D(s, 2, 0);
  CMini3D::drawLine2D(0, 0, 60, 40);
  for (uint32_t p : colour) ASSERT_EQ(p, 0u);
}

TEST_F(Lines, PointsArePlottedInsideTheClipRectangle) {
  const SD3DTLVertex s[4] = {{10.7f, 20.2f, 1, 1, 0xFF112233, 0, 0, 0},
                             {63.0f, 5.0f, 1, 1, 0xFF445566, 0, 0, 0},
                             {5.0f, 47.5f, 1, 1, 0xFF778899, 0, 0, 0},
                             {62.9f, 46.9f, 1, 1, 0xFFAABBCC, 0, 0, 0}};
  CMini3D::drawPoints2D(s, 4);
  EXPECT_EQ(at(10, 20), 0xFF112233u);
  EXPECT_EQ(at(63, 5), 0u);  // the clip rectangle's last column
  EXPECT_EQ(at(5, 47), 0u);  // and last row
  EXPECT_EQ(at(62, 46), 0xFFAABBCCu);

  const SDX8LVertex p[2] = {lit(0, 0, 10, 0xFF00FF00), lit(0, 0, 0.5f, 0xFFFF0000)};
  CMini3D::drawPoints(p, 2);
  EXPECT_EQ(at(32, 24), 0xFF00FF00u);

  // With a renderer each visible point goes to it; with one that has no point entry, none is drawn.
  gRenderApi.APIDLLdrawTLPoints = countPoints;
  gRenderReady = 1;
  CMini3D::drawPoints(p, 2);
  EXPECT_EQ(gPointCalls, 1);
  gRenderApi.APIDLLdrawTLPoints = nullptr;
  at(32, 24) = 0;
  CMini3D::drawPoints(p, 2);
  EXPECT_EQ(at(32, 24), 0u);
}

// A viewport reaching past the frame's sides lets a point's clip test pass beyond them: such a
// point is off the frame and plots nothing, in the row beside it or anywhere else.
TEST_F(Lines, PointsOffTheFrameSidesAreNotPlotted) {
  CMini3D::setViewport(-8, 0, float(width() + 16), float(height()));
  const SD3DTLVertex s[3] = {{-3.0f, 10.0f, 1, 1, 0xFF112233, 0, 0, 0},
                             {float(width() + 6), 10.0f, 1, 1, 0xFF445566, 0, 0, 0},
                             {20.0f, 10.0f, 1, 1, 0xFF778899, 0, 0, 0}};
  CMini3D::drawPoints2D(s, 3);
  for (int y = 0; y < height(); y++)
    for (int x = 0; x < width(); x++) ASSERT_EQ(at(x, y), x == 20 && y == 10 ? 0xFF778899u : 0u) << x << "," << y;
}

}  // namespace
