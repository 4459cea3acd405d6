#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "softframe.h"
#include "tools/lib/files.h"
#include "tools/lib/fontwriter.h"
#include "workfolder.h"

namespace {

using testutil::SoftFrame;
using testutil::WorkFolder;

// A font of three glyphs on a 16 x 8 page: 'A' fully covered, 'B' half covered, 'C' with a
// rectangle that leaves the page.
tools::SFontDescription testFont() {
  tools::SFontDescription f;
  f.charGap = 1;
  f.lineHeight = 16;
  f.lineSpacing = 2;
  f.shadowX = 2;
  f.shadowY = 1;
  f.first = 'A';
  f.last = 'C';
  f.glyphs = {{0, 0, 4, 4, 0}, {4, 0, 4, 4, 1}, {14, 0, 4, 4, 0}};
  f.pageWidth = 16;
  f.pageHeight = 8;
  f.coverage.assign(16 * 8, 0);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) {
      f.coverage[size_t(y * 16 + x)] = 255;
      f.coverage[size_t(y * 16 + 4 + x)] = 128;
    }
  return f;
}

class FontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tools::writeFont(work.path(), "test", testFont()));
    initTextureCache(16);
    CMini3D::setAlpha(1.0f);  // glyphs are drawn at the global alpha; other tests change it
  }
  void TearDown() override { freeTextureCache(); }
  void writeFnt(const std::string& name, const std::string& text) {
    ASSERT_TRUE(tools::makeFolders(work / "data"));
    ASSERT_TRUE(tools::writeFile(work / ("data/" + name), text));
  }
  WorkFolder work;
};

// What the software path writes over black for a page coverage, in a colour channel of 255.
uint32_t blendedWhite(int coverage) {
  int a = (255 * coverage) >> 8;
  uint32_t c = uint32_t((255 * a) >> 8);
  return c << 16 | c << 8 | c;
}

TEST_F(FontFiles, LoadsTheFileAndRegistersTheFont) {
  int before = gFontList.count;
  {
    CFont font;
    EXPECT_EQ(font.load("test.fnt"), 1);
    EXPECT_EQ(gFontList.count, before + 1);
    EXPECT_EQ(gFontList.fonts[gFontList.count - 1], &font);
    EXPECT_STREQ(font.page.name, "test.tif");
    EXPECT_EQ(font.lineHeight, 16);
    EXPECT_EQ(font.shadowY, 1);
    EXPECT_EQ(font.glyphs[int('B')].yOffset, 1);
    EXPECT_FLOAT_EQ(font.glyphs[int('B')].uLeft, 0.25f);
    EXPECT_FLOAT_EQ(font.glyphs[int('B')].vBottom, 0.5f);
    EXPECT_EQ(font.glyphs[int('D')].width, 0);
    EXPECT_EQ(font.widest, 4);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(font.batchVertices) % 32, 0u);
  }
  EXPECT_EQ(gFontList.count, before);
}

TEST_F(FontFiles, BadFilesAreFatal) {
  std::string head = "x\n1\nx\n1,16,2,2,1\nx\n65,65\n";
  writeFnt("v2.fnt", "x\n2\nx\n1,16,2,2,1\nx\n65,65\n0,0, 4,4, 0, 0,0, 1,1\n");
  writeFnt("short.fnt", head + "0,0, 4,4, 0, 0,0, 1\n");
  writeFnt("range.fnt", "x\n1\nx\n1,16,2,2,1\nx\n250,256\n");
  CFont font;
  EXPECT_DEATH(font.load("v2.fnt"), "v2.fnt is wrong version");
  EXPECT_DEATH(font.load("short.fnt"), "short.fnt is corrupt");
  EXPECT_DEATH(font.load("range.fnt"), "range.fnt is corrupt");
  EXPECT_DEATH(font.load("missing.fnt"), "Can't open missing.fnt");
}

