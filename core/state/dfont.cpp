#include "core/state/dfont.h"

#include <new>

#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"
#include "engine/draw/osfont.h"

CFont* gGrimaceFont;
CFont* gMediumFont;
CFont* gTextFont;
CFont* gTitleFont;
CFont* gDebugFont;
COSFont* gMediumOSFont;
COSFont* gTinyOSFont;
COSFont* gDebugOSFont;

namespace {

CFont* newFont(const char* message) {
  CFont* font = new (std::nothrow) CFont;
  if (!font) FATAL("%s", message);
  return font;
}

// The HUD's look: wide blanks, one pixel between glyphs, a long shadow, lines as tall as the
// tallest glyph.
void setHudLook(CFont* font) {
  font->setSpaceWidth(10);
  font->charGap = 1;
  font->shadowX = 2;
  font->shadowY = 2;
  font->lineHeight = int(float(font->tallest) * font->scale);
}

}  // namespace

void initFonts() {
  gGrimaceFont = newFont("Medium font object not allocated!");
  gGrimaceFont->load("grimace.fnt");
  setHudLook(gGrimaceFont);

  gMediumFont = newFont("Medium font object not allocated!");
  gMediumFont->load("brfont.fnt");
  setHudLook(gMediumFont);

  gTitleFont = newFont("Title font object not allocated!");
  gTitleFont->load("QL_MenuFont.fnt");
  gTitleFont->shadowX = 2;
  gTitleFont->shadowY = 2;
  gTitleFont->setSpaceWidth(10);
  gTitleFont->lineHeight = int(float(gTitleFont->tallest) * gTitleFont->scale);
  gTextFont = gMediumFont;
  gTitleFont->glyphs[127] = gTitleFont->glyphs[240];

  gDebugFont = newFont("Debug font object not allocated!");
  gDebugFont->load("fnte_pfd.fnt");
  gEdFont = gDebugFont;

  // Double-byte languages draw through system fonts in the translation table's face.
  if (gMessageDoubleByte) {
    gMediumOSFont = new (std::nothrow) CWinFont(gMessageFontName, 14);
    if (!gMediumOSFont) FATAL("initFonts - Can't allocate gMediumOSFont");
    gMediumFont->usesSystemFont = 1;
    gMediumFont->systemFont = gMediumOSFont;
    gTinyOSFont = new (std::nothrow) CWinFont(gMessageFontName, 12);
    if (!gTinyOSFont) FATAL("initFonts - Can't allocate gTinyOSFont");
    gDebugOSFont = new (std::nothrow) CWinFont(gMessageFontName, 10);
    if (!gDebugOSFont) FATAL("initFonts - Can't allocate gDebugOSFont");
    gDebugFont->usesSystemFont = 1;
    gDebugFont->systemFont = gDebugOSFont;
  }
}

void freeFonts() {
  delete gGrimaceFont;
  gGrimaceFont = nullptr;
  delete gMediumFont;
  gMediumFont = nullptr;
  gTextFont = nullptr;
  delete gTitleFont;
  gTitleFont = nullptr;
  delete gDebugFont;
  gDebugFont = nullptr;
  gEdFont = nullptr;
  // The bitmap fonts destroyed the system fonts they used; the tiny one belongs to none.
  delete gTinyOSFont;
  gTinyOSFont = nullptr;
  gMediumOSFont = nullptr;
  gDebugOSFont = nullptr;
}
