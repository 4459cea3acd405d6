// The small menu model: pop-up menus of items with command ids, texts and states. There is no
// native menu bar; a menu opens when the program asks (openPopupMenu), which first gives the
// owner window kWmInitMenuPopup to set the items, as the system does before showing a menu.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

namespace plat {

struct Menu;
using HMENU = Menu*;

// Item types and states (the Win32 bits).
enum : uint32_t {
  kMfString = 0x0000,
  kMfGrayed = 0x0001,
  kMfDisabled = 0x0002,
  kMfChecked = 0x0008,
  kMfPopup = 0x0010,
  kMfRadioCheck = 0x0200,
  kMfSeparator = 0x0800,
};

struct MenuItem {
  uint32_t id;
  uint32_t type;   // kMfString or kMfSeparator, with kMfRadioCheck for a radio mark
  uint32_t state;  // kMfGrayed, kMfDisabled, kMfChecked
  HMENU subMenu;   // null unless the item opens a sub-menu
  char text[256];
};

HMENU createPopupMenu();
// Destroys the menu and its sub-menus.
bool destroyMenu(HMENU menu);
bool isMenu(HMENU menu);
// flags: kMfString, kMfSeparator or kMfPopup (id then ignored, subMenu opened by the item).
bool appendMenu(HMENU menu, uint32_t flags, uint32_t id, const char* text, HMENU subMenu = nullptr);
int getMenuItemCount(HMENU menu);  // -1 for a refused handle
bool getMenuItem(HMENU menu, int position, MenuItem* out);
// Sets the item's text (cut to 255 characters), type and state.
bool setMenuItem(HMENU menu, int position, const char* text, uint32_t type, uint32_t state);
// Sends kWmInitMenuPopup (menu, position in the parent menu) to the window; true when the
// window is live and the menu valid.
bool openPopupMenu(HWND window, HMENU menu, int position);

// The entries of an accelerator table: copies at most capacity of them into out and returns
// the number the table holds (0 for none).
int copyAcceleratorTable(AcceleratorTable* table, Accelerator* out, int capacity);

}  // namespace plat
