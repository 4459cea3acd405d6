// Bitmap fonts (.fnt) from the data folder, then measured and wrapped.
#include <string>

#include "engine/draw/font.h"
#include "fuzzsupport.h"
#include "tools/lib/fontwriter.h"

// Stores the input as a font file, loads it by name and asks for text and glyph sizes; nothing is
// measured if the load fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::putFile("data/in.fnt", data, size);
  CFont font;
  fuzz::guarded([&] {
    if (!font.load("in.fnt")) return;
    font.textWidth("AB C\nxyz");
    font.textHeight("AB\nC\n");
    font.textHeight("ABC");
    // Codes outside the font's range are asked for too: the small seed covers just 65 to 68.
    for (int code = 0; code < 256; code++) {
      font.charHeight(code);
      font.charWidth(code);
      font.charYOffset(code);
    }
  });
  // Has a guard of its own, so release runs even after a failed load.
  fuzz::guarded([&] { font.release(); });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::SFontDescription f;
  f.lineHeight = 16;
  f.first = 'A';
  f.last = 'D';
  f.glyphs = {{0, 0, 4, 4, 0}, {4, 0, 4, 4, 1}, {8, 0, 4, 6, -2}, {12, 0, 3, 4, 0}};
  f.pageWidth = 16;
  f.pageHeight = 8;
  fuzz::putSeed(folder, "small", tools::buildFontFile(f));
  f.first = 32;
  f.last = 126;
  // One box for each code: 126 - 32 + 1 = 95.
  f.glyphs.assign(95, tools::SFontGlyphBox{0, 0, 5, 7, 1});
  fuzz::putSeed(folder, "ascii", tools::buildFontFile(f));
}
