// A saved game as one plain record: the mission to start from, play time, the hero's guns, the
// game flags, difficulty, the ten level scores and the player's settings. The game keeps two:
// the current record (what the save and load screens work on) and the level-start record (what
// the next level starts from). Both are touched on the main thread only.
#pragma once

#include <cstdint>

#include "core/game/quicksave.h"

constexpr int kSaveGameGuns = 8;
constexpr int kSaveGameMaxFlags = 100;
constexpr int kSaveGameFlagLength = 32;
constexpr int kSaveGameLevels = 10;

struct SSaveGameWeapon {
  int32_t ammoCount;
  int32_t owned;  // 1 when the hero has the gun
};

struct SSaveGame {
  char mapName[64];  // mission file to start; not part of the text
  float gameplayTime;
  int32_t weaponLevel;
  SSaveGameWeapon weapons[kSaveGameGuns];
  int32_t gameFlagCount;
  char gameFlags[kSaveGameMaxFlags][kSaveGameFlagLength];
  int32_t difficulty;
  int32_t levelScores[kSaveGameLevels];
  int32_t wideScreenFlag;  // carried through the text; nothing reads it
  float brightness;
  int32_t muteFlag;  // stored, not applied
  float effectsVolume;
  float musicVolume;
  int32_t vibration;
  float aimSpeed;
  int32_t controllerScheme;
  int32_t unlockedCheats;
};
static_assert(sizeof(SSaveGame) == 3420);

// The game's save records, written by the save and load screens, the level starts and the
// game-over menu on the game thread; not thread-safe.
struct SSaves {
  // The record the save and load screens fill and write.
  SSaveGame current{};
  // The record the next level starts from; an empty map name means no next level.
  SSaveGame levelStart{};
  SQuickSave quick;
  // Set by the game-over menu's continue item; the next level start restores the quick save.
  bool quickLoadPending = false;
};
extern SSaves gSaves;

class CInStream;
class COutStream;
struct SSaveItem;

constexpr int32_t kSaveGameVersion = 4;

// The text form, version 4. The header's 20 letters come from the game's random generator.
// False when the stream did not take the whole text: such a text must never be saved.
bool saveGameWrite(const SSaveGame* save, COutStream* stream);
// Reads versions 1 to 4. On success the record and the score keeper take what the text holds; on
// failure ("SAVEGAME: **WARNING** bad save data, line %d" in the debug log) neither changes.
bool saveGameRead(SSaveGame* save, CInStream* stream);

// The settings, scores and guns of the running game into the record, and the settings back.
void saveGameCaptureSettings(SSaveGame* save);
void saveGameCaptureScores(SSaveGame* save);
void saveGameCaptureWeapons(SSaveGame* save);
void saveGameApplySettings(const SSaveGame* save);
// A new game's record: scores, guns and cheats cleared, default settings, applied at once.
void saveGameInitNew(SSaveGame* save);

// The room the save screen gives the text.
constexpr int kSaveDataCapacity = 5112;
// Writes the record's text into a stream of `capacity` bytes and stores it through the save
// storage under the item; a text that does not fit is not stored, and the old save stays.
int32_t saveGameStore(const SSaveGame* save, SSaveItem* item, int capacity = kSaveDataCapacity);
