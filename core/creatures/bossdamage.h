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
// The ammunition (rockets) whose hits a boss fixes at their own amount, whatever their kind.
constexpr int32_t kBossRocketAmmo = 10;

// The amount a hit of this kind takes from a boss, the carried amount when none is fixed. Fixed
// amounts are tried in order and a later match wins: type 112 50, ammunition 10 (rocket) 75,
// type 125 100, type 104 40.
float bossFixedAmount(const SDamage& d);
// An amount, less what would take the boss to 0 or below while hero 0 has no hit points left:
// then the boss keeps 5.
float bossKeptAmount(float amount, float hitPoints);
// The fixed amount, kept so.
float bossDamageAmount(const SDamage& d, float hitPoints);

// A hit a living boss takes: the amount noted on the hit and told to its source, its blood by
// goreFactor, its hit points and its count of hits taken; while hit points are left, its hurt cry.
// True while it still has hit points.
bool takeBossHit(CCreature* boss, SDamage* d, float amount, float goreFactor);
// The boss's own death: hit points 0, burned when fire killed it, its speech cut short, its death
// cry and its dying state.
void startBossDeath(CCreature* boss, const SDamage& d, int dyingState);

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

// What all bosses of one kind share: the hit-flash material, made again by each setup, and the
// attack sounds' ring of the kinds that play them through one ring (beast, crab, crawler, swarm;
// the other kinds keep a ring each).
struct SBossShared {
  CMaterial flash;
  SBossAttackSounds attackSounds;
};
// Written by the bosses' setup, drawing and sound calls; main thread only.
struct SBossKinds {
  SBossShared beast, crab, crawler, dog, parasite, piranha, roach, spider, swarm;
  STextureRef dogBeamTexture{13, 0, "lightningScroll.tif"};
};
extern SBossKinds gBosses;

// The sound-set sounds every boss plays alike, named "<base>-<what>-a-0<n>.wav<suffix>": the
// ambient growl (1..3, none while the last still plays), the hurt cry (1..3, none while the last
// cry still plays), death cry n (cutting the last cry short) and attack sound n through the
// boss's ring. Each returns the handle it played, 0 for none.
struct SBossSounds {
  const char* base;
  const char* suffix;
  uint32_t* ambient;
  uint32_t* cry;
  SBossAttackSounds* attacks;
};
uint32_t playBossAmbient(CCharacter* boss, const SBossSounds& s);
uint32_t playBossHurt(CCharacter* boss, const SBossSounds& s);
uint32_t playBossDeathCry(CCharacter* boss, const SBossSounds& s, int number);
uint32_t playBossAttack(CCharacter* boss, const SBossSounds& s, int number);

// A boss's life state: 2 out of the world or dead, 1 dying, 0 alive. It is dead once its dying
// motion has reached the dead pose (inDeadPose). A plain read.
int bossLifeState(const CCreature* boss, bool inDeadPose);
// The boss's own step settles its death: the first step that finds it dead (its getLifeState 2)
// bursts its blood (unless it burned to death), makes it a corpse and stops its AI; true then.
bool settleBossCorpse(CCreature* boss);
