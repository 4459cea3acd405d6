// The system font on FreeType: fontconfig picks a face for the translation table's font name and
// language, texts are converted to Unicode from the language's code page with iconv.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/osfont.h"

struct SFontFace {
  FT_Face face = nullptr;
  int ascent = 0;  // pixels from the cell's top to the baseline
  int height = 0;  // the cell: ascent plus descent
};

namespace {

// One FreeType library and one fontconfig configuration of our own for every system font,
// released with the last of them (the process-wide configuration may be shared with others).
FT_Library gFreeType = nullptr;
FcConfig* gFontConfig = nullptr;
int gFontUsers = 0;

bool startFonts() {
  if (gFontUsers == 0) {
    gFontConfig = FcInitLoadConfigAndFonts();
    if (!gFontConfig) return false;
    if (FT_Init_FreeType(&gFreeType)) {
      FcConfigDestroy(gFontConfig);
      gFontConfig = nullptr;
      gFreeType = nullptr;
      return false;
    }
  }
  gFontUsers++;
  return true;
}

void stopFonts() {
  if (--gFontUsers > 0) return;
  FT_Done_FreeType(gFreeType);
  gFreeType = nullptr;
  FcConfigDestroy(gFontConfig);
  gFontConfig = nullptr;
}

// The only double-byte language is Japanese; the others are Western European.
const char* codePage() { return gMessageDoubleByte ? "CP932" : "CP1252"; }

// Converts text from the code page to code points; a byte that starts no valid character is
// skipped rather than ending the text.
std::vector<uint32_t> toUnicode(const char* text) {
  std::vector<uint32_t> out;
  iconv_t cd = iconv_open("UTF-32LE", codePage());
  if (cd == iconv_t(-1)) return out;
  size_t inLeft = strlen(text);
  out.resize(inLeft);
  char* in = const_cast<char*>(text);
  char* outPtr = reinterpret_cast<char*>(out.data());
  size_t outLeft = out.size() * sizeof(uint32_t);
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1)) break;
    if (errno == E2BIG) break;  // one code point a byte at most: cannot happen
    in++;                       // EILSEQ or a lead byte at the end
    inLeft--;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  iconv_close(cd);
  out.resize(out.size() - outLeft / sizeof(uint32_t));
  return out;
}

