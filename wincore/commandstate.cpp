/*
 * Keeps one sorted table of command states and passes changes to the windows. enableCommand and
 * checkCommand read the whole state, alter one field and hand it to setCommandState, which stores
 * it before it notifies. Menus take their state when they open, in onInitMenuPopup. Accelerator
 * lookups share a copy of the installed table made on first use, so after a table change
 * freeAcceleratorCache must run before the next lookup.
 */
#include "wincore/commandstate.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/window/menu.h"
#include "platform/window/keyevent.h"
#include "platform/window/sdlevents.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

Array<SCommandUIStateEntry> gCommandStates;

namespace {

// A count of -1 records a failed copy: loops over the entries then run zero times and the copy is
// not tried again.
struct SAcceleratorCache {
  int32_t count = 0;  // 0 before the first lookup, -1 when the table could not be copied
  plat::Accelerator* entries = nullptr;
  ~SAcceleratorCache() { delete[] entries; }
};
SAcceleratorCache gAcceleratorCache;

// Index of the id, or -(insertion point + 1).
int searchCommand(int id) {
  int lo = 0;
  int hi = gCommandStates.count - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int at = gCommandStates[mid].id;
    if (at == id) return mid;
    if (at < id) lo = mid + 1;
    else hi = mid - 1;
  }
  // With ids 10, 20, 30, a search for 25 ends with lo = 2 and returns -3. The extra 1 keeps
  // "insert at 0" (-1) apart from "found at 0".
  return -(lo + 1);
}

void notify(const SWindowList& windows, int id, const SCommandUIState& state) {
  // A handler may change the window table; the list is copied first.
  std::vector<CWindow*> copy(windows.windows, windows.windows + windows.count);
  for (CWindow* w : copy) w->onCommandStateChanged(id, state);
}

// The keyboard's name of a virtual key; where the platform has none (no display), the key's
// character or function-key number.
void nameOfVirtualKey(int virtualKey, char* out, int size) {
  out[0] = 0;
  // Plain scan codes are tried before extended ones, and the second pass runs only if the first
  // gave no name.
  for (int extended = 0; extended < 2 && !out[0]; extended++)
    for (int scan = 1; scan < 256; scan++)
      if (plat::virtualKeyOfScanCode(scan, extended != 0) == virtualKey) {
        plat::keyNameOfParam(plat::packKeyParam(plat::SKeyEvent{scan, extended != 0}), out, size);
        break;
      }
  if (out[0]) return;
  // Digit and letter virtual keys equal their character codes; 112 to 135 are F1 to F24, so 112 -
  // 111 gives "F1".
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
    std::snprintf(out, size_t(size), "%c", virtualKey);
  else if (virtualKey >= 112 && virtualKey <= 135)
    std::snprintf(out, size_t(size), "F%d", virtualKey - 111);
  else
    std::snprintf(out, size_t(size), "#%d", virtualKey);
}

}  // namespace

SWindowList allWindows() { return {gWindowManager->windowCount, gWindowManager->windows}; }

SCommandUIState getCommandState(int id) {
  int at = searchCommand(id);
  // An id without an entry has the default state: enabled and unchecked.
  return at >= 0 ? gCommandStates[at].state : SCommandUIState();
}

void setCommandState(const SWindowList& windows, int id, const SCommandUIState& state) {
  int at = searchCommand(id);
  if (at >= 0) {
    // An unchanged state ends here without a notification, so a handler that sets the same state
    // again does not start another round.
    if (gCommandStates[at].state == state) return;
    gCommandStates[at].state = state;
  } else {
    if (state == SCommandUIState()) return;
    // Undoes searchCommand's encoding: -3 becomes index 2. Inserting anywhere else would break the
    // order the binary search relies on.
    gCommandStates.insertAt(-at - 1, {id, state});
  }
  notify(windows, id, state);
}

void enableCommand(const SWindowList& windows, int id, bool enabled) {
  SCommandUIState state = getCommandState(id);
  if ((state.enabled != 0) == enabled) return;
  state.enabled = enabled ? 1 : 0;
  setCommandState(windows, id, state);
}

void checkCommand(const SWindowList& windows, int id, int check) {
  SCommandUIState state = getCommandState(id);
  if (state.check == check) return;
  state.check = check;
  setCommandState(windows, id, state);
}

// Notifies even though nothing changed, for windows that must show the current state again.
void refreshCommand(const SWindowList& windows, int id) { notify(windows, id, getCommandState(id)); }

