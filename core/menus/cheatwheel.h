// What the cheat screen's word wheel reads of the cheat entry: the word table, the entered word
// indices and the position being edited. The cheat screen points the view at its own state; an
// unset view draws the underline alone.
#pragma once

#include <cstdint>

constexpr int kCheatWheelWords = 128;

struct SCheatEntryView {
  const char* const* words = nullptr;  // kCheatWheelWords entries, entry 0 empty
  const uint8_t* entered = nullptr;    // word indices 1..127 per position, 0 ends the phrase
  const int32_t* cursor = nullptr;     // the position being edited
};
extern SCheatEntryView gCheatEntryView;