std::string toUtf8(const char* text) {
  std::string out;
  for (uint32_t c : toUnicode(text)) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The file of the face fontconfig offers for the name in the current language; any installed
// face that covers the language stands in for a name the system lacks.
bool findFace(const char* faceName, std::string* file, int* index) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  std::string family = toUtf8(faceName);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (gMessageDoubleByte) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(gFontConfig, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(gFontConfig, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
  if (found) {
    *file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  }
  FcPatternDestroy(match);
  return found;
}

SFontFace* openFace(const char* faceName, int pixelHeight) {
  if (!startFonts()) return nullptr;
  std::string file;
  int index = 0;
  auto* font = new SFontFace;
  // A negative height asks for the character height, not the cell: the em square in pixels.
  if (!findFace(faceName, &file, &index) || FT_New_Face(gFreeType, file.c_str(), index, &font->face) ||
      FT_Set_Pixel_Sizes(font->face, 0, FT_UInt(std::max(1, pixelHeight)))) {
    if (font->face) FT_Done_Face(font->face);
    delete font;
    stopFonts();
    return nullptr;
  }
  const FT_Size_Metrics& m = font->face->size->metrics;
  font->ascent = int((m.ascender + 63) >> 6);
  font->height = font->ascent + int((-m.descender + 63) >> 6);
  return font;
}

void closeFace(SFontFace* font) {
  if (!font) return;
  FT_Done_Face(font->face);
  delete font;
  stopFonts();
}

}  // namespace

CWinFont::CWinFont(const char* faceName, int pixelHeight) {
  textBuffer[0] = 0;
  font = openFace(faceName, pixelHeight);
  if (!font) debugPrintf("**WARNING** CWinFont - no face for the font '%s'\n", faceName);
}

CWinFont::~CWinFont() {
  releaseSurface();
  closeFace(font);
}

void CWinFont::releaseSurface() {
  delete[] surfacePixels;
  surfacePixels = nullptr;
  surfaceWidth = surfaceHeight = surfaceBpp = 0;
}

bool CWinFont::ensureSurface(int width, int height) {
  if (width < 1) width = gDisplay.width;
  if (height < 1) height = 100;
  if (surfacePixels && surfaceWidth >= width && surfaceHeight >= height && surfaceBpp == gDisplay.bpp) return true;
  releaseSurface();
  if (width < 1 || width > 16384 || height > 16384) return false;
  // The surface holds 32-bit words at any display depth; the depth is kept so that a change
  // of display mode makes a new one.
  surfacePixels = new (std::nothrow) uint32_t[size_t(width) * size_t(height)];
  if (!surfacePixels) return false;
  std::fill_n(surfacePixels, size_t(width) * size_t(height), kKeyColour);
  surfaceWidth = width;
  surfaceHeight = height;
  surfaceBpp = gDisplay.bpp;
  return true;
}

bool CWinFont::measure(const char* text, int* width, int* height) {
  if (!font) return false;
  FT_Pos advance = 0;
  for (uint32_t c : toUnicode(text)) {
    if (FT_Load_Char(font->face, c, FT_LOAD_DEFAULT)) continue;
    advance += font->face->glyph->advance.x;
  }
  *width = int((advance + 32) >> 6);
  *height = font->height;
  return true;
}

int CWinFont::textWidth(const char* text) {
  int width, height;
  if (!ensureSurface(-1, -1) || !measure(text, &width, &height)) return 0;
  return width;
}

int CWinFont::textHeight(const char* text) {
  int width, height;
  if (!ensureSurface(-1, -1) || !measure(text, &width, &height)) return 0;
  return height;
}

// Black glyphs on the key colour over the text's cell at the surface's top-left corner.
void CWinFont::renderToSurface(const char* text) {
  const int cellWidth = std::min<int>(measuredWidth, surfaceWidth);
  const int cellHeight = std::min<int>(measuredHeight, surfaceHeight);
  for (int r = 0; r < cellHeight; r++) std::fill_n(surfacePixels + size_t(r) * size_t(surfaceWidth), cellWidth, kKeyColour);
  if (!font) return;
  FT_Pos pen = 0;
  for (uint32_t c : toUnicode(text)) {
    if (FT_Load_Char(font->face, c, FT_LOAD_RENDER)) continue;
    const FT_GlyphSlot g = font->face->glyph;
    const FT_Bitmap& bitmap = g->bitmap;
    const int left = int(pen >> 6) + g->bitmap_left;
    const int top = font->ascent - g->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; row++) {
      const int sy = top + int(row);
      if (sy < 0 || sy >= cellHeight) continue;
      const unsigned char* line = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
      for (unsigned col = 0; col < bitmap.width; col++) {
        const int sx = left + int(col);
        if (sx < 0 || sx >= cellWidth) continue;
        bool covered = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (line[col >> 3] & (0x80 >> (col & 7))) != 0
                                                               : line[col] != 0;
        if (covered) surfacePixels[size_t(sy) * size_t(surfaceWidth) + size_t(sx)] = 0;
      }
    }
    pen += g->advance.x;
  }
}

int CWinFont::drawText(const char* text, int x, int y, uint32_t colour, uint32_t shadowColour) {
  if (!ensureSurface(-1, -1)) return 0;
  return drawTextOnSurface(text, x, y, colour);
}

int CWinFont::drawTextOnSurface(const char* text, int x, int y, uint32_t colour) {
  if (!surfacePixels) return 0;
  copyOSFontText(textBuffer, kTextSize, text);
  measuredWidth = textWidth(textBuffer);
  measuredHeight = textHeight(textBuffer);
  renderToSurface(textBuffer);
  // The copy works in 32-bit pixels; other display depths show no system text.
  if (gDisplay.bpp != 32) return 0;
  int columns = x + surfaceWidth < gDisplay.width ? surfaceWidth : gDisplay.width - x;
  int rows = y + surfaceHeight < gDisplay.height ? surfaceHeight : gDisplay.height - y;
  columns = std::min<int>(columns, measuredWidth);
  rows = std::min<int>(rows, measuredHeight);
  const int firstColumn = std::max(0, -x);  // a text at a negative x starts at the left edge
  for (int r = 0; r < rows; r++) {
    const int screenY = y + r;
    if (screenY < 0 || screenY >= gDisplay.height || screenY >= kFrameRows || !gFrameBufferRows[screenY]) continue;
    auto* destination = reinterpret_cast<uint32_t*>(gFrameBufferRows[screenY]);
    const uint32_t* source = surfacePixels + size_t(r) * size_t(surfaceWidth);
    for (int k = firstColumn; k < columns; k++)
      if (source[k] != kKeyColour) destination[x + k] = colour;
  }
  return 0;
}
