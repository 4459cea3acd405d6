/*
 * Turns glyphs drawn as strings into a byte table while compiling, then prints text by writing
 * that table's pixels straight into the frame buffer rows. The printing functions all end in
 * drawText, which walks the string, keeps the pen and calls drawGlyphInside for one glyph at a
 * time. The right-aligned and centred variants first measure with debugTextWidth and shift the
 * start, and the printf variants format into a bounded buffer before that. The code keeps no state
 * of its own between calls: it reads the clip rectangle, the pixel depth and the frame buffer rows
 * at the moment of drawing, so the rows have to be set up by then.
 */
#include "engine/draw/debugtext.h"

#include <cstdarg>
#include <cstdio>

#include "engine/draw/mini3d.h"

namespace {

// A glyph drawn as rows of '#' (set) and '.' (clear) separated by '/', starting at a row; the
// length of the first row is the glyph's width. Capitals and digits sit on rows 1 to 7,
// descenders reach rows 8 and 9.
struct SGlyphArt {
  int code;
  // Row of the 11-row cell where the art starts; rows above it stay clear.
  int firstRow;
  // Rows should be as wide as the first one: drawArt drops extra columns, and missing ones stay
  // clear.
  const char* art;
};

// Order does not matter, since findArt compares codes. A glyph takes 1 + 11 * width bytes of its
// 145, so 13 columns (144 bytes) is the widest that fits; the widest here has 7.
constexpr SGlyphArt kArt[] = {
    {' ', 1, "...."},
    {'!', 1, "#/#/#/#/#/./#"},
    {'"', 1, "#.#/#.#"},
    {'#', 1, ".#..#./.#..#./######/.#..#./######/.#..#./.#..#."},
    {'$', 1, "..#../.####/#.#../.###./..#.#/####./..#.."},
    {'%', 1, "##...#/##..#./...#../..#.../.#..##/#...##"},
    {'&', 1, ".##.../#..#../#..#../.##.../#..#.#/#...#./.###.#"},
    {'\'', 1, "#/#"},
    {'(', 1, "..#/.#./#../#../#../.#./..#"},
    {')', 1, "#../.#./..#/..#/..#/.#./#.."},
    {'*', 2, "..#../#.#.#/.###./#.#.#/..#.."},
    {'+', 3, "..#../..#../#####/..#../..#.."},
    {',', 6, ".#/.#/#."},
    {'-', 4, "####"},
    {'.', 7, "#"},
    {'/', 1, "....#/...#./...#./..#../.#.../.#.../#...."},
    {'0', 1, ".####./#....#/#...##/#..#.#/#.#..#/##...#/.####."},
    {'1', 1, "..##../.#.#../...#../...#../...#../...#../.#####"},
    {'2', 1, ".####./#....#/.....#/...##./..#.../.#..../######"},
    {'3', 1, ".####./#....#/.....#/..###./.....#/#....#/.####."},
    {'4', 1, "...##./..#.#./.#..#./#...#./######/....#./....#."},
    {'5', 1, "######/#...../#####./.....#/.....#/#....#/.####."},
    {'6', 1, "..###./.#..../#...../#####./#....#/#....#/.####."},
    {'7', 1, "######/.....#/....#./...#../..#.../..#.../..#..."},
    {'8', 1, ".####./#....#/#....#/.####./#....#/#....#/.####."},
    {'9', 1, ".####./#....#/#....#/.#####/.....#/....#./.###.."},
    {':', 1, "./././#/././#"},
    {';', 3, ".#/../../.#/.#/#."},
    {'<', 2, "..#/.#./#../.#./..#"},
    {'=', 3, "####/..../####"},
    {'>', 2, "#../.#./..#/.#./#.."},
    {'?', 1, ".###./#...#/....#/...#./..#../...../..#.."},
    {'@', 1, ".####./#....#/#.##.#/#.#.##/#.####/#...../.####."},
    {'A', 1, "..##../.#..#./#....#/#....#/######/#....#/#....#"},
    {'B', 1, "#####./#....#/#....#/#####./#....#/#....#/#####."},
    {'C', 1, ".####./#....#/#...../#...../#...../#....#/.####."},
    {'D', 1, "####../#...#./#....#/#....#/#....#/#...#./####.."},
    {'E', 1, "######/#...../#...../#####./#...../#...../######"},
    {'F', 1, "######/#...../#...../#####./#...../#...../#....."},
    {'G', 1, ".####./#....#/#...../#..###/#....#/#....#/.####."},
    {'H', 1, "#....#/#....#/#....#/######/#....#/#....#/#....#"},
    {'I', 1, "###/.#./.#./.#./.#./.#./###"},
    {'J', 1, "....#/....#/....#/....#/#...#/#...#/.###."},
    {'K', 1, "#...#/#..#./#.#../##.../#.#../#..#./#...#"},
    {'L', 1, "#..../#..../#..../#..../#..../#..../#####"},
    {'M', 1, "#.....#/##...##/#.#.#.#/#..#..#/#.....#/#.....#/#.....#"},
    {'N', 1, "#....#/##...#/#.#..#/#..#.#/#...##/#....#/#....#"},
    {'O', 1, ".####./#....#/#....#/#....#/#....#/#....#/.####."},
    {'P', 1, "#####./#....#/#....#/#####./#...../#...../#....."},
    {'Q', 1, ".####./#....#/#....#/#....#/#..#.#/#...#./.###.#"},
    {'R', 1, "#####./#....#/#....#/#####./#..#../#...#./#....#"},
    {'S', 1, ".####./#....#/#...../.####./.....#/#....#/.####."},
    {'T', 1, "#####/..#../..#../..#../..#../..#../..#.."},
    {'U', 1, "#....#/#....#/#....#/#....#/#....#/#....#/.####."},
    {'V', 1, "#...#/#...#/#...#/#...#/#...#/.#.#./..#.."},
    {'W', 1, "#.....#/#.....#/#.....#/#..#..#/#.#.#.#/##...##/#.....#"},
    {'X', 1, "#...#/#...#/.#.#./..#../.#.#./#...#/#...#"},
    {'Y', 1, "#...#/#...#/.#.#./..#../..#../..#../..#.."},
    {'Z', 1, "#####/....#/...#./..#../.#.../#..../#####"},
    {'[', 1, "###/#../#../#../#../#../###"},
    {'\\', 1, "#..../.#.../.#.../..#../...#./...#./....#"},
    {']', 1, "###/..#/..#/..#/..#/..#/###"},
    {'^', 1, "..#../.#.#./#...#"},
    {'_', 8, "######"},
    {'`', 1, "#./.#"},
    {'a', 3, ".###./....#/.####/#...#/.####"},
    {'b', 1, "#..../#..../####./#...#/#...#/#...#/####."},
    {'c', 3, ".###/#.../#.../#.../.###"},
    {'d', 1, "....#/....#/.####/#...#/#...#/#...#/.####"},
    {'e', 3, ".###./#...#/#####/#..../.###."},
    {'f', 1, "..##/.#../####/.#../.#../.#../.#.."},
    {'g', 3, ".####/#...#/#...#/#...#/.####/....#/.###."},
    {'h', 1, "#..../#..../####./#...#/#...#/#...#/#...#"},
    {'i', 1, "#/./#/#/#/#/#"},
    {'j', 1, "..#/.../..#/..#/..#/..#/..#/..#/##."},
    {'k', 1, "#.../#.../#..#/#.#./##../#.#./#..#"},
    {'l', 1, "#/#/#/#/#/#/#"},
    {'m', 3, "###.##./#..#..#/#..#..#/#..#..#/#..#..#"},
    {'n', 3, "####./#...#/#...#/#...#/#...#"},
    {'o', 3, ".###./#...#/#...#/#...#/.###."},
    {'p', 3, "####./#...#/#...#/#...#/####./#..../#...."},
    {'q', 3, ".####/#...#/#...#/#...#/.####/....#/....#"},
    {'r', 3, "#.##/##../#.../#.../#..."},
    {'s', 3, ".####/#..../.###./....#/####."},
    {'t', 1, ".#../.#../####/.#../.#../.#../..##"},
    {'u', 3, "#...#/#...#/#...#/#...#/.####"},
    {'v', 3, "#...#/#...#/#...#/.#.#./..#.."},
    {'w', 3, "#.....#/#.....#/#..#..#/#.#.#.#/.#...#."},
    {'x', 3, "#...#/.#.#./..#../.#.#./#...#"},
    {'y', 3, "#...#/#...#/#...#/#...#/.####/....#/.###."},
    {'z', 3, "#####/...#./..#../.#.../#####"},
    {'{', 1, "..#/.#./.#./#../.#./.#./..#"},
    {'|', 1, "#/#/#/#/#/#/#/#/#"},
    {'}', 1, "#../.#./.#./..#/.#./.#./#.."},
    {'~', 3, ".##..#/#..##."},
};

// Codes without a shape of their own: a hollow box.
constexpr SGlyphArt kBox = {0, 1, "#####/#...#/#...#/#...#/#...#/#...#/#####"};

// Latin-1 letters 192..255 drawn as their base letter; 0 where there is none.
constexpr char kLatin1Base[64 + 1] =
    "AAAAAA\0CEEEEIIII\0NOOOOOxOUUUUY\0\0aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0y";

// A linear search is enough because it runs while the table is built, not while text is drawn.
// Null tells buildGlyphs to fall back to a base letter or the box.
constexpr const SGlyphArt* findArt(int code) {
  for (const SGlyphArt& a : kArt)
    if (a.code == code) return &a;
  return nullptr;
}

// Fills one table entry and relies on it being zeroed beforehand, because rows outside the art are
// not written. For '-' the art "####" starts at row 4: the width is 4, and bytes 1 + 4 * 4 = 17 to
// 20 become 255.
constexpr void drawArt(uint8_t* glyph, const SGlyphArt& art) {
  int width = 0;
  while (art.art[width] && art.art[width] != '/') width++;
  // The width byte comes first because readers need it to find a row: row r starts at 1 + r *
  // width.
  glyph[0] = uint8_t(width);
  int row = art.firstRow, column = 0;
  for (const char* p = art.art; *p; p++) {
    if (*p == '/') {
      row++;
      column = 0;
      continue;
    }
    // The bounds test keeps overlong art from running into the next row or past the eleventh.
    if (row < kDebugGlyphRows && column < width) glyph[1 + row * width + column] = *p == '#' ? 255 : 0;
    column++;
  }
}

// Each code tries its own art, then from 192 up its base letter, then the box. Code 233 has no
// art, so entry 233 - 192 = 41 of kLatin1Base gives 'e'. Codes 127 to 191 have neither and become
// boxes.
constexpr SDebugGlyphTable buildGlyphs() {
  // The braces zero the whole table, which drawArt depends on.
  SDebugGlyphTable table{};
  for (int code = 32; code < 256; code++) {
    const SGlyphArt* art = findArt(code);
    if (!art && code >= 192 && kLatin1Base[code - 192]) art = findArt(kLatin1Base[code - 192]);
    drawArt(table.glyph[code - 32], art ? *art : kBox);
  }
  return table;
}

// One glyph against the given edges (the clip rectangle's, or a caller's right and bottom).
int drawGlyphInside(int code, int x, int y, int right, int bottom) {
  // Codes outside the table have no entry to index; the result 0 means nothing was drawn.
  if (code < 32 || code > 255) return 0;
  const uint8_t* glyph = gDebugGlyphs.glyph[code - 32];
  int w = glyph[0];
  // A glyph is drawn whole or not at all. Left and top come from the clip rectangle even when the
  // caller supplies right and bottom. The blank column may lie on the right edge itself, but the
  // last row must stay above bottom: with right 639, bottom 479 and width 6, the last positions
  // are x = 633 and y = 468.
  if (x < CMini3D::clipRect[0] || y < CMini3D::clipRect[1] || x + w > right || y + 10 >= bottom) return 0;
  // The cell and its blank column stay on the target, whose edges a viewport can reach past.
  if (isRectOutsideTarget(w + 1, kDebugGlyphRows, x, y)) return 0;
  // The printer writes 32-bit pixels only.
  if (gDisplay.bpp != 32 || CMini3D::pixelDepth != 32) return 0;
  for (int r = 0; r < kDebugGlyphRows; r++) {
    int row = y + r;
    // A row without a pointer is skipped and the remaining rows are still written.
    if (!gFrameBufferRows[row]) continue;
    uint32_t* pixel = reinterpret_cast<uint32_t*>(gFrameBufferRows[row]) + x;
    const uint8_t* bits = glyph + 1 + r * w;
    // Clear pixels are written too, so text stays readable on any background and new text replaces
    // old text beneath it.
    for (int k = 0; k < w; k++) pixel[k] = bits[k] ? kDebugTextInk : kDebugTextPaper;
    // The blank column between glyphs is written as plain 0, whose top byte differs from that of
    // the paper colour.
    pixel[w] = 0;
  }
  return w + 1;
}

// Writes text line by line from (x, y); a line ends at '\n' and, when wrapping, where the pen
// passes the right edge. Unwrapped text advances by each glyph's width even where the glyph
// falls outside and is not drawn, so what is visible keeps its place.
void drawText(const char* text, int x, int y, int right, int bottom, bool wrap) {
  int pen = x;
  // Read as unsigned, since codes from 128 up would be negative in a signed char and miss the
  // table.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
    bool lineEnds = *p == '\n';
    // Control codes neither draw nor move the pen; of these, '\n' alone has an effect.
    if (*p >= 32) {
      int drawn = drawGlyphInside(*p, pen, y, right, bottom);
      // drawGlyphInside returns 0 for a glyph it refused, so the wrapped pen stays put there,
      // while the unwrapped pen takes the width from the table plus the blank column.
      pen += wrap ? drawn : gDebugGlyphs.glyph[*p - 32][0] + 1;
      lineEnds = wrap && pen > right;
    }
    if (lineEnds) {
      y += kDebugGlyphRows;
      pen = x;
      // Lines only go downwards, so once the top of a line reaches bottom nothing further could be
      // drawn.
      if (y >= bottom) return;
    }
  }
}

}  // namespace

