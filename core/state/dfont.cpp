/*
 * Loads four bitmap fonts into gFonts and frees them again; text and gEdFont are second pointers
 * to the medium and debug fonts. When gMessageDoubleByte is set, those two fonts also get a system
 * font to draw through. That flag and the face name are read inside initFonts, so the message
 * table has to be ready before it runs, and freeFonts has to come between two runs.
 */
#include "core/state/dfont.h"

#include <new>

#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"
#include "engine/draw/osfont.h"

SFonts gFonts;

namespace {

CFont* newFont(const char* message) {
  CFont* font = new (std::nothrow) CFont;
  // The nothrow form yields null instead of an exception, so the failure can be reported with the
  // font's own message.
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
  // Needs the loaded font's height, hence the call after load. The fraction is dropped: a tallest
  // glyph of 15 at scale 0.5 gives 7.
  font->lineHeight = int(float(font->tallest) * font->scale);
}

}  // namespace

void initFonts() {
  gFonts.grimace = newFont("Medium font object not allocated!");
  gFonts.grimace->load("grimace.fnt");
  setHudLook(gFonts.grimace);

  gFonts.medium = newFont("Medium font object not allocated!");
  gFonts.medium->load("brfont.fnt");
  setHudLook(gFonts.medium);

  gFonts.title = newFont("Title font object not allocated!");
  gFonts.title->load("QL_MenuFont.fnt");
  gFonts.title->shadowX = 2;
  gFonts.title->shadowY = 2;
  gFonts.title->setSpaceWidth(10);
  gFonts.title->lineHeight = int(float(gFonts.title->tallest) * gFonts.title->scale);
  gFonts.text = gFonts.medium;
  // Character 127 shows the glyph of 240 from here on.
  gFonts.title->glyphs[127] = gFonts.title->glyphs[240];

  gFonts.debug = newFont("Debug font object not allocated!");
  gFonts.debug->load("fnte_pfd.fnt");
  gEdFont = gFonts.debug;

  // Double-byte languages draw through system fonts in the translation table's face.
  if (gMessageDoubleByte) {
    gFonts.mediumOS = new (std::nothrow) CWinFont(gMessageFontName, 14);
    if (!gFonts.mediumOS) FATAL("initFonts - Can't allocate gMediumOSFont");
    gFonts.medium->usesSystemFont = 1;
    gFonts.medium->systemFont = gFonts.mediumOS;
    gFonts.tinyOS = new (std::nothrow) CWinFont(gMessageFontName, 12);
    if (!gFonts.tinyOS) FATAL("initFonts - Can't allocate gTinyOSFont");
    gFonts.debugOS = new (std::nothrow) CWinFont(gMessageFontName, 10);
    if (!gFonts.debugOS) FATAL("initFonts - Can't allocate gDebugOSFont");
    gFonts.debug->usesSystemFont = 1;
    gFonts.debug->systemFont = gFonts.debugOS;
  }
}

// Each pointer is cleared after its delete, and deleting null does nothing, so a second call is
// harmless.
void freeFonts() {
  delete gFonts.grimace;
  gFonts.grimace = nullptr;
  delete gFonts.medium;
  gFonts.medium = nullptr;
  // An alias of the medium font just deleted, so it is cleared and not deleted.
  gFonts.text = nullptr;
  delete gFonts.title;
  gFonts.title = nullptr;
  delete gFonts.debug;
  gFonts.debug = nullptr;
  gEdFont = nullptr;
  // The bitmap fonts destroyed the system fonts they used; the tiny one belongs to none.
  delete gFonts.tinyOS;
  gFonts.tinyOS = nullptr;
  gFonts.mediumOS = nullptr;
  gFonts.debugOS = nullptr;
}
