/*
 * Loads bitmap fonts from a text description and prints, aligns and measures strings with them.
 * Printing takes one of three ways: a system font when one is set, quads collected in a batch when
 * the renderer is ready, or blending straight into the frame buffer rows. Loading has to come
 * first, because it fills the glyph table, allocates the batch and enters the font in the shared
 * list. Batched text appears only when the batch is flushed, either for one font, by flushFonts
 * for the whole list, or when the batch runs full. The aligned and printf variants work out a
 * position or a string and then go through print.
 */
#include "engine/draw/font.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/statesaver.h"
#include "engine/draw/osfont.h"
#include "engine/draw/screenquad.h"
#include "engine/render/renderapi.h"

// Holds plain pointers to loaded fonts without owning them. A font has to leave the list before it
// is destroyed, because flushFonts calls through every entry.
SFontList gFontList;

namespace {

// Closes the gap in place, keeps the order of the others and clears the freed tail. Repeated
// entries of the same font all go; a font that is not listed changes nothing.
void unregisterFont(CFont* font) {
  int kept = 0;
  for (int i = 0; i < gFontList.count; i++)
    if (gFontList.fonts[i] != font) gFontList.fonts[kept++] = gFontList.fonts[i];
  for (int i = kept; i < gFontList.count; i++) gFontList.fonts[i] = nullptr;
  gFontList.count = kept;
}

// Coverage of one page texel for the software path: the page's alpha map when it has one, the
// alpha of a true-colour page, else the brightest channel of the texel's palette colour.
int pageCoverage(const SSoftwareTexture& page, int index) {
  if (page.opacity) return page.opacity[index];
  if (page.trueColour) return page.texels[size_t(index) * 4 + 3];
  uint32_t rgb = page.paletteWords[page.texels[index]];
  int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  int brightest = r > g ? r : g;
  return brightest > b ? brightest : b;
}

// Copies one line of a text (up to '\n' or the end) into a bounded buffer; returns where the next
// line starts, or null after the last one.
// Sizes and offsets in a font file: a glyph page is never more than a few thousand pixels, and
// keeping them small keeps every sum of them inside an int.
bool inPixelRange(int value) { return value >= -65536 && value <= 65536; }

// A pixel size times the font's scale, as a whole number of pixels that fits an int.
int scaledPixels(float value, float scale) {
  float scaled = value * scale;
  // Written as a negated comparison so that a NaN lands here as well and becomes 0.
  if (!(scaled > float(INT_MIN))) return scaled != scaled ? 0 : INT_MIN;
  // float(INT_MAX) rounds up to 2147483648, which no int holds, so equality has to be caught too.
  if (scaled >= float(INT_MAX)) return INT_MAX;
  // Truncates towards zero: 7 pixels at scale 1.5 give 10.
  return int(scaled);
}

// Leaves the '\n' out of the copy. A line too long for the buffer is cut, yet the result still
// points past the whole line. A text ending in '\n' yields one more, empty line.
const char* nextLine(const char* text, char* line, int size) {
  const char* end = strchr(text, '\n');
  size_t length = end ? size_t(end - text) : strlen(text);
  snprintf(line, size_t(size), "%.*s", int(length), text);
  return end ? end + 1 : nullptr;
}

}  // namespace

// ---- Construction and loading ----

CFont::CFont() {
  batchBlock = nullptr;
  batchIndices = nullptr;
  systemFont = nullptr;
  setDefaults();
}

// The system font and the batch are freed before setDefaults, which would otherwise lose the
// pointers to them.
CFont::~CFont() {
  delete systemFont;
  systemFont = nullptr;
  unregisterFont(this);
  freeBatch();
  setDefaults();
}

// Overwrites the owning pointers without freeing what they point to, so the batch has to be
// released beforehand. The constructor relies on it to give every field a value.
void CFont::setDefaults() {
  memset(glyphs, 0, sizeof glyphs);
  memset(&page, 0, sizeof page);
  batchBlock = nullptr;
  batchVertices = nullptr;
  batchIndices = nullptr;
  vertexCount = indexCount = 0;
  widest = tallest = 0;
  lineHeight = 0;
  charGap = 1;
  lineSpacing = 2;
  shadowX = 2;
  shadowY = 1;
  usesSystemFont = 0;
  systemFont = nullptr;
  depth = 0;
  reciprocalDepth = 0;
  scale = 1.0f;
}

