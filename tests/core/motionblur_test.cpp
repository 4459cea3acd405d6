// The motion-blur strip through a recording drawing layer: nothing below two segments, one quad
// for two, the full ring of 128 triangles with its closing quad after the oldest pair is
// overwritten, sentinels kept inside the ring, and a fade that stops at transparent.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/characters/motionblur.h"
#include "drawfixture.h"
#include "engine/draw/mini3d.h"
#include "renderentry.h"
#include "workfolder.h"

namespace motionblurtest {

struct SDraw {
  std::vector<SDX8LVertex> vertices;
  std::vector<uint16_t> indices;
  int triangles;
};
std::vector<SDraw> gDraws;

class MotionBlur : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("art");
    drawfixture::startWithWhiteTexture();
    CMini3D::resetAllState();
    gDraws.clear();
    // Both arrays are copied, so the record does not depend on the caller's buffers after the
    // call. Three indices are read per triangle: 2 triangles copy 6.
    gRenderApi.APIDLLdrawLitVertices = [](const SDX8LVertex* v, int n, const uint16_t* idx, int triangles, int) {
      gDraws.push_back({std::vector<SDX8LVertex>(v, v + n), std::vector<uint16_t>(idx, idx + triangles * 3), triangles});
      return 1;
    };
  }
  static void addSegments(CMotionBlurStrip& s, int n) {
    for (int i = 0; i < n; i++) s.addSegment(CVector(float(i), 1, 0), 1.0f, CVector(float(i), 0, 0), 0.5f);
  }
  testutil::WorkFolder work_;
  CRenderEntryScope renderer_;
};

TEST_F(MotionBlur, OneSegmentNothingTwoOneQuad) {
  CMotionBlurStrip s;
  s.init(0xFF102030, 100);
  EXPECT_EQ(s.colour, 0x102030u);
  addSegments(s, 1);
  s.render();
  EXPECT_TRUE(gDraws.empty());
  // The index restarts at 0, so this segment lies exactly on the first; the quad is expected even
  // with no area.
  addSegments(s, 1);
  s.render();
  ASSERT_EQ(gDraws.size(), 1u);
  EXPECT_EQ(gDraws[0].triangles, 2);
  const std::vector<uint16_t> quad = {0, 2, 1, 2, 3, 1};
  EXPECT_EQ(gDraws[0].indices, quad);
  EXPECT_EQ(gDraws[0].vertices[0].colour, 0xFF102030u);
  // The second end has alpha 0.5, and 255 * 0.5 = 127.5 is cut to 127, or 0x7F.
  EXPECT_EQ(gDraws[0].vertices[1].colour, 0x7F102030u);
}

TEST_F(MotionBlur, TheSixtyFifthSegmentOverwritesTheOldestAndTheRingCloses) {
  CMotionBlurStrip s;
  s.init(0xFFFFFF, 10);
  addSegments(s, 65);
  EXPECT_EQ(s.count, 128);
  // 65 pairs make 130 writes into 128 slots, and 130 - 128 = 2.
  EXPECT_EQ(s.writeIndex, 2);
  EXPECT_EQ(s.vertices[0].x, 64.0f) << "the newest pair took the oldest slots";
  s.render();
  ASSERT_EQ(gDraws.size(), 1u);
  EXPECT_EQ(gDraws[0].triangles, 128);
  EXPECT_EQ(gDraws[0].vertices.size(), 128u);
  const std::vector<uint16_t> closing(gDraws[0].indices.end() - 6, gDraws[0].indices.end());
  // The last pair, 126 and 127, is joined to slots 0 and 1, in the same pattern as 0, 2, 1, 2, 3,
  // 1.
  EXPECT_EQ(closing, (std::vector<uint16_t>{126, 0, 127, 0, 1, 127}));
}

TEST_F(MotionBlur, SentinelsStayInsideTheRing) {
  struct SGuarded {
    CMotionBlurStrip strip;
    uint32_t canary = 0xC0FFEE;
  } g;
  g.strip.init(0xFFFFFF, 10);
  // 63 pairs fill slots 0 to 125, so the next pair takes the last two and its sentinels have to
  // wrap to 0 to 3.
  addSegments(g.strip, 63);
  ASSERT_EQ(g.strip.writeIndex, 126);
  g.strip.addSegment(CVector(7, 7, 7), 1.0f, CVector(8, 8, 8), 1.0f);
  EXPECT_EQ(g.canary, 0xC0FFEEu);
  EXPECT_EQ(g.strip.vertices[126].alpha, 255.0f);
  for (int slot : {0, 1, 2, 3}) {
    EXPECT_EQ(g.strip.vertices[slot].alpha, 0.0f) << slot;
    EXPECT_EQ(g.strip.vertices[slot].x, slot % 2 ? 8.0f : 7.0f) << slot;
  }
}

TEST_F(MotionBlur, FadeStopsAtTransparent) {
  CMotionBlurStrip s;
  s.init(0x00FF00, 300);
  addSegments(s, 3);
  s.fade(0.5f);
  // 300 per second for half a second takes 150 from 255.
  EXPECT_EQ(s.vertices[0].alpha, 105.0f);
  s.fade(10.0f);
  for (int i = 0; i < s.count; i++) EXPECT_EQ(s.vertices[i].alpha, 0.0f);
  s.render();
  ASSERT_EQ(gDraws.size(), 1u);
  for (const SDX8LVertex& v : gDraws[0].vertices) EXPECT_EQ(v.colour, 0x0000FF00u);
}

}  // namespace motionblurtest
