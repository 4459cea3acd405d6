/*
 * Keeps menus as item lists on the heap and registers each live one, so that a handle is checked
 * against the registry before it is followed. Items refer to sub-menus by handle, and destroying a
 * menu takes them with it. Opening a menu draws nothing; it sends the window a message in which
 * the items can be set.
 */
#include "platform/window/menu.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace plat {

struct Menu {
  std::vector<MenuItem> items;
};

namespace {

std::set<Menu*>& liveMenus() {
  static std::set<Menu*> menus;
  return menus;
}

void copyText(char* out, const char* text) {
  // Null counts as empty text; the cut at 255 leaves room for the final zero in a 256-byte buffer.
  size_t n = text ? strnlen(text, 255) : 0;
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
}

}  // namespace

HMENU createPopupMenu() {
  auto* menu = new Menu;
  liveMenus().insert(menu);
  return menu;
}

bool isMenu(HMENU menu) { return menu && liveMenus().count(menu); }

bool destroyMenu(HMENU menu) {
  if (!isMenu(menu)) return false;
  // Taken out first so that the recursion ends even where menus contain each other: the second
  // visit is refused by isMenu.
  liveMenus().erase(menu);
  for (MenuItem& item : menu->items)
    if (item.subMenu) destroyMenu(item.subMenu);
  delete menu;
  return true;
}

bool appendMenu(HMENU menu, uint32_t flags, uint32_t id, const char* text, HMENU subMenu) {
  if (!isMenu(menu)) return false;
  MenuItem item = {};
  item.type = flags & (kMfSeparator | kMfRadioCheck);
  item.state = flags & (kMfGrayed | kMfDisabled | kMfChecked);
  if (flags & kMfPopup) {
    if (!isMenu(subMenu) || subMenu == menu) return false;
    item.subMenu = subMenu;
  } else {
    item.id = id;
  }
  copyText(item.text, text);
  menu->items.push_back(item);
  return true;
}

int getMenuItemCount(HMENU menu) { return isMenu(menu) ? int(menu->items.size()) : -1; }

bool getMenuItem(HMENU menu, int position, MenuItem* out) {
  if (!isMenu(menu) || !out || position < 0 || position >= int(menu->items.size())) return false;
  *out = menu->items[size_t(position)];
  return true;
}

// The id and sub-menu stay as appendMenu set them.
bool setMenuItem(HMENU menu, int position, const char* text, uint32_t type, uint32_t state) {
  if (!isMenu(menu) || position < 0 || position >= int(menu->items.size())) return false;
  MenuItem& item = menu->items[size_t(position)];
  copyText(item.text, text);
  item.type = type & (kMfSeparator | kMfRadioCheck);
  item.state = state & (kMfGrayed | kMfDisabled | kMfChecked);
  return true;
}

bool openPopupMenu(HWND window, HMENU menu, int position) {
  if (!isWindow(window) || !isMenu(menu)) return false;
  // Sent, not queued, so the window has handled the message by the time this returns.
  sendMessage(window, kWmInitMenuPopup, reinterpret_cast<uintptr_t>(menu), position);
  return true;
}

}  // namespace plat
