// The cheat-code screen (menu 66): a phrase of up to four words from a fixed list, composed with
// the direction keys and submitted to the cheat codes, the developer code, the joke phrases and
// the praise and blame replies. The answer goes to menu 65 through gMenuMessage. The position
// being edited is gMenuState.update.cheatWordCount. Main thread only.
#pragma once

#include <cstdint>

constexpr int kCheatWordTableSize = 128;  // entry 0 is empty
constexpr int kLastCheatWord = 127;
constexpr int kCheatPhraseWords = 4;
constexpr int kCheatWordSlots = 8;
constexpr int kCheatTextSize = 256;
constexpr int kCheatCodeCount = 12;
constexpr uint32_t kAllCheatBits = (1u << kCheatCodeCount) - 1;

extern const char* const kCheatWordTable[kCheatWordTableSize];

// One cheat code: a block that decryptMessage turns into the phrase's letters, and the bit of the
// unlocked cheats it sets.
struct SCheatCode {
  const char* block;
  int32_t size;  // the whole block, its zero at the end included
  int32_t bit;
};
extern const SCheatCode kCheatCodes[kCheatCodeCount];

// The cheat screen's entry, written by its item and the menu actions on the main thread; not
// thread-safe.
struct SCheatEntry {
  uint8_t words[kCheatWordSlots] = {};  // the word index of each entered position, 0 ending the phrase
  int32_t valid = 0;                    // 1 after a code was accepted, 0 after a refusal or a joke
  char text[kCheatTextSize] = {};       // the phrase as letters, its words joined without spaces
  // The twelve codes the screen compares with; tests may point it at a table of their own.
  const SCheatCode* codes = kCheatCodes;
  uint32_t sound = 0;  // the last cheat sound's handle
};
extern SCheatEntry gCheat;

// Fills gCheat.text with the words of the indices (1..127; anything else ends them) and returns it.
const char* cheatWordsToText(const uint8_t* words);

// The screen's one item (action 40) with the frame's command: 6 and 7 step the word, 8 moves on,
// 3 and 9 step back, 1 submits.
void runCheatEntry(int32_t command);
// Checks the entered phrase and pushes the result screen.
void submitCheatPhrase();
// The first hero's hit points changed by `amount`, kept within 1 and its maximum.
void addHeroHealth(float amount);