// batchVertices points into batchBlock and so is not freed itself. Null pointers are fine here,
// which lets allocBatch call this first.
void CFont::freeBatch() {
  free(batchBlock);
  free(batchIndices);
  batchBlock = nullptr;
  batchVertices = nullptr;
  batchIndices = nullptr;
  vertexCount = indexCount = 0;
}

void CFont::clear() { setDefaults(); }

void CFont::release() {
  unregisterFont(this);
  freeBatch();
  setDefaults();
}

void CFont::allocBatch() {
  freeBatch();
  batchBlock = malloc(kBatchBlockBytes);
  if (!batchBlock) FATAL("Out of memory");
  // Rounds the address up to a multiple of 32: 0x1010 becomes 0x1020. This can use up to 31 bytes,
  // which the block needs on top of its vertices; the original pointer is kept for free.
  batchVertices = reinterpret_cast<SD3DTLVertex*>((reinterpret_cast<uintptr_t>(batchBlock) + 31) & ~uintptr_t(31));
  batchIndices = static_cast<uint16_t*>(malloc(kBatchIndices * sizeof(uint16_t)));
  if (!batchIndices) FATAL("Out of memory");
}

// The file holds three sections, each after one skipped line: the version, the five spacing
// values, and the range of codes followed by one line per code. A failed check ends in FATAL, so a
// return means the font is ready.
int CFont::load(const char* fileName) {
  CInStreamFile stream;
  if (!stream.open("data", fileName, 0)) FATAL("Can't open %s", fileName);
  int version = 0;
  skipLines(&stream, 1);
  if (readFormatted(&stream, "%d\n", &version) != 1) FATAL("%s is corrupt", fileName);
  if (version != 1) FATAL("%s is wrong version", fileName);
  skipLines(&stream, 1);
  if (readFormatted(&stream, "%d,%d,%d,%d,%d\n", &charGap, &lineHeight, &lineSpacing, &shadowX, &shadowY) < 5 ||
      !inPixelRange(charGap) || !inPixelRange(lineHeight) || !inPixelRange(lineSpacing) || !inPixelRange(shadowX) ||
      !inPixelRange(shadowY))
    FATAL("%s is corrupt", fileName);
  int first = 0, last = 0;
  skipLines(&stream, 1);
  if (readFormatted(&stream, "%d,%d\n", &first, &last) < 2) FATAL("%s is corrupt", fileName);
  // The format describes single-byte codes only.
  if (first < 0 || last > 255 || first > last) FATAL("%s is corrupt", fileName);
  // Codes outside the file's range keep a zero size: they show nothing, but still advance by the
  // gap.
  memset(glyphs, 0, sizeof glyphs);
  for (int code = first; code <= last; code++) {
    SFontGlyph& g = glyphs[code];
    if (readFormatted(&stream, "%d,%d, %d,%d, %d, %f,%f, %f,%f\n", &g.x, &g.y, &g.width, &g.height, &g.yOffset,
                      &g.uLeft, &g.vTop, &g.uRight, &g.vBottom) < 9 ||
        g.width < 0 || g.height < 0 || !inPixelRange(g.x) || !inPixelRange(g.y) || !inPixelRange(g.width) ||
        !inPixelRange(g.height) || !inPixelRange(g.yOffset))
      FATAL("%s is corrupt", fileName);
  }
  stream.close();

  // The two values go together in each vertex, so whoever changes one must change the other, as
  // setDepth does.
  depth = 1.1f;
  reciprocalDepth = 1.0f / 1.1f;
  widest = tallest = 0;
  for (const SFontGlyph& g : glyphs) {
    if (g.width > widest) widest = g.width;
    if (g.height > tallest) tallest = g.height;
  }
  char pageName[kMaxPath];
  snprintf(pageName, sizeof pageName, "%s", fileName);
  // The page image has the font file's name with another extension. Only the name is stored here;
  // setTexture gets the page at drawing time.
  changeExtension(pageName, ".tif");
  page.flags = 0;
  page.index = 0;
  // A cut name would look up some other texture.
  if (snprintf(page.name, sizeof page.name, "%s", pageName) >= int(sizeof page.name))
    FATAL("%s: page name too long", fileName);

  // Loading again is possible, since allocBatch frees the previous batch first.
  allocBatch();
  if (gFontList.count >= SFontList::kCapacity) FATAL("Too many fonts");
  // The list keeps this very address, so a loaded font must not be moved.
  gFontList.fonts[gFontList.count++] = this;
  return 1;
}