// constinit makes the compiler reject the table unless it is built at compile time, so it can be
// used from other static initialisers, whatever their order.
constinit const SDebugGlyphTable gDebugGlyphs = buildGlyphs();

// Returns the distance to the next glyph, or 0 when the glyph was not drawn.
int drawDebugGlyph(int code, int x, int y) {
  return drawGlyphInside(code, x, y, CMini3D::clipRect[2], CMini3D::clipRect[3]);
}

// Sums the glyph widths plus one blank column each, the last one included: "AB" gives 7 + 7 = 14.
// A '\n' adds nothing and does not start a new count, so the aligned variants suit single lines.
int debugTextWidth(const char* text) {
  int width = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++)
    if (*p >= 32) width += gDebugGlyphs.glyph[*p - 32][0] + 1;
  return width;
}

namespace {

// Formats into a bounded buffer and hands the text to one of the drawers.
void formatAndDraw(void (*draw)(const char*, int, int), int x, int y, const char* format, va_list args) {
  // Longer output is cut to 4095 characters and the terminator.
  char text[4096];
  vsnprintf(text, sizeof text, format, args);
  draw(text, x, y);
}

}  // namespace

void drawDebugText(const char* text, int x, int y) {
  drawText(text, x, y, CMini3D::clipRect[2], CMini3D::clipRect[3], true);
}
void drawDebugTextAt(int x, int y, const char* text) { drawDebugText(text, x, y); }

