// View-volume clipping and the clipped-triangle batch, seen through what reaches the renderer's
// screen-space entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "golden/capture.h"
#include "golden/softframe_fixture.h"

namespace {

using golden::capturedDraws;

class Clipping : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    lookForward();
    CMini3D::setCullMode(kCullOff);
    golden::captureScreenSpace();
  }
};

SDX8LVertex lit(float x, float y, float z, uint32_t colour = 0xFFFFFFFF) {
  return SDX8LVertex{x, y, z, 0, colour, 0, 0.0f, 0.0f};
}

TEST_F(Clipping, VertexBehindNearPlaneGivesQuadAsTwoFanTriangles) {
  const SDX8LVertex v[3] = {lit(-1, 0, 5), lit(1, 0, 5), lit(0, 0, 0.5f)};
  const uint16_t idx[3] = {0, 1, 2};
  CMini3D::polyList(v, 3, idx, 1);
  ASSERT_EQ(capturedDraws().size(), 1u);
  EXPECT_EQ(capturedDraws()[0].triangles, 2);
  EXPECT_EQ(capturedDraws()[0].vertices.size(), 6u);
  for (const SVertexClip& c : capturedDraws()[0].vertices) EXPECT_GE(c.z, CMini3D::nearDistance);
}

TEST_F(Clipping, TriangleOutsideOnePlaneIsDropped) {
  const SDX8LVertex v[3] = {lit(-50, 0, 5), lit(-40, 1, 5), lit(-45, 3, 6)};
  const uint16_t idx[3] = {0, 1, 2};
  CMini3D::polyList(v, 3, idx, 1);
  EXPECT_TRUE(capturedDraws().empty());
}

TEST_F(Clipping, TriangleAcrossAllFivePlanesBecomesAtMostSixTriangles) {
  const SDX8LVertex v[3] = {lit(-100, -100, 20), lit(100, -100, 20), lit(0, 200, -2)};
  const uint16_t idx[3] = {0, 1, 2};
  CMini3D::polyList(v, 3, idx, 1);
  int triangles = golden::capturedTriangles();
  EXPECT_GE(triangles, 1);
  EXPECT_LE(triangles, 6);
  for (const SVertexClip& c : capturedDraws()[0].vertices) {
    EXPECT_GE(c.z, CMini3D::nearDistance - 1e-4f);
    EXPECT_LE(std::fabs(c.x), c.z * 1.0001f);
    EXPECT_LE(std::fabs(c.y), c.z * 1.0001f);
  }
}

TEST_F(Clipping, CutOnRightPlaneKeepsAttributesInProportion) {
  const SDX8LVertex v[3] = {lit(0, 0, 10, 0xFFFF0000), lit(20, 0, 10, 0xFF0000FF), lit(0, 5, 10, 0xFFFF0000)};
  const uint16_t idx[3] = {0, 1, 2};
  CMini3D::polyList(v, 3, idx, 1);
  ASSERT_EQ(capturedDraws().size(), 1u);
  bool found = false;
  for (const SVertexClip& c : capturedDraws()[0].vertices) {
    if (c.x != c.z || c.y != 0.0f) continue;
    found = true;
    EXPECT_FLOAT_EQ(c.red, 0.5f);
    EXPECT_FLOAT_EQ(c.blue, 0.5f);
    EXPECT_FLOAT_EQ(c.sx, 64.0f);  // the right edge of the 64-pixel viewport
  }
  EXPECT_TRUE(found);
}

TEST_F(Clipping, ListInsideTheVolumeIsNeverClipped) {
  const SDX8LVertex v[4] = {lit(-1, -1, 5), lit(1, -1, 5), lit(1, 1, 5), lit(-1, 1, 5)};
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  CMini3D::polyList(v, 4, idx, 2);
  ASSERT_EQ(capturedDraws().size(), 1u);
  // The pool itself, in list order, not a batch.
  EXPECT_EQ(capturedDraws()[0].vertices.size(), 4u);
  EXPECT_EQ(capturedDraws()[0].indices, std::vector<uint16_t>(idx, idx + 6));
}

TEST_F(Clipping, FullBatchIsDrawnBeforeItOverflows) {
  // Four vertices, the fourth outside (so the list is clipped); the inside triangle repeated.
  const SDX8LVertex v[4] = {lit(-1, -1, 5), lit(1, -1, 5), lit(0, 1, 5), lit(-100, 0, 5)};
  std::vector<uint16_t> idx;
  for (int t = 0; t < 3334; t++) idx.insert(idx.end(), {0, 1, 2});
  CMini3D::polyList(v, 4, idx.data(), 3334);
  ASSERT_EQ(capturedDraws().size(), 2u);
  // base 4 + 3 x 3331 + 3 reaches 10,000: the batch is drawn first.
  EXPECT_EQ(capturedDraws()[0].triangles, 3331);
  EXPECT_EQ(capturedDraws()[1].triangles, 3);
}

// A list of the pool's full size that needs clipping leaves no room behind it for the batch:
// the batch must still have somewhere to go.
TEST_F(Clipping, FullPoolListStillClips) {
  std::vector<SDX8LVertex> v(kVertexPoolEntries, lit(0, 0, 5));
  v[0] = lit(-1, -1, 5);
  v[1] = lit(1, -1, 5);
  v[2] = lit(0, 1, 5);
  v[3] = lit(-1, 1, 0.5f);  // behind the near plane
  std::vector<uint16_t> idx;
  for (int t = 0; t < 20; t++) idx.insert(idx.end(), {0, 1, 2, 0, 2, 3});
  CMini3D::polyList(v.data(), int(v.size()), idx.data(), 40);
  EXPECT_EQ(golden::capturedTriangles(), 20 + 20 * 2);

  // And in software, into the frame.
  gRenderApi = SRenderApi{};
  gRenderReady = 0;
  CMini3D::polyList(v.data(), int(v.size()), idx.data(), 40);
  EXPECT_NE(at(32, 24), 0u);
}

TEST_F(Clipping, ParallelProjectionClipsAtTheViewportEdges) {
  CMini3D::setOrthographic(1);
  const SDX8LVertex v[3] = {lit(-10, -10, 5), lit(100, -10, 5), lit(-10, 10, 5)};
  const uint16_t idx[3] = {0, 1, 2};
  CMini3D::polyList(v, 3, idx, 1);
  ASSERT_EQ(capturedDraws().size(), 1u);
  float right = 0;
  for (const SVertexClip& c : capturedDraws()[0].vertices) right = std::max(right, c.sx);
  EXPECT_FLOAT_EQ(right, 64.0f);
}

}  // namespace
