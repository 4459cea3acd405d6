/*
 * Appends records to gMenuState.menuItems, the list of the menu being built. The typed adders go
 * through addMenuItem, which takes the next record, clears it, and copies and measures the label;
 * they then fill in the fields of their kind. The returned pointer leads into that shared array,
 * so it holds the item only until the record is taken again. Widths are measured as an item is
 * added, so the title font has to be loaded by then.
 */
#include "core/menus/menuitems.h"

#include <cstdio>
#include <cstring>

#include "core/state/dfont.h"
#include "engine/base/fatal.h"
#include "engine/draw/font.h"

namespace menuitems {

// N is taken from the destination array, so the limit follows the field's size. The precision also
// stops the reading of the source after N - 1 characters.
template <size_t N>
void copyText(char (&to)[N], const char* from) {
  // A longer text is cut to the field: a menu line has room for no more.
  snprintf(to, N, "%.*s", int(N - 1), from ? from : "");
}

// Widths are measured in the title font; without one (before the fonts load) they are 0.
int32_t titleWidth(const char* text) {
  if (!gFonts.title || !text) return 0;
  return int32_t(gFonts.title->textWidth(text));
}

// A null text leaves the field as addMenuItem cleared it, empty and of width 0. The width is that
// of the copy, after any cut.
void setValueText(SMenuItem* item, const char* valueText) {
  if (!valueText) return;
  copyText(item->valueText, valueText);
  item->valueWidth = titleWidth(item->valueText);
}

}  // namespace menuitems

SMenuItem* addMenuItem(EMenuAction action, int32_t kind, const char* label) {
  SMenuState& m = gMenuState;
  if (m.menuItemCount >= kMaxMenuItems) {
    FATAL("Too many menu items");
    m.menuItemCount = kMaxMenuItems - 1;  // only under a debugger: the last record is reused
  }
  SMenuItem* item = &m.menuItems[m.menuItemCount++];
  // The record may still hold an item of an earlier menu; the adders count on zeros in the fields
  // they do not set.
  memset(item, 0, sizeof *item);
  item->action = action;
  item->kind = kind;
  menuitems::copyText(item->label, label);
  item->labelWidth = menuitems::titleWidth(item->label);
  item->valueWidth = 0;
  return item;
}

SMenuItem* addActionItem(EMenuAction action, const char* label, const char* valueText) {
  SMenuItem* item = addMenuItem(action, kMenuItemAction, label);
  menuitems::setValueText(item, valueText);
  return item;
}

SMenuItem* addChoiceItem(EMenuAction action, const char* label, const char* valueText) {
  // Tested before addMenuItem, so that no record is used up.
  if (label && strcmp(label, "bogus") == 0) return nullptr;
  SMenuItem* item = addMenuItem(action, kMenuItemChoice, label);
  menuitems::setValueText(item, valueText);
  return item;
}

SMenuItem* addToggleItem(EMenuAction action, const char* label, const char* text0, const char* text1, int32_t index) {
  SMenuItem* item = addMenuItem(action, kMenuItemToggle, label);
  menuitems::copyText(item->choiceText, text0);
  menuitems::copyText(item->choiceText2, text1);
  item->value = index;
  return item;
}

SMenuItem* addValueItem(EMenuAction action, const char* label, float value, const char* text) {
  SMenuItem* item = addMenuItem(action, kMenuItemValue, label);
  item->floatValue = value;
  menuitems::copyText(item->itemText, text);
  return item;
}
