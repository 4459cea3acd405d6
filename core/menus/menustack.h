// Opening, stacking and unstacking menus. openMenu and getMenu are declared in menu.h, where
// the game loop finds them; these are the operations the screens use to go deeper and back.
#pragma once

#include <cstdint>

#include "core/menus/menuids.h"

// Pushes the current id and selection (ten at most; an eleventh push is fatal), then opens id.
void callMenu(EMenuId id);
// Pops one entry, reopening the popped menu when reopen is nonzero; the selection comes back
// either way. With nothing stacked every menu closes.
void returnMenu(uint8_t reopen);
// Shows the text (cut to the message's 128 bytes) in the message box over the current menu.
void callMessageMenu(const char* text);
