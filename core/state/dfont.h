// The game's fonts: the four bitmap fonts loaded at start-up and, in double-byte languages, the
// system fonts that two of them hand their texts to.
#pragma once

class CFont;
class COSFont;

// Set by initFonts and cleared by freeFonts, on the main thread; read by the drawing there.
struct SFonts {
  CFont* grimace = nullptr;  // the HUD and level map
  CFont* medium = nullptr;   // game flow, the world, the HUD
  CFont* text = nullptr;     // the medium font again, for menus and credits
  CFont* title = nullptr;    // menus and front end
  CFont* debug = nullptr;    // debug texts
  COSFont* mediumOS = nullptr;
  COSFont* tinyOS = nullptr;
  COSFont* debugOS = nullptr;
};
extern SFonts gFonts;
extern CFont* gEdFont;  // the tool windows' font: the debug font

void initFonts();
void freeFonts();
