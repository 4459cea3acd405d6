// A font for golden frames whatever fonts the machine has: every printable character an 8 x 14
// glyph at the corner of the page "GOLDENFONT.TIF", which the test installs (one clear texel
// colour), so text draws as plain boxes.
#pragma once

#include <cstdio>

#include "engine/draw/font.h"

namespace goldenfont {

inline void makeClearFont(CFont* font) {
  font->charGap = 2;
  for (int c = 32; c < 127; c++) {
    SFontGlyph& g = font->glyphs[c];
    g.width = 8;
    g.height = 14;
    g.uLeft = g.vTop = 0.0f;
    g.uRight = 0.5f;
    g.vBottom = 14.0f / 16.0f;
  }
  snprintf(font->page.name, sizeof font->page.name, "%s", "GOLDENFONT.TIF");
  font->allocBatch();
}

}  // namespace goldenfont