// A font that was never loaded has no page name and is passed over.
void CFont::cacheTexture() {
  if (page.name[0]) setTexture(&page, 0);
}

void CFont::selectPageTexture() { setTexture(&page, 0); }

// The value must not be 0, as its reciprocal is taken.
void CFont::setDepth(int value) {
  depth = float(value);
  reciprocalDepth = 1.0f / float(value);
}

// ---- Drawing ----

int CFont::print(const char* text, int x, int y, uint32_t colour, uint32_t shadowColour) {
  // The shadow goes first so that the text covers it. The inner call passes 0 as its shadow, which
  // ends the recursion after one level; a shadow colour of 0 thus means none.
  if (shadowColour) print(text, x + shadowX, y + shadowY, shadowColour, 0);
  if (usesSystemFont && systemFont) {
    char line[COSFont::kTextSize];
    for (const char* rest = text; rest; y += lineHeight + lineSpacing) {
      rest = nextLine(rest, line, sizeof line);
      systemFont->queueText(line, x, y, colour, 0);
      // Flushed line by line, so system text is handed on at once instead of waiting for
      // flushFonts. This path returns 0 rather than a width.
      systemFont->flush();
    }
    return 0;
  }
  // Only queues quads; they are drawn by a later flush.
  if (gRenderReady) return printBatched(text, x, y, colour);
  int pen = x;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
    // Skipped so that lines ending in "\r\n" break once and show no glyph for the '\r'.
    if (*p == '\r') continue;
    if (*p == '\n') {
      pen = x;
      y += lineHeight + lineSpacing;
      continue;
    }
    pen += drawCharDirect(*p, pen, y, colour, 0);
  }
  // The advance of the last line alone, with its trailing gap; textWidth measures the widest line.
  return pen - x;
}

int CFont::printAt(int x, int y, uint32_t colour, uint32_t shadowColour, const char* text) {
  return print(text, x, y, colour, shadowColour);
}

int CFont::printRight(int x, int y, uint32_t colour, uint32_t shadowColour, const char* text) {
  float w = textWidth(text);
  // The + 1 makes x the last column of the text: at x = 100 a width of 20 starts at 81 and ends at
  // 100.
  return print(text, int(float(x) - w + 1.0f), y, colour, shadowColour);
}

int CFont::printCentred(int x, int y, uint32_t colour, uint32_t shadowColour, const char* text) {
  float w = textWidth(text);
  return print(text, int(float(x) - w * 0.5f), y, colour, shadowColour);
}

int CFont::printCentredBetween(int x0, int x1, int y, uint32_t colour, uint32_t shadowColour, const char* text) {
  float w = textWidth(text);
  // Both ends belong to the span. Between 0 and 639 a width of 100 starts at (640 - 100) / 2 =
  // 270, which leaves 270 columns on either side.
  return print(text, int((float(x0 + x1 + 1) - w) * 0.5f), y, colour, shadowColour);
}

int CFont::printCentredInClip(int y, uint32_t colour, uint32_t shadowColour, const char* text) {
  return printCentredBetween(CMini3D::clipRect[0], CMini3D::clipRect[2], y, colour, shadowColour, text);
}

// Output that does not fit the buffer is cut, not refused. The argument list is used up here, and
// the caller ends it.
int CFont::vprintf(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, va_list args) {
  char text[kFormatBuffer];
  vsnprintf(text, sizeof text, format, args);
  return print(text, x, y, colour, shadowColour);
}

int CFont::vprintfRight(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, va_list args) {
  char text[kFormatBuffer];
  vsnprintf(text, sizeof text, format, args);
  return printRight(x, y, colour, shadowColour, text);
}

