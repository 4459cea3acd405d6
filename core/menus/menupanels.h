// Two further box drawers of the menus that no screen uses: a bordered box in the border
// pictures, and a title plate laid out as a row of pieces of the menu text picture.
#pragma once

#include "core/menus/menuframe.h"

// A title plate: two end caps and a stretched middle, like a bar.
struct SMenuTitlePlate {
  float x;  // centre
  float y;
  float width;  // caps included
  float scale;  // each cap is 32 x scale wide and 64 x scale high
};

// drawMenuFrame's box in "menuBorderBack.tif", "menuBorderLo.tif" and "menuBorderHi.tif"; the
// record is read and written as the frame's is.
void drawMenuBorder(SMenuFrame* frame);
// The plate in "guitxt.tif": its dark ground blended, then its gold added over it.
void drawMenuTitlePlate(const SMenuTitlePlate* plate);
