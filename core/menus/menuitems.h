// Appending items to the current menu. Each adder clears the next record, fills it and returns
// it; a 130th item is fatal ("Too many menu items"). Texts are copied as given (callers
// translate) and cut to the record's fields.
#pragma once

#include <cstdint>

#include "core/menus/menustate.h"

SMenuItem* addMenuItem(EMenuAction action, int32_t kind, const char* label);
SMenuItem* addActionItem(EMenuAction action, const char* label, const char* valueText);
// Appends nothing and returns null for the label "bogus" (an unused control's name).
SMenuItem* addChoiceItem(EMenuAction action, const char* label, const char* valueText);
SMenuItem* addToggleItem(EMenuAction action, const char* label, const char* text0, const char* text1, int32_t index);
SMenuItem* addValueItem(EMenuAction action, const char* label, float value, const char* text);