int CFont::vprintfCentred(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, va_list args) {
  char text[kFormatBuffer];
  vsnprintf(text, sizeof text, format, args);
  return printCentred(x, y, colour, shadowColour, text);
}

int CFont::vprintfCentredBetween(int x0, int x1, int y, uint32_t colour, uint32_t shadowColour, const char* format,
                                 va_list args) {
  char text[kFormatBuffer];
  vsnprintf(text, sizeof text, format, args);
  return printCentredBetween(x0, x1, y, colour, shadowColour, text);
}

int CFont::vprintfCentredInClip(int y, uint32_t colour, uint32_t shadowColour, const char* format, va_list args) {
  char text[kFormatBuffer];
  vsnprintf(text, sizeof text, format, args);
  return printCentredInClip(y, colour, shadowColour, text);
}

int CFont::printf(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The result is kept in a variable because va_end has to run before returning.
  int result = vprintf(x, y, colour, shadowColour, format, args);
  va_end(args);
  return result;
}

int CFont::printfRight(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = vprintfRight(x, y, colour, shadowColour, format, args);
  va_end(args);
  return result;
}

int CFont::printfCentred(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = vprintfCentred(x, y, colour, shadowColour, format, args);
  va_end(args);
  return result;
}

int CFont::printfCentredBetween(int x0, int x1, int y, uint32_t colour, uint32_t shadowColour, const char* format,
                                ...) {
  va_list args;
  va_start(args, format);
  int result = vprintfCentredBetween(x0, x1, y, colour, shadowColour, format, args);
  va_end(args);
  return result;
}

int CFont::printfCentredInClip(int y, uint32_t colour, uint32_t shadowColour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = vprintfCentredInClip(y, colour, shadowColour, format, args);
  va_end(args);
  return result;
}

// Queues one glyph as two triangles and returns false if there is no batch. The scale is applied
// now, so changing it later leaves queued text as it is.
bool CFont::appendQuad(const SFontGlyph& g, float left, float top, uint32_t quadColour) {
  if (!batchVertices || !batchIndices) return false;  // a font never loaded has no batch
  // Has to come before the counts are used below, since flush sets both to 0 and the new quad then
  // starts the batch afresh.
  if (vertexCount + 4 >= kBatchVertices || indexCount + 6 >= kBatchIndices) flush();
  float right = left + float(g.width) * scale, bottom = top + float(g.height) * scale;
  setQuadCorners(batchVertices + vertexCount, SD3DTLVertex{0, 0, depth, reciprocalDepth, quadColour, 0, 0, 0},
                 {left, top, right, bottom}, {g.uLeft, g.vTop, g.uRight, g.vBottom});
  // Indices count from the start of the batch, hence the current vertexCount as base.
  setQuadIndices(batchIndices + indexCount, 1, vertexCount);
  vertexCount += 4;
  indexCount += 6;
  return true;
}

int CFont::printBatched(const char* text, int x, int y, uint32_t colour) {
  float half = 0.5f * scale;
  float gap = float(charGap) * scale;
  // Scales the colour's own alpha by the global one and keeps the other channels: alpha 128 with
  // intAlpha 255 stays 128, and alpha 0 stays fully transparent.
  uint32_t quadColour =
      (colour & 0xFFFFFF) | (uint32_t(CMini3D::intAlpha * int(colour >> 24) / 255) << 24);
  float penX = float(x), penY = float(y), start = penX;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
    unsigned c = *p;
    if (c == '\r') continue;
    if (c == '\n') {
      penY += float(lineSpacing) * scale + float(lineHeight) * scale;
      penX = start;
      continue;
    }
    const SFontGlyph& g = glyphs[c];
    // A space needs no quad, just the advance below.
    if (c != ' ') appendQuad(g, penX - half, penY - half + float(g.yOffset), quadColour);
    penX += float(g.width) * scale + gap;
  }
  return int(penX - start);
}