// Sizes that no page has would overflow the measuring sums; the loader refuses them.
TEST_F(FontFiles, HugeSizesAreCorrupt) {
  const char* files[] = {
      "x\n1\nx\n1,2147483647,2,2,1\nx\n65,65\n0,0, 4,4, 0, 0,0, 1,1\n",
      "x\n1\nx\n1,16,2147483647,2,1\nx\n65,65\n0,0, 4,4, 0, 0,0, 1,1\n",
      "x\n1\nx\n1,16,2,2,1\nx\n65,65\n0,0, 4,4, 2147483647, 0,0, 1,1\n",
      "x\n1\nx\n1,16,2,2,1\nx\n65,65\n0,0, 4,2147483647, 1, 0,0, 1,1\n",
  };
  CFont font;
  for (const char* text : files) {
    writeFnt("huge.fnt", text);
    EXPECT_DEATH(font.load("huge.fnt"), "huge.fnt is corrupt") << text;
  }
  // Offsets set by the program are measured without overflow.
  ASSERT_EQ(font.load("test.fnt"), 1);
  font.setCharYOffset(INT32_MAX, 'A', 'A');
  EXPECT_EQ(font.charHeight('A'), INT32_MAX);
  EXPECT_EQ(font.textHeight("A"), INT32_MAX);
}

TEST_F(FontFiles, TheTwentyFirstFontIsFatal) {
  EXPECT_DEATH(
      {
        std::vector<std::unique_ptr<CFont>> fonts;
        for (int i = 0; i < 21; i++) {
          fonts.push_back(std::make_unique<CFont>());
          fonts.back()->load("test.fnt");
        }
      },
      "Too many fonts");
}

TEST_F(FontFiles, SoftwarePrintDrawsGlyphsFromThePage) {
  SoftFrame frame(64, 64);
  CFont font;
  font.load("test.fnt");
  EXPECT_EQ(font.print("A\nB", 10, 20, 0xFFFFFFFF, 0), 5);
  EXPECT_EQ(frame.at(10, 20), blendedWhite(255));
  EXPECT_EQ(frame.at(13, 23), blendedWhite(255));
  EXPECT_EQ(frame.at(14, 20), 0u);
  // B starts a line lower: 20 + 16 + 2, one row further down by its offset.
  EXPECT_EQ(frame.at(10, 38), 0u);
  EXPECT_EQ(frame.at(10, 39), blendedWhite(128));
  EXPECT_EQ(frame.at(13, 42), blendedWhite(128));

  // The shadow goes first, offset by the font's shadow; the text is drawn over it.
  SoftFrame shadowed(64, 64);
  font.print("A", 0, 0, 0xFF0000FF, 0xFF00FF00);
  EXPECT_EQ(shadowed.at(0, 0), 0xFDu);
  EXPECT_EQ(shadowed.at(5, 4), 0xFD00u);  // shadow only, at (2, 1) + (3, 3)
  EXPECT_EQ(shadowed.at(3, 3), 0xFDu);    // the text covers the shadow

  // A glyph whose rectangle leaves the page is not drawn.
  SoftFrame outside(64, 64);
  EXPECT_EQ(font.print("C", 0, 0, 0xFFFFFFFF, 0), 5);
  EXPECT_EQ(outside.at(0, 0), 0u);

  // A glyph that crosses the clip rectangle is not drawn at all.
  SoftFrame clipped(64, 64);
  font.print("AA", 58, 0, 0xFFFFFFFF, 0);
  EXPECT_EQ(clipped.at(58, 0), blendedWhite(255));
  EXPECT_EQ(clipped.at(63, 0), 0u);
}

TEST_F(FontFiles, AlignedPrints) {
  SoftFrame frame(128, 16);
  CFont font;
  font.load("test.fnt");
  // "AAAAAAAA": 8 glyphs of 4 with 1 between: 39 wide.
  ASSERT_EQ(font.textWidth("AAAAAAAA"), 39);
  font.printRight(100, 0, 0xFFFFFFFF, 0, "AAAAAAAA");
  EXPECT_EQ(frame.at(62, 0), blendedWhite(255));
  EXPECT_EQ(frame.at(61, 0), 0u);
  EXPECT_EQ(frame.at(100, 0), blendedWhite(255));  // the text ends in column 100
  EXPECT_EQ(frame.at(101, 0), 0u);
  SoftFrame between(128, 16);
  font.printCentredBetween(0, 99, 0, 0xFFFFFFFF, 0, "AAAAAAAA");
  EXPECT_EQ(between.at(30, 0), blendedWhite(255));
  EXPECT_EQ(between.at(29, 0), 0u);
}

