// The word list and the phrase editing of the cheat screen.
#include <cstdio>
#include <cstring>

#include "core/menus/cheatscreen.h"
#include "core/menus/menuupdate.h"
#include "core/state/dfont.h"
#include "core/state/game.h"
#include "engine/draw/font.h"

// Entries 105 and 90, in that order, spell the maker's name.
const char* const kCheatWordTable[kCheatWordTableSize] = {
    "", "A", "ADAM", "ALL", "ALPHA", "AM", "AND", "ANY", "ATTEND", "BANG", "BARK", "BARREL", "BEEN", "BETA",
    "BITE", "BREAKFAST", "BUCK", "BUTT", "CAFETERIA", "CAN", "CANE", "CHARLIE", "CHEAT", "CLEAN", "CODE",
    "COOL", "DAY", "DEAD", "DELTA", "DIE", "DIVORCED", "DOGS", "EAT", "ECHO", "EFFIGY", "FAT", "FISH", "FOR",
    "FOXTROT", "FRIDAY", "FRIENDLIEST", "GALAXY", "GOD", "GOING", "GOOD", "GUARD", "HAPPY", "HELP", "HIDE",
    "HONOR", "HOPE", "HUSTLE", "I", "IN", "INSANE", "IS", "ISOLATE", "JOB", "LAST", "LAZY", "LEVEL", "LIMA",
    "LOAD", "LOCK", "LOT", "LUCK", "LUNCH", "ME", "MIDDLE", "MODE", "MORNING", "MY", "NAME", "NEW", "NO",
    "NOVEMBER", "NOW", "OF", "OLD", "ON", "OSCAR", "OUT", "OVERDRESSED", "PAIN", "PAPA", "PARTY", "PHYSICAL",
    "POT", "QUIT", "READY", "VANT", "RED", "ROCK", "ROGER", "ROLLING", "ROMEO", "SERIOUS", "SERVING", "SHIP",
    "SHOES", "SPA", "STARTS", "SUPPER", "SURPRISE", "TANGO", "MOR", "THAT", "THE", "THERE", "THIS", "TO",
    "TRAINING", "UGLY", "UNIFORM", "UP", "VELOCITY", "VICTOR", "WAS", "WEAPONS", "WHOOP", "WORDS", "WORK",
    "XRAY", "XYLOPHONE", "YESTERDAY", "YOUR", "ZEBRA", "ZEUS"};

SCheatEntry gCheat;

namespace cheatscreen {

// Whether every word could stand at `position` after the words before it without the phrase
// running past the safe width.
bool everyWordFits(int32_t position) {
  // Without the title font no width can be measured, so every word counts as fitting and the
  // position stays where it is.
  if (!gFonts.title) return true;
  // The zeros end the trial phrase right after the word being tried; only the words before the
  // position are copied in.
  uint8_t trial[kCheatWordSlots] = {};
  memcpy(trial, gCheat.words, size_t(position));
  const float safeWidth = float(gGameState.getSafeWidth());
  // Tries the whole list and not just the current word, so that stepping up or down later can't
  // push the phrase past the safe width. A phrase exactly as wide as the limit still fits. Each
  // trial overwrites gCheat.text, which submitCheatPhrase therefore builds anew.
  for (int word = 1; word <= kLastCheatWord; word++) {
    trial[position] = uint8_t(word);
    if (gFonts.title->textWidth(cheatWordsToText(trial)) > safeWidth) return false;
  }
  return true;
}

// Withdraws the position until any word fits there; it stops at the first word.
void fitPhrase() {
  int32_t& position = gMenuState.update.cheatWordCount;
  while (position > 0 && !everyWordFits(position)) position--;
}

}  // namespace cheatscreen

// The result is the one shared buffer and holds only until the next call. An index of 0 or above
// 127 ends the phrase, so an empty first slot gives an empty string.
const char* cheatWordsToText(const uint8_t* words) {
  size_t length = 0;
  gCheat.text[0] = 0;
  for (int i = 0; i < kCheatWordSlots; i++) {
    const int word = words[i];
    if (word < 1 || word > kLastCheatWord) break;
    const int written = snprintf(gCheat.text + length, sizeof gCheat.text - length, "%s", kCheatWordTable[word]);
    // snprintf returns the length it needed, not what it wrote. Stopping here keeps length inside
    // the buffer, so the size left can't wrap around on the next turn.
    if (written < 0 || size_t(written) >= sizeof gCheat.text - length) break;
    length += size_t(written);
  }
  return gCheat.text;
}

void runCheatEntry(int32_t command) {
  int32_t& position = gMenuState.update.cheatWordCount;
  // Clamped to 0..3 before it is used as an index; the write to position + 1 then reaches slot 4
  // at most, within the eight slots.
  if (position < 0) position = 0;
  if (position > kCheatPhraseWords - 1) position = kCheatPhraseWords - 1;
  uint8_t& word = gCheat.words[position];
  // Ends the phrase at the edited word on every call, whatever the command. This is what drops a
  // word after a step back, as the erase below only moves the position.
  gCheat.words[position + 1] = 0;
  switch (command) {
    case kMenuCmdCheatUp:
      // Up from the first word wraps to 127, and so does an empty slot; down from an empty slot
      // gives word 1.
      word = word <= 1 ? kLastCheatWord : uint8_t(word - 1);
      break;
    case kMenuCmdCheatDown:
      word = word >= kLastCheatWord ? 1 : uint8_t(word + 1);
      break;
    case kMenuCmdCheatConfirm:
      if (position < kCheatPhraseWords - 1) {
        // The next position starts from a copy of this word, not from an empty slot. On the fourth
        // word the command does nothing.
        gCheat.words[position + 1] = word;
        position++;
      }
      break;
    case kMenuCmdPrevious:
    case kMenuCmdCheatErase:
      if (position > 0) position--;
      break;
    case kMenuCmdConfirm:
      // Leaves without fitPhrase, whose trials would replace the submitted phrase in gCheat.text.
      submitCheatPhrase();
      return;
    default:
      return;
  }
  cheatscreen::fitPhrase();
}