// Queues a single character and returns its advance in whole pixels. At x = 10, with width 8, gap
// 1 and scale 1.5, the pen would be at 23.5, so the result is 13. Codes are wrapped into 0 to 255.
int CFont::addChar(int c, int x, int y, uint32_t colour) {
  c &= 255;
  if (c == '\r' || c == '\n') return 0;
  const SFontGlyph& g = glyphs[c];
  float half = 0.5f * scale;
  uint32_t quadColour =
      (colour & 0xFFFFFF) | (uint32_t(CMini3D::intAlpha * int(colour >> 24) / 255) << 24);
  if (c != ' ') appendQuad(g, float(x) - half, float(y) - half + float(g.yOffset), quadColour);
  return int(float(x) + float(g.width + charGap) * scale) - x;
}

int CFont::drawCharDirect(int c, int x, int y, uint32_t colour, uint32_t shadowColour) {
  if (c < 0 || c > 255) return 0;
  const SFontGlyph& g = glyphs[c];
  int advance = g.width + charGap;
  // From here on a glyph that is not drawn still returns its advance, so the rest of the line
  // keeps its place.
  if (g.width == 0 || g.height == 0 || c == ' ' || !gFrameBufferRows[0]) return advance;
  if (shadowColour) drawCharDirect(c, x + shadowX, y + shadowY, shadowColour, 0);
  int top = y + g.yOffset;
  const int* clip = CMini3D::clipRect;
  // A glyph that crosses the clip rectangle is left out whole. The rectangle's right and bottom
  // edges are inclusive, hence the - 1.
  if (x < clip[0] || top < clip[1] || x + g.width - 1 > clip[2] || top + g.height - 1 > clip[3]) return advance;
  // Nor may it cross the target's edges, which a viewport can reach past.
  if (isRectOutsideTarget(g.width, g.height, x, top)) return advance;
  // The page has to be selected before gSoftwareTexture is read below.
  setTexture(&page, 0);
  const SSoftwareTexture& t = gSoftwareTexture;
  // The glyph's rectangle must lie on the page.
  if (!t.texels || g.x < 0 || g.y < 0 || g.x + g.width > t.width || g.y + g.height > t.height) return advance;
  if (gDisplay.bpp != 32) return advance;
  // The top byte of the colour is not used on this path; opacity comes from intAlpha and the page.
  int blue = colour & 0xFF, green = colour >> 8 & 0xFF, red = colour >> 16 & 0xFF;
  for (int r = 0; r < g.height; r++) {
    int row = top + r;
    if (!gFrameBufferRows[row]) continue;
    uint8_t* pixel = gFrameBufferRows[row] + size_t(x) * 4;
    // The page is stored row by row, so its width is the step from one row to the next.
    int texel = g.x + (g.y + r) * t.width;
    for (int k = 0; k < g.width; k++, pixel += 4, texel++) {
      // The shift divides by 256, so full alpha and full coverage give 255 * 255 >> 8 = 254, not
      // 255.
      int a = (CMini3D::intAlpha * pageCoverage(t, texel)) >> 8;
      if (!a) continue;
      // A weighted mix of text and background: blue 200 over 100 with a = 254 gives (50800 + 100)
      // >> 8 = 198.
      pixel[0] = uint8_t((blue * a + pixel[0] * (255 - a)) >> 8);
      pixel[1] = uint8_t((green * a + pixel[1] * (255 - a)) >> 8);
      pixel[2] = uint8_t((red * a + pixel[2] * (255 - a)) >> 8);
      pixel[3] = 0;
    }
  }
  return advance;
}

// Draws what is queued and empties the batch, keeping its memory for the next text.
void CFont::flush() {
  if (usesSystemFont && systemFont) {
    systemFont->flush();
    return;
  }
  if (vertexCount > 0 && indexCount > 0) {
    setTexture(&page, 0);
    // Lives until the end of this block, so the switches changed below do not leak into whatever
    // is drawn next.
    CRenderStateSaver saver(kSaveDepthMode | kSaveFog | kSaveAlphaBlend);
    CMini3D::setZMode(kDepthOff);
    CMini3D::setNoClipping();
    CMini3D::disableFog();
    CMini3D::enableAlphaBlend();
    CMini3D::polyList(batchVertices, vertexCount, batchIndices, indexCount / 3);
  }
  vertexCount = indexCount = 0;
}

