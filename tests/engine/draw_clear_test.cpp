/*
 * Checks the software clears and the palette blend spans on plain memory. The fixture points the
 * global row tables at its own two arrays, so what a clear writes can be read back pixel by pixel.
 * The clear tests set a viewport or a colour, call a clear and look at pixels inside and outside
 * the area it should cover. The blend test needs no target: it passes small arrays and shares only
 * the static blend mode with the rest.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

namespace {

// A 640 x 480 colour and depth target of our own behind the row tables.
class SoftwareTarget : public testing::Test {
 protected:
  // Both fills are non-zero, so a pixel no clear has reached can be told from a cleared one, which
  // is 0.
  std::vector<uint32_t> colour = std::vector<uint32_t>(640 * 480, 0xDEADBEEF);
  std::vector<int32_t> depth = std::vector<int32_t>(640 * 480, 77);

  void SetUp() override {
    gRenderApi = SRenderApi{};
    gRenderReady = 0;
    gDisplay = SDisplay{};
    CMini3D::setViewport(0, 0, 640, 480);
    for (int y = 0; y < kFrameRows; y++) {
      // Rows from 480 up are null, which marks where the buffer ends; the viewport that reaches to
      // 9000 relies on it.
      gFrameBufferRows[y] = y < 480 ? reinterpret_cast<uint8_t*>(&colour[y * 640]) : nullptr;
      gDepthBufferRows[y] = y < 480 ? &depth[y * 640] : nullptr;
    }
  }
  // The tables are global but the arrays go with the fixture, so the pointers must not outlive the
  // test.
  void TearDown() override {
    for (int y = 0; y < kFrameRows; y++) gFrameBufferRows[y] = nullptr, gDepthBufferRows[y] = nullptr;
    gRenderReady = 0;
  }
  int countDepth(int32_t value) {
    int n = 0;
    for (int32_t d : depth) n += d == value;
    return n;
  }
};

TEST_F(SoftwareTarget, ColourClearWaitsForNoRenderer) {
  gRenderReady = 1;
  clearColourBuffer();
  EXPECT_EQ(colour[0], 0xDEADBEEFu);
  clearDepthBuffer();  // the depth clear does not ask
  EXPECT_EQ(countDepth(0), 640 * 480);
  gRenderReady = 0;
  clearColourBuffer();
  for (uint32_t c : colour) ASSERT_EQ(c, 0u);
}

TEST_F(SoftwareTarget, DepthClearCoversTheClipRectangleRows) {
  CMini3D::setViewport(100, 100, 300, 200);
  clearDepthBuffer();
  // Whole rows are cleared, not only columns 100 to 299: rows 100 to 199 make 100 * 640 = 64,000.
  EXPECT_EQ(countDepth(0), 64000);
  EXPECT_EQ(depth[99 * 640 + 639], 77);
  EXPECT_EQ(depth[100 * 640 + 0], 0);
  EXPECT_EQ(depth[199 * 640 + 639], 0);
  EXPECT_EQ(depth[200 * 640], 77);
  // A viewport reaching past the buffer clears only the rows that exist.
  CMini3D::setViewport(0, 400, 640, 9000);
  clearDepthBuffer();
  EXPECT_EQ(depth[479 * 640 + 639], 0);
}

TEST_F(SoftwareTarget, SoftwareClearIsBlackWhateverTheColour) {
  CMini3D::setColourARGB(0xFF2050A0);
  CMini3D::clear(0x13);
  EXPECT_EQ(colour[0], 0u);
  EXPECT_EQ(colour[640 * 480 - 1], 0u);
  EXPECT_EQ(countDepth(0), 640 * 480);
}

// Unlike the depth clear, this one keeps to the columns too. The right and bottom edges are
// exclusive: columns 10 and 11 of rows 20 to 22 are cleared.
TEST_F(SoftwareTarget, ClipRectClear) {
  CMini3D::setViewport(10, 20, 12, 23);
  clearClipRect();
  EXPECT_EQ(colour[20 * 640 + 10], 0u);
  EXPECT_EQ(colour[22 * 640 + 11], 0u);
  EXPECT_EQ(colour[22 * 640 + 12], 0xDEADBEEFu);
  EXPECT_EQ(colour[23 * 640 + 10], 0xDEADBEEFu);
}

TEST(BlendSpan, Blend32Modes) {
  uint32_t palette[256] = {};
  palette[1] = 0xFF80C040;
  uint8_t source[3] = {1, 1, 1};
  uint8_t alphaMap[3] = {255, 1, 128};
  // The third pixel starts black, so its result is the weighted source alone: 63, 95 and 31 for
  // red, green and blue.
  uint32_t dest[3] = {0xFF000000, 0xFF102030, 0xFF000000};
  CMini3D::destBlendMode = kBlendModeAlpha;
  blendSpan32(dest, source, alphaMap, 65535, 3, palette);
  EXPECT_EQ(dest[0], 0xFF80C040u);  // a = 65,025: unblended
  EXPECT_EQ(dest[1], 0xFF102030u);  // a = 255: left alone
  // a = 128 * 255 = 32640, w = 127: (c * 127) >> 8.
  EXPECT_EQ(dest[2], 0xFF000000u | uint32_t((0x80 * 127) >> 8) << 16 | uint32_t((0xC0 * 127) >> 8) << 8 |
                         uint32_t((0x40 * 127) >> 8));
  CMini3D::destBlendMode = kBlendModeAdd;
  uint32_t add[1] = {0xFFF0F0F0};
  blendSpan32(add, source, alphaMap, 65535, 1, palette);
  EXPECT_EQ(add[0], 0xFFFFFFFFu);  // saturates
  // The mode is static, so additive blending would otherwise last into the 16-bit case and the
  // tests after it.
  CMini3D::destBlendMode = kBlendModeAlpha;

  uint16_t d16[1] = {0};
  blendSpan16(d16, source, alphaMap, 65535, 1, palette);
  // Packed as 5-6-5 bits: 16 << 11 | 48 << 5 | 8 = 0x8608.
  EXPECT_EQ(d16[0], uint16_t((0x80 >> 3) << 11 | (0xC0 >> 2) << 5 | (0x40 >> 3)));
}

}  // namespace