void printfDebugText(int x, int y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatAndDraw(drawDebugText, x, y, format, args);
  va_end(args);
}

// The + 2 puts the last inked column on x. "A" measures 7, so it starts at x - 5, its six columns
// end at x and the blank one falls on x + 1.
void drawDebugTextRight(const char* text, int x, int y) { drawDebugText(text, x - debugTextWidth(text) + 2, y); }
void drawDebugTextRightAt(int x, int y, const char* text) { drawDebugTextRight(text, x, y); }

void printfDebugTextRight(int x, int y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatAndDraw(drawDebugTextRight, x, y, format, args);
  va_end(args);
}

void drawDebugTextCentred(const char* text, int x, int y) {
  // One is taken off for the trailing blank column. "AB" measures 14, so it starts at x - 6 and
  // its 13 visible columns end at x + 6.
  drawDebugText(text, x - (debugTextWidth(text) - 1) / 2, y);
}
void drawDebugTextCentredAt(int x, int y, const char* text) { drawDebugTextCentred(text, x, y); }

void printfDebugTextCentred(int x, int y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatAndDraw(drawDebugTextCentred, x, y, format, args);
  va_end(args);
}

void drawDebugTextCentredBetween(const char* text, int x0, int x1, int y) {
  // Both ends count as part of the span. Between 0 and 99, "AB" starts at (0 + 99 + 2 - 14) / 2 =
  // 43 and ends at 55, leaving 43 columns on the left and 44 on the right.
  drawDebugText(text, (x0 + x1 + 2 - debugTextWidth(text)) / 2, y);
}
void drawDebugTextCentredBetweenAt(int x0, int x1, int y, const char* text) {
  drawDebugTextCentredBetween(text, x0, x1, y);
}

void printfDebugTextCentredBetween(int x0, int x1, int y, const char* format, ...) {
  // Formats here because formatAndDraw takes drawers with a single x, and this one needs two.
  char text[4096];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  drawDebugTextCentredBetween(text, x0, x1, y);
}

// The given right and bottom replace those of the clip rectangle; its left and top still apply.
void drawDebugTextInBox(const char* text, int x, int y, int right, int bottom) {
  drawText(text, x, y, right, bottom, true);
}

void drawDebugTextNoWrap(const char* text, int x, int y, int bottom) {
  drawText(text, x, y, CMini3D::clipRect[2], bottom, false);
}
