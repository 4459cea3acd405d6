#include "tools/mkdemo/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/lib/fontwriter.h"
#include "tools/mkdemo/pods.h"

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

struct SDemoFont {
  const char* name;  // the file name the game asks for, without extension
  const char* face;  // a DejaVu file
  int pixels;        // character height
  int pageWidth;
};

// The game's four fonts: the HUD font, the medium text font, the menu title font and the debug
// font of the tool windows.
constexpr SDemoFont kFonts[] = {
    {"grimace", "DejaVuSans-Bold.ttf", 16, 256},
    {"brfont", "DejaVuSans.ttf", 14, 256},
    {"QL_MenuFont", "DejaVuSans-Bold.ttf", 24, 512},
    {"fnte_pfd", "DejaVuSansMono.ttf", 11, 256},
};

int nextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

struct SRendered {
  int advance = 0;
  int left = 0, top = 0;  // bitmap origin relative to the pen and the baseline
  int width = 0, rows = 0;
  std::vector<uint8_t> bitmap;
};

// Glyphs of the codes 32..255 as Latin-1 characters; the codes 127..159 have none.
bool renderFont(FT_Library library, const SDemoFont& font, tools::SFontDescription* out) {
  std::string path = std::string(kFontFolder) + font.face;
  FT_Face face;
  if (FT_New_Face(library, path.c_str(), 0, &face)) {
    fprintf(stderr, "mkdemo: cannot open %s (fonts-dejavu-core)\n", path.c_str());
    return false;
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(font.pixels));
  int ascent = int((face->size->metrics.ascender + 63) >> 6);
  int descent = int((-face->size->metrics.descender + 63) >> 6);

  std::vector<SRendered> glyphs(256);
  for (int code = 32; code < 256; code++) {
    if (code >= 127 && code < 160) continue;
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
    FT_GlyphSlot slot = face->glyph;
    SRendered& g = glyphs[size_t(code)];
    g.advance = int((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(slot->bitmap.width);
    g.rows = int(slot->bitmap.rows);
    for (int r = 0; r < g.rows; r++)
      for (int c = 0; c < g.width; c++) g.bitmap.push_back(slot->bitmap.buffer[r * slot->bitmap.pitch + c]);
  }
  FT_Done_Face(face);

  // Each glyph's box is its advance wide (so that the box also spaces the text) and starts at the
  // text's top line, reaching down to its ink's bottom: text is drawn at several scales, and the
  // y offset is added unscaled, so a glyph placed by its offset would leave the line at any scale
  // but 1.
  out->first = 32;
  out->last = 255;
  out->charGap = 0;
  out->lineHeight = ascent + descent;
  out->lineSpacing = 2;
  out->pageWidth = font.pageWidth;
  out->glyphs.assign(224, {});
  struct SPlace {
    int code, x, y;
  };
  std::vector<SPlace> places;
  int penX = 1, penY = 1, shelf = 0;
  for (int code = 32; code < 256; code++) {
    SRendered& g = glyphs[size_t(code)];
    tools::SFontGlyphBox& box = out->glyphs[size_t(code - 32)];
    box.width = g.advance;
    if (g.rows == 0 || g.advance == 0) continue;
    box.height = std::min(ascent - g.top + g.rows, ascent + descent);  // ink above the top line is cut
    if (box.height <= 0) continue;
    if (penX + box.width + 1 > font.pageWidth) {
      penX = 1;
      penY += shelf + 1;
      shelf = 0;
    }
    box.x = penX;
    box.y = penY;
    places.push_back({code, penX, penY});
    penX += box.width + 1;
    shelf = std::max(shelf, box.height);
  }
  out->pageHeight = nextPowerOfTwo(penY + shelf + 1);
  out->coverage.assign(size_t(out->pageWidth) * size_t(out->pageHeight), 0);
  for (const SPlace& p : places) {
    const SRendered& g = glyphs[size_t(p.code)];
    const tools::SFontGlyphBox& box = out->glyphs[size_t(p.code - 32)];
    const int inkTop = ascent - g.top;  // the ink's first row in the box; above 0 it is cut
    for (int r = std::max(0, inkTop); r < box.height; r++)
      for (int c = 0; c < g.width; c++) {
        int column = g.left + c;
        if (column < 0 || column >= box.width) continue;
        out->coverage[size_t(p.y + r) * size_t(out->pageWidth) + size_t(p.x + column)] =
            g.bitmap[size_t(r - inkTop) * size_t(g.width) + size_t(c)];
      }
  }
  return true;
}

}  // namespace

bool addDemoFonts() {
  FT_Library library;
  if (FT_Init_FreeType(&library)) {
    fprintf(stderr, "mkdemo: FreeType does not start\n");
    return false;
  }
  bool ok = true;
  for (const SDemoFont& font : kFonts) {
    tools::SFontDescription description;
    std::vector<uint8_t> page;
    std::string error;
    if (!renderFont(library, font, &description) || !tools::buildFontPage(description, &page, &error)) {
      fprintf(stderr, "mkdemo: font %s: %s\n", font.name, error.c_str());
      ok = false;
      break;
    }
    std::string text = tools::buildFontFile(description);
    addDemoPodFile("COMMON.POD", std::string("data\\") + font.name + ".fnt",
                   std::vector<uint8_t>(text.begin(), text.end()));
    addDemoPodFile("W32ART.POD", std::string("art\\") + font.name + ".tif", page);
  }
  FT_Done_FreeType(library);
  return ok;
}
