// What the parts of drawMenu share within one call: the layout, the rows shown and the boxes
// worked out so far. Only the menu drawing sources include it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/menus/menu.h"
#include "core/menus/menudraw.h"
#include "core/menus/menustate.h"

class CFont;

namespace menudraw {

constexpr uint32_t kShadow = 0xFF000000u;
constexpr uint32_t kItemColour = 0xFFC8C8C8u;
constexpr uint32_t kPulseDark = 0xFF813525u;
constexpr uint32_t kPulseLight = 0xFFFFE2C8u;
constexpr int kBodyLines = 10;
constexpr int kBodyLineSize = 256;

struct SDrawCall {
  SMenuDrawLayout layout;
  CFont* font;
  float width;   // screen
  float height;
  bool dialog;      // the current menu is drawn as a framed box
  bool dialogRows;  // its rows are laid out as one: dialog-style, or sliding out of one (phase 1)
  bool bodyShown;   // a body text is shown in this phase
  const char* body; // the body shown (current, or the previous one in the first half)
  int32_t rows;     // rows shown
  const SMenuItem* items;  // the items the rows show
  float lastLabelWidth;    // layout pass 1
  SMenuFrame titleBox;     // the title box without a slide
  float firstRowY;
  float lastRowY;
  float listWidth;
  int32_t bodyLines;  // the shown body, wrapped to half the screen
  char bodyText[kBodyLines][kBodyLineSize];
};

// The title picture and the title screen's prompt come in during the second half of the slide.
inline float titleAlpha(float v) { return v < 0.5f ? 0.0f : (v - 0.5f) * 2.0f; }

// The text whole, cut to the buffer.
void copyMenuText(const char* text, char* out, size_t outSize);
// The selected colour, worked out again at each use.
uint32_t selectedColour();
// Layout pass 2: the first and last row and the list box width.
void measureRows(SDrawCall& call);
// The rows, with the side panels and the screens that come before row 0.
void drawRows(SDrawCall& call);

}  // namespace menudraw
