// The software front of the polygon lists: lighting, colours, fog, the vertex-count limit, the
// screen-space quad, the renderer hand-over, the statistics and texture-coordinate generation.
#include <gtest/gtest.h>

#include <vector>

#include "golden/capture.h"
#include "golden/softframe_fixture.h"

namespace {

using golden::capturedDraws;

// Each test starts from SoftFrame's frame with the camera looking forward and culling off, so a
// triangle is drawn whichever way it winds. Tests then change the static state of CMini3D and
// judge the outcome from captured draws, from the frame's pixels or from return values.
class PolyList : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    lookForward();
    CMini3D::setCullMode(kCullOff);
  }

  // One triangle of SVertex at depth z with the given normal, captured.
  SVertexClip litVertex(float nx, float ny, float nz, float z = 5.0f) {
    // Called for each triangle, not once per test: the fog tests call this helper three times and
    // each call expects exactly one captured draw, so the list has to start empty here.
    golden::captureScreenSpace();
    // All three corners share the depth and the normal, so vertex 0 can speak for the whole
    // triangle.
    const SVertex v[3] = {{-1, -1, z, nx, ny, nz, 0, 0}, {1, -1, z, nx, ny, nz, 0, 0}, {0, 1, z, nx, ny, nz, 0, 0}};
    const uint16_t idx[3] = {0, 1, 2};
    CMini3D::polyList(v, 3, idx, 1);
    EXPECT_EQ(capturedDraws().size(), 1u);
    // The size check above does not stop the helper, so an empty list has to give a zeroed vertex
    // here instead of an index past the end.
    return capturedDraws().empty() ? SVertexClip{} : capturedDraws()[0].vertices[0];
  }
};

TEST_F(PolyList, LightingOffDrawsFullWhiteWhateverTheAlpha) {
  CMini3D::setLighting(0);
  // An alpha other than 1 shows that the global alpha is left out while lighting is off.
  CMini3D::setAlpha(0.25f);
  SVertexClip c = litVertex(0, 0, -1);
  EXPECT_EQ(c.red, 1.0f);
  EXPECT_EQ(c.green, 1.0f);
  EXPECT_EQ(c.blue, 1.0f);
  EXPECT_EQ(c.alpha, 1.0f);
}

TEST_F(PolyList, NoActiveLightGivesAmbientAndGlobalAlpha) {
  // A zero direction switches a light off; with all three off, only the ambient colour is left.
  for (int k = 0; k < 3; k++) CMini3D::setLightDirection(&gZeroVector, k);
  CMini3D::setAmbientColour(0.2f, 0.3f, 0.4f);
  CMini3D::setAlpha(0.5f);
  SVertexClip c = litVertex(0, 0, -1);
  EXPECT_FLOAT_EQ(c.red, 0.2f);
  EXPECT_FLOAT_EQ(c.green, 0.3f);
  EXPECT_FLOAT_EQ(c.blue, 0.4f);
  EXPECT_FLOAT_EQ(c.alpha, 0.5f);
}

TEST_F(PolyList, TwoFullLightsClampAtOne) {
  // The light direction is exactly opposed to the normal (0, 0, -1), so each light counts in full.
  // Two of them would add up to 2 without the clamp.
  CVector toward(0, 0, 1);
  CMini3D::setLightDirection(&toward, 0);
  CMini3D::setLightDirection(&toward, 1);
  CMini3D::setLightColour(1, 1, 1, 1);
  SVertexClip c = litVertex(0, 0, -1);
  EXPECT_EQ(c.red, 1.0f);
  EXPECT_EQ(c.blue, 1.0f);
}

TEST_F(PolyList, FogRampsBetweenStartAndEnd) {
  // The ramp is (z - start) / (end - start): z 15 gives 5 / 10 = 0.5, while z 30 would give 2 and
  // is held at 1.
  CMini3D::setFog(0, 0, 0, 10.0f, 20.0f);
  CMini3D::enableFog();
  const struct {
    float z, fog;
  } cases[] = {{5.0f, 0.0f}, {15.0f, 0.5f}, {30.0f, 1.0f}};
  for (const auto& k : cases) EXPECT_FLOAT_EQ(litVertex(0, 0, -1, k.z).fog, k.fog) << k.z;
}

