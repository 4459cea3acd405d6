// The menus' side of saving and loading: the file chosen on a save list, the save the running
// game came from, the storage status frames shown while a save is read or written, and the links
// through which the menus reach the saved games that the game keeps above them. Main thread only.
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

// What the menus ask of the game above them: its saved games, the hero's guns and freeing a
// level. Unset entries do nothing (a load or save then answers 0, a mission name is empty).
struct SMenuGameLinks {
  int32_t (*loadGame)(const char* fileName);             // 5 on success, 0 after its message
  int32_t (*saveGame)(const char* fileName, uint8_t resume);  // 2 when it closed the menus
  int32_t (*saveSlot)(int32_t slot);                     // a save list's row 0..5 chosen
  void (*quickSave)();                                   // the quick save under its own name
  void (*newGame)(int32_t difficulty, uint8_t storeCopy);  // a fresh snapshot; storeCopy: play time 0, stored too
  void (*setMission)(const char* name);                  // the mission of both snapshots
  const char* (*mission)();                              // the snapshot's mission
  void (*clearStoredMission)();
  void (*captureScores)(uint8_t withWeapons);            // the running game into the snapshot
  void (*storeSnapshot)();                               // the stored snapshot becomes the snapshot
  void (*freeLevelData)();                               // every actor, the caches, the set, the script
  void (*clearQuickSave)();
  void (*setRestartFromCheckpoint)(uint8_t on);         // the next level start restores the quick save
  void (*upgradeHeroGuns)();                             // each gun's level rounded and raised by one
  void (*ownHeroGuns)();                                 // every gun marked as owned
  int32_t (*levelScore)(int32_t level);                  // the snapshot's score of a level
  void (*setSnapshotMission)(const char* name);          // the snapshot's mission only
  uint8_t (*quickSaveHeld)();
  void (*keepLevelEnd)();  // the stored mission, settings, scores and guns into both snapshots
  float (*savedPlayTime)();  // the current save's play time in seconds
  void (*menuChanged)(int32_t from, int32_t to);  // the open screen changed (the event log)
};
extern SMenuGameLinks gMenuGameLinks;
