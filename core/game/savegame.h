// A saved game as one plain record: the mission to start from, play time, the hero's guns, the
// game flags, difficulty, the ten level scores and the player's settings. The game keeps two:
// the current record (what the save and load screens work on) and the level-start record (what
// the next level starts from). Both are touched on the main thread only.
#pragma once

#include <cstdint>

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

// The record the save and load screens fill and write.
extern SSaveGame gCurrentSave;
// The record the next level starts from; an empty map name means no next level.
extern SSaveGame gLevelStartSave;
