// Loading and saving a game from the menus: the save block through the storage layer, the save
// titles, the status frames and the messages around them, the steps of the save list rows and
// the quick save. Results are the menu update's codes. Main thread only.
#pragma once

#include <cstdint>

struct SSaveItem;

// The quick save's file name.
constexpr const char* kQuickSaveFileName = "Saved01.sav";

// Reads the save into the stored snapshot: 5 on success, 0 after an error (its message is then
// on the message menu 38). A damaged save leaves the stored snapshot cleared.
int32_t loadGame(const char* fileName);
// Writes the snapshot under the file (a new name when empty): 2 when `resume` closed the menus,
// else 0 (the save-complete menu 11, or the message menu 38 after an error).
int32_t saveGame(const char* fileName, uint8_t resume);
// The title of a new save: "<progress> - h:mm:ss", with " (n)" from 2 while it clashes with a
// listed save. `title` holds 128 characters.
void makeSaveTitle(float playSeconds, const SSaveItem* listed, int32_t listedCount, char* title);
// A save list's row chosen (0..5): loads, asks before loading over a live game, saves or asks
// before overwriting, by the list it is on.
int32_t runSaveSlot(int32_t slot);
// The quick save: the checkpoint captured around a save of the snapshot as "Saved01.sav".
void runQuickSave();

// Puts the game's answers to the menus (saved games, snapshots, guns, the event log, the
// controller icons) and the save's guns the hero's set-up reads into the services record.
void linkMenuServices();
