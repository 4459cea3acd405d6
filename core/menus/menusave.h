// The menus' side of saving and loading: the file chosen on a save list, the save the running
// game came from and the storage status frames shown while a save is read or written. The saved
// games themselves the game keeps above the menus; they reach them through gCoreServices
// (core/state/services.h). Main thread only.
#pragma once

#include <cstdint>

constexpr int kSaveFileNameSize = 16;
constexpr int kSaveListSlots = 6;

// The save screens' names, written by the save and load lists on the main thread.
struct SMenuSave {
  char fileName[kSaveFileNameSize] = {};  // the file chosen on a save list, empty for a new save
  // The files of the listed saves, filled by the save list screens.
  char slotNames[kSaveListSlots][kSaveFileNameSize] = {};
  // The save the running game came from or went to; cleared at the start of every save and load.
  char currentName[kSaveFileNameSize] = {};
  int32_t currentDevice = 0;
};
extern SMenuSave gMenuSave;

// One save file's CRC-32 (crcBegin and crcUpdate of the storage layer fill it); it is finished
// when the record goes. Nothing keeps one at present.
struct SConsoleSaveFileCrc {
  uint32_t crc;
  SConsoleSaveFileCrc() {}  // the caller begins the CRC
  ~SConsoleSaveFileCrc();
  SConsoleSaveFileCrc(const SConsoleSaveFileCrc&) = delete;
  SConsoleSaveFileCrc& operator=(const SConsoleSaveFileCrc&) = delete;
};
static_assert(sizeof(SConsoleSaveFileCrc) == 4);

// The save list order: the later file time first, compared unsigned. As qsort wants it.
int compareSaveItems(const void* a, const void* b);

// One whole frame of the menu with the text word-wrapped over it.
void showStorageStatus(const char* text);
// Status frames until at least `seconds` of frame time have passed (one frame at the least).
void showStorageStatusFor(const char* text, float seconds = 1.5f);
