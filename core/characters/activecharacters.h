// The characters among the set's active actors, for the checks that look at every one of them each
// frame (a crowd of talking allies, allies giving way or keeping out of each other's way). The
// class test runs once per actor and frame instead of once per actor and asking character.
//
// The active list is read up to its count or its first empty entry, whichever comes first. The
// characters are gathered again on the first call of each frame and whenever the set's active list
// differs from the one they were gathered from (an actor added, dropped or moved within the frame).
// The table holds its actors through checked references, so one deleted since reads as a change
// and a caller never meets an actor that is gone.
//
// Threads: the game thread only (one shared table, and the set's lists are not locked).
#pragma once

#include <cstdint>

class CCharacter;

struct SActiveCharacter {
  CCharacter* character;
  int32_t slot;  // its place in the set's active list
};

// The characters in active-list order; valid until the set's active list changes.
struct SActiveCharacters {
  const SActiveCharacter* first;
  int32_t count;
  const SActiveCharacter* begin() const { return first; }
  const SActiveCharacter* end() const { return first + count; }
};
SActiveCharacters activeCharacters();