void getCommandInfo(const SWindowList& windows, int id, SCommandInfo* info) {
  std::memset(info, 0, sizeof *info);
  uint8_t flags = 0;
  uint16_t key = 0;
  // Filled in before the windows are asked, so the one that answers already finds the accelerator
  // text in info.
  if (findAccelerator(id, &flags, &key)) getKeyComboName(flags, key, info->accelerator);
  std::vector<CWindow*> copy(windows.windows, windows.windows + windows.count);
  for (CWindow* w : copy)
    if (w->onQueryCommand(id, info)) break;
  // Windows fill these buffers, so both are terminated here before they are read as strings.
  info->text[sizeof info->text - 1] = 0;
  info->description[sizeof info->description - 1] = 0;
  // The text is at most 127 characters and always fits the 512 of the description.
  if (info->text[0] && !info->description[0]) std::strcpy(info->description, info->text);
}

bool findAccelerator(int id, uint8_t* flags, uint16_t* key) {
  if (!gAcceleratorTable) return false;
  if (gAcceleratorCache.count == 0) {
    // The call without a buffer only asks for the number of entries. An empty table is recorded as
    // -1, like a failed allocation.
    int n = plat::copyAcceleratorTable(gAcceleratorTable, nullptr, 0);
    plat::Accelerator* copy = n > 0 ? new (std::nothrow) plat::Accelerator[size_t(n)] : nullptr;
    if (!copy) {
      gAcceleratorCache.count = -1;
    } else {
      plat::copyAcceleratorTable(gAcceleratorTable, copy, n);
      gAcceleratorCache.entries = copy;
      gAcceleratorCache.count = n;
    }
  }
  for (int i = 0; i < gAcceleratorCache.count; i++) {
    const plat::Accelerator& a = gAcceleratorCache.entries[i];
    if (a.command != id) continue;
    // The first entry for the command wins. Without a match, flags and key keep the caller's
    // values.
    if (flags) *flags = a.flags;
    if (key) *key = a.virtualKey;
    return true;
  }
  return false;
}

void freeAcceleratorCache() {
  delete[] gAcceleratorCache.entries;
  gAcceleratorCache.entries = nullptr;
  // Zero, not -1, makes the next lookup copy the table again, even after a failed copy.
  gAcceleratorCache.count = 0;
}

void getKeyComboName(uint8_t flags, uint16_t key, char* out) {
  out[0] = 0;
  if (flags == 0 && key == 0) return;
  if (flags & plat::kAccelControl) std::strcat(out, "Ctrl+");
  if (flags & plat::kAccelAlt) std::strcat(out, "Alt+");
  if (flags & plat::kAccelShift) std::strcat(out, "Shift+");
  size_t used = std::strlen(out);
  if (flags & plat::kAccelVirtualKey) {
    // The three prefixes take at most 15 characters, so 16 more, terminator included, stay within
    // the 32 that out must hold.
    nameOfVirtualKey(key, out + used, 16);
  } else {
    out[used] = char(key);
    out[used + 1] = 0;
  }
}

// Sets every item of an opening menu from the command table, with its accelerator after a tab.
intptr_t CWindow::onInitMenuPopup(uintptr_t menuParam, intptr_t) {
  auto menu = reinterpret_cast<plat::HMENU>(menuParam);
  int count = plat::getMenuItemCount(menu);
  for (int i = 0; i < count; i++) {
    plat::MenuItem item;
    if (!plat::getMenuItem(menu, i, &item)) continue;
    if ((item.type & plat::kMfSeparator) || item.id == 0 || item.subMenu) continue;
    SCommandUIState state = getCommandState(int(item.id));
    uint8_t flags = 0;
    uint16_t key = 0;
    if (findAccelerator(int(item.id), &flags, &key)) {
      char* tab = std::strchr(item.text, '\t');
      if (!tab) {
        size_t n = std::strlen(item.text);
        // A full buffer loses its last character, so that the tab and the terminator both fit.
        if (n >= sizeof item.text - 1) n = sizeof item.text - 2;
        item.text[n] = '\t';
        item.text[n + 1] = 0;
        tab = item.text + n;
      }
      char combo[32];
      getKeyComboName(flags, key, combo);
      // Room left after the tab. Any text already there is replaced, and a long combination is cut
      // to fit.
      size_t room = sizeof item.text - size_t(tab + 1 - item.text);
      std::snprintf(tab + 1, room, "%s", combo);
    }
    uint32_t itemState = state.enabled ? 0 : plat::kMfGrayed | plat::kMfDisabled;
    // The radio flag is cleared first, so an item that was radio-checked before can become plainly
    // checked or unchecked.
    uint32_t type = item.type & ~plat::kMfRadioCheck;
    if (state.check == 1) itemState |= plat::kMfChecked;
    if (state.check == 2) {
      itemState |= plat::kMfChecked;
      type |= plat::kMfRadioCheck;
    }
    plat::setMenuItem(menu, i, item.text, type, itemState);
  }
  return 1;
}
