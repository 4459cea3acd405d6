#include <gtest/gtest.h>

#include <cstring>

#include "engine/draw/debugtext.h"
#include "softframe.h"

namespace {

using testutil::SoftFrame;

constexpr uint32_t kMark = 0x12345678;  // a pixel nothing has written

int widthOf(int code) { return gDebugGlyphs.glyph[code - 32][0]; }

TEST(DebugGlyphs, TableKeepsItsRules) {
  struct Case {
    int code, width;
  } cases[] = {{' ', 4}, {'!', 1}, {'0', 6}, {'9', 6}, {'A', 6}, {'M', 7}, {'i', 1}, {'m', 7}, {'g', 5}};
  for (const Case& c : cases) EXPECT_EQ(widthOf(c.code), c.width) << char(c.code);
  for (int code = 32; code < 256; code++) {
    const uint8_t* g = gDebugGlyphs.glyph[code - 32];
    ASSERT_GE(g[0], 1) << code;
    ASSERT_LE(g[0], 12) << code;
    for (int k = 0; k < g[0]; k++) EXPECT_EQ(g[1 + k], 0) << "row 0 is blank: " << code;
  }
  // Capitals stay on rows 1 to 7; descenders reach below.
  const uint8_t* e = gDebugGlyphs.glyph['E' - 32];
  EXPECT_EQ(e[1 + 1 * 6], 255);
  EXPECT_EQ(e[1 + 8 * 6], 0);
  const uint8_t* g = gDebugGlyphs.glyph['g' - 32];
  EXPECT_EQ(g[1 + 9 * 5 + 1], 255);
  // Latin-1 letters draw as their base letter.
  EXPECT_EQ(memcmp(gDebugGlyphs.glyph[0xFF - 32], gDebugGlyphs.glyph['y' - 32], kDebugGlyphBytes), 0);
  EXPECT_EQ(memcmp(gDebugGlyphs.glyph[0xC9 - 32], gDebugGlyphs.glyph['E' - 32], kDebugGlyphBytes), 0);
}

TEST(DebugText, OneGlyphWritesItsCellAndABlankColumn) {
  SoftFrame frame(640, 480, kMark);
  EXPECT_EQ(drawDebugGlyph('A', 0, 0), 7);
  const uint8_t* a = gDebugGlyphs.glyph['A' - 32];
  for (int r = 0; r < 11; r++) {
    for (int k = 0; k < 6; k++) EXPECT_EQ(frame.at(k, r), a[1 + r * 6 + k] ? kDebugTextInk : kDebugTextPaper);
    EXPECT_EQ(frame.at(6, r), 0u);
    EXPECT_EQ(frame.at(7, r), kMark);
  }
  EXPECT_EQ(frame.at(0, 11), kMark);
}

TEST(DebugText, GlyphsStayInsideTheClipRectangle) {
  SoftFrame frame(100, 50, kMark);  // clip (0, 0, 99, 49)
  int w = widthOf('A');
  EXPECT_EQ(drawDebugGlyph('A', 0, 49 - 10), 0);
  EXPECT_EQ(drawDebugGlyph('A', 0, 49 - 11), w + 1);
  EXPECT_EQ(drawDebugGlyph('A', 99 - w, 0), w + 1);
  EXPECT_EQ(frame.at(99, 0), 0u);  // the blank column lands on the right edge
  EXPECT_EQ(drawDebugGlyph('A', 99 - w + 1, 0), 0);
  EXPECT_EQ(drawDebugGlyph(31, 0, 0), 0);
}

TEST(DebugText, LinesWrapAndStop) {
  SoftFrame frame(640, 480, kMark);
  drawDebugText("A\nB", 5, 3);
  EXPECT_NE(frame.at(5, 3 + 11 + 1), kMark);  // the second line starts 11 rows lower, same column
  EXPECT_EQ(frame.at(4, 3 + 11 + 1), kMark);
  EXPECT_EQ(debugTextWidth("AB"), widthOf('A') + widthOf('B') + 2);
  EXPECT_EQ(debugTextWidth("A\tB\n"), debugTextWidth("AB"));

  // Each M is 8 wide with its blank: the third one ends on the right edge 23, the pen passes it and
  // the text wraps; the box holds two lines.
  SoftFrame box(640, 480, kMark);
  drawDebugTextInBox("MMMMMMMMM", 0, 0, 23, 23);
  EXPECT_NE(box.at(0, 11 + 1), kMark);   // second line
  EXPECT_EQ(box.at(0, 22 + 1), kMark);   // no third line: it would start on the bottom edge
  EXPECT_EQ(box.at(24, 1), kMark);

  SoftFrame right(640, 480, kMark);
  drawDebugTextRight("A", 100, 0);
  EXPECT_EQ(right.at(100 - widthOf('A') + 1, 0), kDebugTextPaper);  // the glyph ends on column 100
  EXPECT_EQ(right.at(101, 0), 0u);
  EXPECT_EQ(right.at(100 - widthOf('A'), 0), kMark);
}

TEST(DebugText, NoWrapMovesThePenOverGlyphsItCannotDraw) {
  SoftFrame frame(30, 40, kMark);
  drawDebugTextNoWrap("MMMMM\nA", 0, 0, 39);
  EXPECT_NE(frame.at(0, 0), kMark);
  EXPECT_EQ(frame.at(24, 0), kMark);  // the fourth M does not fit and is not drawn
  EXPECT_NE(frame.at(0, 11), kMark);
}

}  // namespace