TEST(Font, Measuring) {
  CFont font;
  font.glyphs[int('a')].width = 8;
  font.glyphs[int('b')].width = 6;
  font.glyphs[int('a')].height = 10;
  font.glyphs[int('b')].height = 7;
  font.glyphs[int('b')].yOffset = 5;
  font.lineHeight = 16;
  EXPECT_EQ(font.textWidth(""), 0);
  EXPECT_EQ(font.textWidth("a"), 8);
  EXPECT_EQ(font.textWidth("ab"), 15);
  EXPECT_EQ(font.textWidth("ab\na"), 15);
  EXPECT_EQ(font.textHeight("a\nb"), 34);
  EXPECT_EQ(font.textHeight("ab"), 12);
  EXPECT_EQ(font.textHeight(""), 0);
  EXPECT_EQ(font.charWidth(256), 0);
  EXPECT_EQ(font.charHeight('b'), 12);
  font.scale = 1.5f;
  EXPECT_EQ(font.textWidth("ab"), 22);  // 12 + 1.5 + 9 = 22.5, truncated
  EXPECT_EQ(font.charYOffset('b'), 7);

  font.setCharYOffset(3, 32, 126);
  EXPECT_EQ(font.glyphs[int('~')].yOffset, 3);
  EXPECT_EQ(font.glyphs[127].yOffset, 0);
  font.setCharYOffset(5, 65, -129);
  EXPECT_EQ(font.glyphs[int('A')].yOffset, 5);
  EXPECT_EQ(font.glyphs[int('B')].yOffset, 3);
  font.setSpaceWidth(10);
  EXPECT_EQ(font.getSpaceWidth(), 10);
}

TEST(Font, BatchedQuadsFollowTheScaleAndTheGlobalAlpha) {
  CFont font;
  font.allocBatch();
  font.depth = 1.1f;
  font.glyphs[int('A')] = {0, 0, 4, 6, 2, 0.0f, 0.0f, 0.25f, 0.75f};
  font.glyphs[int(' ')].width = 3;
  font.lineHeight = 16;
  font.scale = 2.0f;
  int savedReady = gRenderReady, savedAlpha = CMini3D::intAlpha;
  gRenderReady = 1;
  CMini3D::intAlpha = 127;
  EXPECT_EQ(font.print("A \nA", 10, 20, 0x80FF0000, 0), 10);
  gRenderReady = savedReady;
  CMini3D::intAlpha = savedAlpha;
  ASSERT_EQ(font.vertexCount, 8);
  ASSERT_EQ(font.indexCount, 12);
  const SD3DTLVertex* v = font.batchVertices;
  EXPECT_EQ(v[0].colour, 0x3FFF0000u);  // (127 x 128) / 255 = 63
  EXPECT_FLOAT_EQ(v[0].x, 9.0f);         // 10 - half the scale
  EXPECT_FLOAT_EQ(v[0].y, 21.0f);        // 20 - 1 + the unscaled offset 2
  EXPECT_FLOAT_EQ(v[2].x, 17.0f);
  EXPECT_FLOAT_EQ(v[2].y, 33.0f);
  EXPECT_FLOAT_EQ(v[2].u, 0.25f);
  EXPECT_FLOAT_EQ(v[4].y, 21.0f + 36.0f);  // the line step is scaled: (16 + 2) x 2
  EXPECT_EQ(font.batchIndices[6], 4);
  EXPECT_EQ(font.batchIndices[11], 7);
  font.vertexCount = font.indexCount = 0;
}

}  // namespace
