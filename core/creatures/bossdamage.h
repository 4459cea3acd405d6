// The damage rule the bosses share: fixed amounts by the kind of hit, the hit points a boss keeps
// once hero 0 has none left, the white hit flash over its body in the second pass, the one flash
// material of a boss class, the ring of two attack sounds, and the step a dead boss takes into its
// corpse.
#pragma once

#include <cstdint>

#include "engine/render/material.h"

struct SDamage;
class CCharacter;
class CCreature;

constexpr float kBossHitFlashTime = 0.4f;
constexpr float kRoachBossHitFlashTime = 0.3f;
constexpr float kBossKeptHitPoints = 5.0f;
// The kinds of hit whose amount a boss fixes.
constexpr int32_t kBossHeavyHitType = 125;
constexpr int32_t kBossRocketAmmo = 10;

// The amount a hit of this kind takes from a boss, the carried amount when none is fixed. Fixed
// amounts are tried in order and a later match wins: type 112 50, ammunition 10 (rocket) 75,
// type 125 100, type 104 40.
float bossFixedAmount(const SDamage& d);
// The fixed amount, less what would take the boss to 0 or below while hero 0 has no hit points
// left: then the boss keeps 5.
float bossDamageAmount(const SDamage& d, float hitPoints);

// The flash material of a boss class: "white.tif" with the first material flag, textures cached.
void makeBossFlashMaterial(CMaterial* flash);

// The flash over a boss drawn in this very frame while `hitFlash` is above 0: its model again,
// added at alpha hitFlash x 0.5 with the flash material, depth tested but not written, lighting
// off. The lighting switch is read first and put back as it was. True when drawn.
bool drawBossHitFlash(CCharacter* boss, CMaterial* flash, float hitFlash);

// Two attack sounds at most: the next slot's sound is stopped while it still plays and the slot
// takes the new one.
struct SBossAttackSounds {
  uint32_t handles[2] = {};
  int32_t last = 0;
  void play(const void* user, const char* reference);
};

// A boss's life state: 2 out of the world or dead, 1 dying, 0 alive. It is dead once its dying
// motion has reached the dead pose (inDeadPose); the first time, its blood bursts (unless it burned
// to death), it becomes a corpse and its AI stops, and becameCorpse (when given) is set.
int bossLifeState(CCreature* boss, bool inDeadPose, bool* becameCorpse = nullptr);
