// The menus' side of saving and loading: the file chosen on a save list, the save the running
// game came from and the storage status frames shown while a save is read or written. The saved
// games themselves the game keeps above the menus; they reach them through gCoreServices
// (core/state/services.h). Main thread only.
#pragma once

#include <cstdint>

constexpr int kSaveFileNameSize = 16;
constexpr int kSaveListSlots = 6;

// The file chosen on a save list, empty for a new save.
extern char gSaveFileName[kSaveFileNameSize];
// The files of the listed saves, filled by the save list screens.
extern char gSaveSlotNames[kSaveListSlots][kSaveFileNameSize];
// The save the running game came from or went to; cleared at the start of every save and load.
extern char gCurrentSaveName[kSaveFileNameSize];
extern int32_t gCurrentSaveDevice;

// The save list order: the later file time first, compared unsigned. As qsort wants it.
int compareSaveItems(const void* a, const void* b);

// One whole frame of the menu with the text word-wrapped over it.
void showStorageStatus(const char* text);
// Status frames until at least `seconds` of frame time have passed (one frame at the least).
void showStorageStatusFor(const char* text, float seconds = 1.5f);
