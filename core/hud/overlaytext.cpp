// COverlay's text helpers: short prints in the HUD's own text colour.
#include "core/hud/overlay.h"

#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"

namespace {

// The fonts print without a shadow here.
CFont* ready(CFont* font, float alpha) {
  // The alpha is set on CMini3D and not passed to the font, so it has to be set before each print.
  // With a null font it stays untouched and the caller's if skips the print.
  if (font) CMini3D::setAlpha(alpha);
  return font;
}

}  // namespace

// Packs the three channels into an opaque ARGB value: 255, 128, 0 gives 0xFFFF8000. The masks keep
// a channel from spilling into its neighbour, so a value out of range wraps and 256 counts as 0.
uint32_t COverlay::textColour() const {
  return 0xFF000000u | uint32_t(textRed & 0xFF) << 16 | uint32_t(textGreen & 0xFF) << 8 | uint32_t(textBlue & 0xFF);
}

void COverlay::setTextColour(int red, int green, int blue) {
  textRed = red;
  textGreen = green;
  textBlue = blue;
}

void COverlay::printCentredMedium(const char* text, int x, int y, float alpha) {
  if (CFont* font = ready(mediumFont, alpha)) font->printCentred(x, y, textColour(), 0, text);
}

void COverlay::printRight(const char* text, int x, int y, float alpha) {
  if (CFont* font = ready(debugFont, alpha)) font->printRight(x, y, textColour(), 0, text);
}

void COverlay::printCentred(const char* text, int x, int y, float alpha) {
  if (CFont* font = ready(debugFont, alpha)) font->printCentred(x, y, textColour(), 0, text);
}

void COverlay::printCentredMiddle(const char* text, int x, int y, float alpha) {
  // Moves the text up by half a glyph so that y marks the middle of the line; the division drops
  // the half, so a height of 15 moves it by 7.
  if (CFont* font = ready(debugFont, alpha)) font->printCentred(x, y - glyphHeight / 2, textColour(), 0, text);
}

void COverlay::print(const char* text, int x, int y, float alpha) {
  if (CFont* font = ready(debugFont, alpha)) font->printAt(x, y, textColour(), 0, text);
}

int COverlay::textWidth(const char* text) { return debugFont ? int(debugFont->textWidth(text)) : 0; }
