// Command states held centrally per command id (enabled; unchecked, checked or radio-checked),
// the windows told of changes, command descriptions, and the accelerator texts of menu items.
#pragma once

#include <cstdint>

#include "engine/base/kvarray.h"

class CWindow;

struct SCommandUIState {
  uint8_t enabled = 1;
  int32_t check = 0;  // 0 unchecked, 1 checked, 2 radio-checked
  bool operator==(const SCommandUIState& other) const {
    return enabled == other.enabled && check == other.check;
  }
};

struct SCommandUIStateEntry {
  int32_t id;
  SCommandUIState state;
};

struct SCommandInfo {
  int32_t value;
  char text[128];
  char description[512];
  char accelerator[32];
};

// The windows to tell or ask, in order.
struct SWindowList {
  int32_t count;
  CWindow* const* windows;
};
// Every registered window of the window manager.
SWindowList allWindows();

// The table, sorted by id; only states other than the default have an entry.
extern Array<SCommandUIStateEntry> gCommandStates;

SCommandUIState getCommandState(int id);
void setCommandState(const SWindowList& windows, int id, const SCommandUIState& state);
void enableCommand(const SWindowList& windows, int id, bool enabled);
void checkCommand(const SWindowList& windows, int id, int check);
void refreshCommand(const SWindowList& windows, int id);
void getCommandInfo(const SWindowList& windows, int id, SCommandInfo* info);

// The installed accelerator table's entry for the command: flags (1 virtual key, 4 Shift,
// 8 Control, 16 Alt) and key. The table is copied on the first lookup and never again.
bool findAccelerator(int id, uint8_t* flags, uint16_t* key);
// "Ctrl+", "Alt+", "Shift+" as flagged, then the key's name; empty for a null accelerator.
// out holds at least 32 characters.
void getKeyComboName(uint8_t flags, uint16_t key, char* out);
// Forgets the cached accelerators (a new table is read on the next lookup).
void freeAcceleratorCache();