// Goes in the order of loading. With the depth test off, text of a later loaded font therefore
// covers that of an earlier one, whichever was printed first.
void flushFonts() {
  for (int i = 0; i < gFontList.count; i++) gFontList.fonts[i]->flush();
}

// ---- Measuring ----

float CFont::textWidth(const char* text) {
  if (usesSystemFont && systemFont) {
    char line[COSFont::kTextSize];
    int widest = 0;
    for (const char* rest = text; rest;) {
      rest = nextLine(rest, line, sizeof line);
      int w = systemFont->textWidth(line);
      if (w > widest) widest = w;
    }
    return float(widest);
  }
  float gap = float(charGap) * scale;
  float widestLine = 0, line = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text);; p++) {
    if (*p == '\n' || *p == 0) {
      // The gap after a line's last glyph is not part of its width: glyphs 8 and 6 wide with gap 1
      // give 9 + 7 - 1 = 15. An empty line has no gap to take off.
      if (line > 0) line -= gap;
      if (line > widestLine) widestLine = line;
      line = 0;
      if (*p == 0) break;
      continue;
    }
    line += float(glyphs[*p].width) * scale + gap;
  }
  // Cut to whole pixels, though the type is float.
  return float(int(widestLine));
}

int CFont::textHeight(const char* text) {
  int breaks = 0;
  for (const char* p = text; *p; p++) breaks += *p == '\n';
  // A single line is as high as its lowest reaching glyph, offset included, so an empty text gives
  // 0. With line breaks the nominal line height counts instead.
  if (breaks == 0) {
    if (usesSystemFont && systemFont) return systemFont->textHeight(text);
    int highest = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
      int h = scaledPixels(float(glyphs[*p].height) + float(glyphs[*p].yOffset), scale);
      if (h > highest) highest = h;
    }
    return highest;
  }
  int64_t line = scaledPixels(float(lineHeight), scale);
  // For a line height of 16, spacing 2 and two breaks this is 16 + 2 * 18 = 52. The sum is made in
  // 64 bits because many breaks could overflow an int; the result is then clamped.
  int64_t total = line + int64_t(breaks) * (scaledPixels(float(lineSpacing), scale) + line);
  return int(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

float CFont::charWidth(int code) {
  if (code < 0 || code > 255) return 0;
  // Without the gap, unlike the advance that addChar returns.
  return float(glyphs[code].width) * scale;
}

int CFont::charHeight(int code) {
  if (code < 0 || code > 255) return 0;
  // Measured from the pen's y, so the offset above the glyph is included.
  return scaledPixels(float(glyphs[code].height) + float(glyphs[code].yOffset), scale);
}

int CFont::charYOffset(int code) {
  if (code < 0 || code > 255) return 0;
  return scaledPixels(float(glyphs[code].yOffset), scale);
}

void CFont::setCharYOffset(int offset, int first, int last) {
  // -129 stands for "no last code given" and selects just the first one. It has to be tested
  // before the range is clamped, after which a reversed range changes nothing.
  if (last == -129) last = first;
  if (first < 0) first = 0;
  if (last > 255) last = 255;
  for (int code = first; code <= last; code++) glyphs[code].yOffset = offset;
}

// In unscaled pixels, as stored; charWidth applies the scale.
int CFont::getSpaceWidth() { return glyphs[int(' ')].width; }
void CFont::setSpaceWidth(int width) { glyphs[int(' ')].width = width; }
// Points into the font's own table, so changes through it affect later printing and measuring.
SFontGlyph* CFont::glyph(int c) { return &glyphs[c & 255]; }

int CFont::osCharWidth(int c) { return usesSystemFont && systemFont ? systemFont->charWidth(c & 255) : 0; }

// Returns 1 as soon as part of the rectangle is outside. Edges are inclusive: with a right edge of
// 639, a width of 10 fits at x = 630 but not at 631.
int isRectOutsideClip(int width, int height, int x, int y) {
  const int* clip = CMini3D::clipRect;
  bool inside = x >= clip[0] && y >= clip[1] && x + width - 1 <= clip[2] && y + height - 1 <= clip[3];
  return inside ? 0 : 1;
}
