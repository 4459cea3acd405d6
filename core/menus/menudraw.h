// Drawing the open menu once a frame: the background, the title picture, the framed title and
// list boxes of dialog-style menus with their slide between two menus, the body text and the item
// rows (choice texts, two-way choices, sliders) and the side panels of the pause-style screens.
// The special screens (save slots, level map, controller pictures, level select, level score,
// cheat entry) are drawn by their owners through the hooks below, from the same layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/menus/menuframe.h"

// What drawMenu has worked out for this frame, handed to the screens' hooks.
struct SMenuDrawLayout {
  float s;          // screen factor: width / 640
  float h;          // height of "j" at the item scale
  float lineStep;
  float listLeft;
  float listRight;
  float listTop;
  float y;          // the row walk's current y
  float slide;      // the slide ramp's value, 0..1
  int32_t phase;    // 0 no slide, 1 first half, 2 second half
  int32_t row;      // the row being drawn (the per-row hook)
  uint32_t rowColour;
};

using FMenuDrawStep = void (*)(SMenuDrawLayout* layout);

// Both back to a 100-pixel box in the middle of the screen.
void resetMenuFrames();

// The text shown at point t (0..1) of a change from oldText to newText: the old text shrinks
// from its end in the first half, the new one grows from its start in the second. Only the first
// 512 characters count; the result is cut to outSize.
void blendMenuText(const char* oldText, const char* newText, char* out, size_t outSize, float t);
