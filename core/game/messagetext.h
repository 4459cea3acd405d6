// Texts shown to the player that name controls by tag ("@@attackButton@@" becomes whatever the
// player has bound to it): laid out into runs of one font and colour, or icons, wrapped at blanks
// inside a width, placed in a box with an alignment and drawn. Subtitles, the level map's texts
// and the credits prompt use it.
#pragma once

#include <cstdint>

#include "engine/render/texture.h"

class CFont;

constexpr int kTextRunChars = 264;  // a run holds at most 263 characters
constexpr int kTextErrorSize = 256;  // the error text buffer a caller passes to the layout
constexpr int kSharedTextRuns = 16;

enum ETextRunKind : int32_t { kTextRunText = 0, kTextRunIcon = 1 };

struct STextStyle {
  STextStyle();  // the title font, black shadow, white
  CFont* font;
  uint32_t shadowColour;
  uint32_t colour;
};

struct STextRun {
  int32_t width, height;
  int32_t x, y;  // top left once placed; during layout y is the top of its line
  int32_t line;
  int32_t kind;
  uint32_t colour;
  // Text runs.
  CFont* font;
  uint32_t shadowColour;
  char text[kTextRunChars];
  // Icon runs: the atlas and the icon's rectangle in texture coordinates.
  STextureRef* texture;
  float uMin, vMin, uMax, vMax;
};

// The runs every caller lays its text into and the controller icons' atlas; written by the
// message layout and the texture cache on the game thread, not thread-safe.
struct SMessageText {
  STextRun runs[kSharedTextRuns];
  STextureRef controllerIcons{13, 0, "controller_icons.tif"};
};
extern SMessageText gMessageText;

// Lays text out into at most maxRuns runs wrapped at maxWidth pixels; the number of runs, or -1
// with the reason in errorText (kTextErrorSize bytes).
int32_t layoutMessageText(const STextStyle& style, const char* text, int32_t maxWidth, STextRun* runs,
                          int32_t maxRuns, char* errorText);
// Sets every run's position in the box; an alignment below 0 is left or top, 0 centred, above 0
// right or bottom.
void placeTextRuns(STextRun* runs, int32_t count, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   int32_t hAlign, int32_t vAlign);
int32_t getTextRunsHeight(const STextRun* runs, int32_t count);
void drawTextRun(const STextRun& run);
// Lays out, places from (x, y) to the screen's bottom right and draws; a bad text prints its error.
void drawIconText(int32_t x, int32_t y, CFont* font, const char* text);
void cacheControllerIcons();
