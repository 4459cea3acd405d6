// A resizable window made smaller than the game's picture: the software frame buffer takes the
// window's size while the game lays its full-screen pictures, bars and texts out at its own
// resolution, so the viewport and its clip rectangle reach past the frame's edges. What lies
// beyond the frame is not drawn, and nothing of it lands in the frame's other rows or past its
// rows' ends.
#include <gtest/gtest.h>

#include "engine/draw/debugtext.h"
#include "engine/draw/font.h"
#include "golden/softframe_fixture.h"
#include "platform/gpu/framebuffer.h"
#include "tools/lib/fontwriter.h"
#include "workfolder.h"

namespace {

constexpr int kWidth = 32, kHeight = 24;

class SmallWindow : public golden::SoftFrame {
 protected:
  void SetUp() override {
    golden::SoftFrame::SetUp();
    golden::installWhite();
    // What the window layer does for a window of that size on the software path.
    gDisplay.width = kWidth;
    gDisplay.height = kHeight;
    gDisplay.bpp = 32;
    ASSERT_TRUE(plat::openFrameBuffer(nullptr, kWidth, kHeight, false));
    CMini3D::useSoftwareFrameBuffer();
    CMini3D::resetState();
    lookForward();
    // The game's picture, twice the window's size.
    CMini3D::setViewport(0, 0, 2 * kWidth, 2 * kHeight);
  }
  void TearDown() override {
    plat::closeFrameBuffer();
    golden::SoftFrame::TearDown();
  }
  static uint32_t pixel(int x, int y) { return plat::frameBufferColour()[y * kWidth + x]; }
  static int drawnPixels() {
    int n = 0;
    for (int i = 0; i < kWidth * kHeight; i++) n += plat::frameBufferColour()[i] != 0;
    return n;
  }
};

TEST_F(SmallWindow, RectanglesBeyondTheFrameStayOffIt) {
  CMini3D::setColour(0xFFFFFF);
  CMini3D::fillRect(kWidth + 8, 0, 2 * kWidth - 1, 2 * kHeight - 1);
  EXPECT_EQ(drawnPixels(), 0);
  CMini3D::fillRect(0, 0, 2 * kWidth - 1, 2 * kHeight - 1);
  EXPECT_EQ(drawnPixels(), kWidth * kHeight);
}

TEST_F(SmallWindow, GlyphsBeyondTheFrameAreNotDrawn) {
  testutil::WorkFolder work;
  tools::SFontDescription f;
  f.lineHeight = 8;
  f.first = f.last = 'A';
  f.glyphs = {{0, 0, 4, 4, 0}};
  f.pageWidth = 8;
  f.pageHeight = 4;
  f.coverage.assign(8 * 4, 0);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) f.coverage[size_t(y * 8 + x)] = 255;
  ASSERT_TRUE(tools::writeFont(work.path(), "small", f));
  CFont font;
  font.load("small.fnt");

  font.print("A", 2, 4, 0xFFFFFFFF, 0);
  EXPECT_NE(pixel(2, 4), 0u);
  EXPECT_EQ(drawnPixels(), 16);
  // Past the right edge, across it and below the frame: inside the clip rectangle, off the frame.
  font.print("A", kWidth + 2, 10, 0xFFFFFFFF, 0);
  font.print("A", kWidth - 2, 16, 0xFFFFFFFF, 0);
  font.print("A", 8, kHeight - 2, 0xFFFFFFFF, 0);
  EXPECT_EQ(drawnPixels(), 16);

  // A viewport that starts left of the frame: a glyph left of column 0 is not drawn either.
  CMini3D::setViewport(-16, 0, float(kWidth), float(kHeight));
  font.print("A", -6, 10, 0xFFFFFFFF, 0);
  EXPECT_EQ(drawnPixels(), 16);
}

TEST_F(SmallWindow, DebugTextBeyondTheFrameIsNotDrawn) {
  drawDebugText("A", kWidth + 2, 0);
  drawDebugText("A", kWidth - 4, 12);
  EXPECT_EQ(drawnPixels(), 0);
  CMini3D::setViewport(-16, 0, float(kWidth), float(kHeight));
  drawDebugText("A", -8, 0);
  EXPECT_EQ(drawnPixels(), 0);
  drawDebugText("A", 0, 0);
  EXPECT_GT(drawnPixels(), 0);
}

}  // namespace