// Fog that starts where it ends: clear up to the start, the vertex exactly at it included, and
// full beyond it.
TEST_F(PolyList, FogStartingWhereItEndsIsClearUpToItAndFullBeyond) {
  // With start equal to end the ramp's divisor is zero, so this case needs a plain comparison with
  // the start instead of the division.
  CMini3D::setFog(0, 0, 0, 15.0f, 15.0f);
  CMini3D::enableFog();
  const struct {
    float z, fog;
  } cases[] = {{5.0f, 0.0f}, {15.0f, 0.0f}, {15.5f, 1.0f}};
  for (const auto& k : cases) EXPECT_EQ(litVertex(0, 0, -1, k.z).fog, k.fog) << k.z;
}

TEST_F(PolyList, LitColourDecodesToFloats) {
  golden::captureScreenSpace();
  // The odd values on both sides of the first vertex's colour would show up if the wrong field
  // were decoded. The colour holds alpha in its top byte, then red, green and blue: 0x80 is 128,
  // so alpha is 128 / 255.
  const SDX8LVertex v[3] = {{-1, -1, 5, 0xDEAD, 0x80FF0000, 0xBEEF, 0, 0}, {1, -1, 5, 0, 0x80FF0000, 0, 0, 0},
                            {0, 1, 5, 0, 0x80FF0000, 0, 0, 0}};
  const uint16_t idx[3] = {0, 1, 2};
  CMini3D::polyList(v, 3, idx, 1);
  ASSERT_EQ(capturedDraws().size(), 1u);
  const SVertexClip& c = capturedDraws()[0].vertices[0];
  EXPECT_EQ(c.red, 1.0f);
  EXPECT_EQ(c.green, 0.0f);
  EXPECT_EQ(c.blue, 0.0f);
  EXPECT_FLOAT_EQ(c.alpha, 128.0f / 255.0f);
}

TEST_F(PolyList, VertexLimitOfTheSoftwarePath) {
  // One vertex more than the limit is allocated, so both calls below pass a count that the array
  // really holds.
  std::vector<SDX8LVertex> v(kVertexPoolEntries + 1, SDX8LVertex{0, 0, 5, 0, 0xFFFFFFFF, 0, 0, 0});
  const uint16_t idx[3] = {0, 1, 2};
  // A list of exactly the limit is accepted; the check refuses only what lies above it.
  CMini3D::polyList(v.data(), kVertexPoolEntries, idx, 1);
  EXPECT_DEATH(CMini3D::polyList(v.data(), kVertexPoolEntries + 1, idx, 1),
               "CMini3D::polyList - Too many verticies : 10001");
}

// A vertex already in screen space: depth 2 with its reciprocal 0.5 beside it.
SD3DTLVertex screen(float x, float y, uint32_t colour = 0xFFFFFFFF) {
  return SD3DTLVertex{x, y, 2.0f, 0.5f, colour, 0, 0.5f, 0.5f};
}

int gTLCalls = 0;
// Stands in for the renderer's entry and returns the running number of calls, so the first call
// after a reset answers 1.
int countTL(const SD3DTLVertex*, int, const uint16_t*, int, int) { return ++gTLCalls; }

TEST_F(PolyList, ScreenQuadIsFilledAsOnePolygon) {
  CMini3D::baseFlags = 0x204;
  CMini3D::zMode = kDepthOff;
  const SD3DTLVertex q[4] = {screen(10, 10), screen(20, 10), screen(20, 15), screen(10, 15)};
  // The two triangles share the diagonal from corner 0 to corner 2.
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  CMini3D::polyList(q, 4, idx, 2);
  int filled = 0;
  for (int y = 0; y < height(); y++)
    for (int x = 0; x < width(); x++)
      if (at(x, y)) {
        filled++;
        EXPECT_TRUE(x >= 10 && x < 20 && y >= 10 && y < 15) << x << "," << y;
      }
  // Right and bottom edges are left out, which gives 10 columns by 5 rows. As the loop lets no
  // pixel lie outside that area, a count of 50 also proves that the diagonal leaves no gap.
  EXPECT_EQ(filled, 50);

  // From here the same list goes to the renderer entry instead of the software fill, and the
  // entry's answer becomes the result of polyList.
  gRenderApi.APIDLLdrawTLVertices = countTL;
  gRenderReady = 1;
  gTLCalls = 0;
  EXPECT_EQ(CMini3D::polyList(q, 4, idx, 2), 1);
  EXPECT_EQ(gTLCalls, 1);
}

