// What the cheat screen's word wheel reads of the cheat entry: the word table, the entered word
// indices and the position being edited. By default the view reads the cheat screen's own state;
// tests point it at theirs, and a view with a null member draws the underline alone.
#pragma once

#include <cstdint>

#include "core/menus/cheatscreen.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"

constexpr int kCheatWheelWords = kCheatWordTableSize;

struct SCheatEntryView {
  const char* const* words = kCheatWordTable;  // kCheatWheelWords entries, entry 0 empty
  const uint8_t* entered = gCheat.words;       // word indices 1..127 per position, 0 ends the phrase
  const int32_t* cursor = &gMenuState.update.cheatWordCount;  // the position being edited
};
extern SCheatEntryView gCheatEntryView;
