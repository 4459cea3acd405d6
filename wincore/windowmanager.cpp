// The window manager: the table of live window objects that the main window procedure asks
// first, the per-frame idle calls, and the captions of an owner and its floating tool windows.
#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/base/fatal.h"
#include "wincore/dockablewindow.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

namespace {
CWindowManager gWindowManagerObject;
}  // namespace

CWindowManager* gWindowManager = &gWindowManagerObject;

CWindow* CWindowManager::findWindow(HWND window) {
  if (!window) return nullptr;
  for (int i = 0; i < windowCount; i++)
    if (windows[i]->handle == window) return windows[i];
  return nullptr;
}

void CWindowManager::registerWindow(CWindow* window) {
  if (windowCount >= kMaxWindows) FATAL("Too many windows max is %d", kMaxWindows);
  windows[windowCount++] = window;
}

void CWindowManager::registerDocked(CDockableWindow* window) {
  if (dockedCount >= kMaxWindows) FATAL("Too many dockable windows max is %d", kMaxWindows);
  // INT_MAX marks the window as new; sortDocked turns it into one more than the largest priority
  // in use. After priorities 3 and 7, the new window gets 8.
  window->dockPriority = INT_MAX;
  docked[dockedCount++] = window;
  sortDocked();
}

// Closes the gap in both tables in place, so the windows that stay keep their order. A window that
// is missing from a table leaves that table as it was.
void CWindowManager::unregister(CWindow* window) {
  int kept = 0;
  for (int i = 0; i < windowCount; i++)
    if (windows[i] != window) windows[kept++] = windows[i];
  windowCount = kept;
  kept = 0;
  for (int i = 0; i < dockedCount; i++)
    if (docked[i] != window) docked[kept++] = docked[i];
  dockedCount = kept;
  sortDocked();
}

void CWindowManager::sortDocked() {
  auto byPriority = [](const CDockableWindow* a, const CDockableWindow* b) { return a->dockPriority < b->dockPriority; };
  std::stable_sort(docked, docked + dockedCount, byPriority);
  // New windows (the largest priority) go after every other window.
  int32_t previous = -2147483647;
  for (int i = 0; i < dockedCount; i++) {
    if (docked[i]->dockPriority == INT_MAX) docked[i]->dockPriority = previous + 1;
    previous = docked[i]->dockPriority;
  }
  // The final order: higher dock side first, then priority within a side. A floating window counts
  // as side 0 whatever its dockSide holds, so windows docked on sides 2 and 1 come before it.
  std::stable_sort(docked, docked + dockedCount, [&](const CDockableWindow* a, const CDockableWindow* b) {
    int32_t sa = a->docked ? a->dockSide : 0, sb = b->docked ? b->dockSide : 0;
    if (sa != sb) return sa > sb;
    return byPriority(a, b);
  });
}

// Takes the owner's windows in table order and, if asked, the owner last. The owner is added only
// when it is registered, and whatever exceeds capacity is dropped without notice.
int CWindowManager::collectDocked(HWND owner, CWindow** out, int capacity, bool withOwner) {
  int count = 0;
  for (int i = 0; i < dockedCount && count < capacity; i++)
    if (docked[i]->owner == owner) out[count++] = docked[i];
  if (withOwner && count < capacity) {
    if (CWindow* o = findWindow(owner)) out[count++] = o;
  }
  return count;
}

void CWindowManager::broadcastExitSizeMove() {
  // Copy the table: a handler may register or remove windows.
  CWindow* all[kMaxWindows];
  int count = windowCount;
  memcpy(all, windows, sizeof(CWindow*) * size_t(count));
  for (int i = 0; i < count; i++)
    if (findWindow(all[i]->handle) == all[i]) all[i]->sendMessage(plat::kWmExitSizeMove, 0, 0);
}

void CWindowManager::update() {
  for (int i = 0; i < windowCount; i++) windows[i]->onIdle();
}

bool CWindowManager::filterMessage(HWND window, uint32_t message, uintptr_t first, intptr_t second) {
  // Tool windows follow their owner's enabled state; returning false still gives the owner its
  // normal handling.
  if (message == plat::kWmEnable) {
    CWindow* group[kMaxWindows + 1];
    int n = collectDocked(window, group, kMaxWindows, false);
    for (int i = 0; i < n; i++)
      if (group[i]->handle != window) group[i]->enable(first != 0);
    return false;
  }
  if (message == plat::kWmNcActivate) {
    // A message for a tool window concerns its owner's group; any other window stands as its own
    // owner.
    HWND owner = window;
    for (int i = 0; i < dockedCount; i++)
      if (docked[i]->handle == window) owner = docked[i]->owner;
    CWindow* group[kMaxWindows + 1];
    int n = collectDocked(owner, group, kMaxWindows, true);
    HWND other = reinterpret_cast<HWND>(second);
    bool otherInGroup = false;
    for (int i = 0; i < n; i++)
      if (other && group[i]->handle == other) otherInGroup = true;
    uintptr_t active = first;
    // Activation that moves inside the group keeps the caption drawn active: when the owner loses
    // it to its own tool window, first is 0 but active becomes 1. Otherwise the others get the
    // same state with -1 as second, which stops them from passing it on again.
    if (otherInGroup) {
      active = 1;
    } else if (second != -1) {
      for (int i = 0; i < n; i++)
        if (group[i]->handle != window && group[i]->handle != other) group[i]->sendMessage(message, first, -1);
    }
    // Stored after the group's messages are sent, because a nested mainWindowProc call clears
    // gMessageResult.
    gMessageResult = plat::defWindowProc(window, message, active, second);
    return true;
  }
  CWindow* object = findWindow(window);
  if (!object) return false;
  return object->windowProc(message, first, second) != 0;
}

SBusyHooks gBusyHooks = {};

namespace {
int gOwnBusyCount = 0;
}  // namespace

int busyCount() { return gBusyHooks.count ? gBusyHooks.count() : gOwnBusyCount; }

// Sections nest: without hooks, the count is back at zero only when the last open section ends,
// and until then onSetCursor shows the wait cursor.
CBusySection::CBusySection() {
  if (gBusyHooks.begin)
    gBusyHooks.begin();
  else
    gOwnBusyCount++;
}
CBusySection::~CBusySection() {
  if (gBusyHooks.end)
    gBusyHooks.end();
  else if (gOwnBusyCount > 0)
    gOwnBusyCount--;
}
