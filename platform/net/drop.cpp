/*
 * Keeps a table with one drop target per window and passes dropped items to it. The table owns a
 * reference to each target, taken at registration and given up on revocation or when inputDrop
 * finds the window gone.
 */
#include "platform/net/drop.h"

#include <map>

#include "platform/window/windowstate.h"

namespace plat {

namespace {

std::map<HWND, IDropTarget*>& targets() {
  static std::map<HWND, IDropTarget*> table;
  return table;
}

}  // namespace

uint32_t DropData::release() {
  uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

bool registerDragDrop(HWND window, IDropTarget* target) {
  if (!isWindow(window) || !target || targets().count(window)) return false;
  target->AddRef();
  targets()[window] = target;
  return true;
}

bool revokeDragDrop(HWND window) {
  auto it = targets().find(window);
  if (it == targets().end()) return false;
  IDropTarget* target = it->second;
  // The entry goes first, because Release may destroy the target and run its code.
  targets().erase(it);
  target->Release();
  return true;
}

bool inputDrop(HWND window, DropData::Kind kind, const char* text) {
  if (!window) window = mainWindow();
  // A target whose window has gone is let go first.
  for (auto it = targets().begin(); it != targets().end();) {
    if (isWindow(it->first)) {
      ++it;
    } else {
      IDropTarget* gone = it->second;
      it = targets().erase(it);
      gone->Release();
    }
  }
  auto it = targets().find(window);
  if (it == targets().end()) return false;
  IDropTarget* target = it->second;
  // This extra reference keeps the target alive even if it revokes itself during the calls.
  target->AddRef();
  auto* data = new DropData(kind, text ? text : "");
  uint32_t keys = modifierState();
  uint32_t effect = kDropEffectCopy;
  bool taken = target->DragEnter(data, keys, {0, 0}, &effect) == kSOk &&
               target->Drop(data, keys, {0, 0}, &effect) == kSOk;
  // Gives up the creator's reference; the item lives on if the target added its own.
  data->release();
  target->Release();
  return taken;
}

}  // namespace plat
