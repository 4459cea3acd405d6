// The quick save: an in-memory checkpoint of the level in play, taken on "performQuickSave" and
// put back on top of a freshly loaded level. It keeps what a fresh level does not have: the hero's
// state and place, the guns, each breakable set piece's damage, the powerups already taken,
// fourteen named events and the "SwitchCount" counter. Never written to a file.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

constexpr int kQuickSaveGuns = 8;
constexpr int kQuickSaveMaxBreakers = 128;
constexpr int kQuickSaveMaxPowerups = 128;
constexpr int kQuickSaveEvents = 14;

struct SQuickSave {
  struct SWeapon {
    int32_t ammoCount;
    int32_t owned;
  };
  struct SBreaker {
    char name[32] = {};
    int32_t state = 0;  // the breaker's damage
  };

  SQuickSave();

  float maxHitPoints = 0.0f;
  int32_t currentWeapon = 0;
  int32_t weaponLevel = 0;
  SWeapon weapons[kQuickSaveGuns] = {};
  float levelTime = 0.0f;
  int32_t breakerCount = 0;
  SBreaker breakers[kQuickSaveMaxBreakers];
  char powerups[kQuickSaveMaxPowerups][32] = {};
  int32_t powerupCount = 0;
  int32_t valid = 0;
  CVector position{0, 0, 0};
  CEulerAngles orientation{0, 0, 0};
  int32_t eventFlags[kQuickSaveEvents] = {};
  int32_t switchCount = 0;
};

// The names of the events in SQuickSave::eventFlags, in that order.
extern const char* const kQuickSaveEventNames[kQuickSaveEvents];

void quickSaveClear(SQuickSave* save);
// 0 when there is no hero, and nothing changes.
int quickSaveCapture(SQuickSave* save);
// 1 when the checkpoint was put back; 0 for an invalid record or no hero (the record becomes
// invalid then).
int quickSaveRestore(SQuickSave* save);
