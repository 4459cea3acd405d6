#include "tests/watch/levelsavereport.h"

#include "core/game/savegame.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/math/random.h"

// The save text's header letters are random draws: taken from the game's sequence they would move
// every random number the next mission plays with, and from the drawing's every flicker it draws;
// the watch must play and draw as the shipped game.
bool reportLevelSave() {
  const CDetachedRandomScope untouched;
  saveGameCaptureSettings(&gSaves.current);
  saveGameCaptureScores(&gSaves.current);
  saveGameCaptureWeapons(&gSaves.current);
  static char block[kSaveDataCapacity];  // the save screen's stream: a fixed size, never grown
  COutStreamMemory out(block, kSaveDataCapacity);
  if (!saveGameWrite(&gSaves.current, &out)) {
    debugPrintf("SAVEGAME: **WARNING** the save data did not fit its %d bytes\n", kSaveDataCapacity);
    return false;
  }
  const int bytes = out.tell();
  CInStreamMemory in;
  out.moveToInStream(&in);
  static SSaveGame readBack;
  readBack = SSaveGame{};
  if (!saveGameRead(&readBack, &in)) return false;
  debugPrintf("SAVEGAME: %d bytes, version %d, %d game flags\n", bytes, kSaveGameVersion, readBack.gameFlagCount);
  return true;
}