int gVerticesResult = 0;
int answerVertices(const SVertex*, int, const uint16_t*, int, int) { return gVerticesResult; }

TEST_F(PolyList, RendererEntryTakesTheListAndItsResultStands) {
  gRenderApi.APIDLLdrawVertices = answerVertices;
  gRenderReady = 1;
  const SVertex v[3] = {{-1, -1, 5, 0, 0, -1, 0, 0}, {1, -1, 5, 0, 0, -1, 0, 0}, {0, 1, 5, 0, 0, -1, 0, 0}};
  const uint16_t idx[3] = {0, 1, 2};
  gVerticesResult = 7;
  EXPECT_EQ(CMini3D::polyList(v, 3, idx, 1), 7);
  // A 0 is not followed by a software draw.
  gVerticesResult = 0;
  // Hooked so that a software draw, if one followed the 0, would appear in the captured list.
  gRenderApi.APIDLLdrawTLVerticesUP = golden::captureTLVerticesUP;
  capturedDraws().clear();
  EXPECT_EQ(CMini3D::polyList(v, 3, idx, 1), 0);
  EXPECT_TRUE(capturedDraws().empty());
}

TEST_F(PolyList, StatisticsCountEveryList) {
  // The counters are static and keep adding up, so they are zeroed before counting.
  CMini3D::statDrawCalls = CMini3D::statTriangles = CMini3D::statVertices = 0;
  const SDX8LVertex v[3] = {{-1, -1, 5, 0, 0xFFFFFFFF, 0, 0, 0}, {1, -1, 5, 0, 0xFFFFFFFF, 0, 0, 0},
                            {0, 1, 5, 0, 0xFFFFFFFF, 0, 0, 0}};
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 1};
  CMini3D::polyList(v, 3, idx, 2);
  CMini3D::polyList(v, 3, idx, 1);
  EXPECT_EQ(CMini3D::statDrawCalls, 2);
  EXPECT_EQ(CMini3D::statTriangles, 3);
  // Vertices are counted by the size of the list passed, not by the indices used: 3 + 3 = 6,
  // although the first call has six indices.
  EXPECT_EQ(CMini3D::statVertices, 6);
}

TEST_F(PolyList, TextureCoordinatesGeneratedFromThePosition) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  CMini3D::setTextureProjection(identity, 1.0f, 1024.0f);
  CMini3D::zMode = kDepthProjected;
  golden::captureScreenSpace();
  // The incoming texture coordinates are 9 so that they cannot pass for generated ones, and each
  // corner has its own depth to tell the q values apart.
  const SVertex v[3] = {{-1, -1, 5, 0, 0, -1, 9, 9}, {1, -1, 6, 0, 0, -1, 9, 9}, {0, 1, 7, 0, 0, -1, 9, 9}};
  const uint16_t idx[3] = {0, 1, 2};
  CMini3D::polyList(v, 3, idx, 1);
  ASSERT_EQ(capturedDraws().size(), 1u);
  for (int i = 0; i < 3; i++) {
    const SVertexClip& c = capturedDraws()[0].vertices[size_t(i)];
    // With an identity matrix the position comes through unchanged and undivided: corner 1 at (1,
    // -1, 6) gives u 1, v -1 and q 6.
    EXPECT_NEAR(c.u, v[i].x, 1e-5f);
    EXPECT_NEAR(c.v, v[i].y, 1e-5f);
    EXPECT_NEAR(c.q, v[i].z, 1e-5f);
  }
}

TEST_F(PolyList, TrianglesNamingMissingVerticesAreNotDrawn) {
  CMini3D::baseFlags = 0x204;
  const SDX8LVertex v[3] = {{-1, -1, 5, 0, 0xFFFFFFFF, 0, 0, 0}, {1, -1, 5, 0, 0xFFFFFFFF, 0, 0, 0},
                            {0, 1, 5, 0, 0xFFFFFFFF, 0, 0, 0}};
  // Index 9000 lies beyond the three vertices but below the pool limit of 10000, so a check
  // against the pool size alone would let it through.
  const uint16_t idx[3] = {0, 1, 9000};
  CMini3D::polyList(v, 3, idx, 1);
  for (uint32_t p : colour) ASSERT_EQ(p, 0u);
}

}  // namespace
