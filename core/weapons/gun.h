// The gun: the one concrete weapon. Every gun, the hero's and those other characters carry, is a
// CGun that differs only by its kind, which selects its models, sound set, displayed name, muzzle
// point, ammunition and damage codes and its row of the weapon-kind table. This file holds the
// kinds, the set-up that binds a gun to its kind, the property keys, the tuning variables and the
// gun's sound starts. Firing lives in gunfire.cpp, the per-frame step in gunstep.cpp and the sonic
// kind's charge, blast and wave in sonic.cpp.
#pragma once

#include <cstdint>

#include "core/weapons/sonic.h"
#include "core/weapons/weapon.h"
#include "engine/render/texture.h"

constexpr int32_t kGunLatestVersion = 2;
// The gun kinds (kind 8 does not exist).
enum : int32_t {
  kGunMachinegun = 0,
  kGunShotgun = 1,
  kGunSpitfire = 2,
  kGunNailgun = 3,
  kGunGrenadeLauncher = 4,
  kGunMinigun = 5,
  kGunZeus = 6,
  kGunSonic = 7,
  kGunChainsaw = 9,
  kGunKmdc = 10,
};

// The parts of a gun's sound set.
enum : int { kGunSoundStart = 0, kGunSoundLoop = 1, kGunSoundTail = 2, kGunSoundSwap = 3 };

// What one kind selects; null for the kinds that do not exist.
struct SGunKind {
  const char* displayName;
  const char* soundSet;
  const char* gunModel;
  const char* shellModel;  // null: the kind throws no shells
  int32_t ammoType;
  EDamageType damageType;
  CVector muzzle;
};
const SGunKind* findGunKind(int32_t kind);

class CGun : public CWeapon {
 public:
  CGun();
  ~CGun() override;

  void process(float timeStep) override;
  int render() override;
  int renderThirdPass() override;
  void readTuning() override;
  void writeTuning() override;
  void setCarrier(COrvexActor* carrier) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  void ejectShell() override;
  void reload() override;
  void fillAmmo() override;
  void releaseTrigger() override;
  const char* getDisplayName() override;
  CVector& getMuzzlePoint(CVector& out) override;
  int fire() override;
  bool isReady() override;

  const char* getSoundSetName();
  // 1 cold, 0 at the heat limit.
  float getMeterFraction() const { return 1.0f - heat / 5.0f; }
  void playWeaponSound(int part);
  // Drives the sonic kind's two charge loops: pitch and volume follow the level (0..1).
  void setChargeSound(float level, bool stop);

  // A local point of the gun brought into the world.
  CVector toWorld(const CVector& local) const;

  int32_t gunType = kGunMachinegun;
  CWeapInit* kindEntry = nullptr;
  int32_t isCustomGun = 0;
  uint8_t inArsenal = 1;
  uint32_t startSound = 0;
  uint32_t loopSound = 0;
  uint32_t tailSound = 0;
  uint32_t swapSound = 0;
  int32_t firing = 0;
  uint32_t flameEffect = 0;
  uint32_t flameTipEffect = 0;
  float fuelTime = 0;
  float flameHitTime = 0;
  float flameLength = 0;
  float flameGrowth = -1.0f;
  int32_t flameHitId = 0;
  uint8_t overheated = 0;
  float heat = 0;
  // For the level's report: trigger pulls the gun was ready for, and the rounds (or flame, spin or
  // blast) they let go; a long frame's pull lets go the rounds it owes.
  int32_t pulls = 0;
  int32_t shots = 0;

 private:
  uint32_t startGunSound(const char* name);
  // One unit of ammunition for a shot, unless the gun or the option spares it.
  void payRound();
  // One shot's bullets, pellets, rocket or grenade, with its damage record.
  void launchRound(const CVector& muzzle, const CVector& aimPoint, const CVector& aim);
  // The rounds whose time at the rate has come within the given seconds of this frame's start
  // leave now, each paid and throwing its shell; how many.
  int launchOwedRounds(float within);
  void stepSpitfire(float timeStep);
  void stepHeat(float timeStep);
  void stepAnimation(float timeStep);
  // The sonic kind (sonic.cpp): the carried step, the reset while nobody carries it, and the
  // release; false when the release was cancelled (no blast, the trigger stays held).
  void stepSonic(float timeStep);
  void resetSonicIdle();
  // Every other kind: the charge loops stop and the charge ramp goes back to its start.
  void rewindSonicCharge();
  bool releaseSonic();
  void renderSonicWave();
};

// The rings of gun sound handles: the hero's guns and everyone else's. Each new start takes the
// next entry whose handle is set and stops what still plays there.
constexpr int kHeroGunSounds = 4;
constexpr int kOtherGunSounds = 5;
struct SGunSoundRings {
  uint32_t hero[kHeroGunSounds] = {};
  int32_t heroIndex = 0;
  uint32_t other[kOtherGunSounds] = {};
  int32_t otherIndex = 0;
};

// What every gun shares. Written by the guns (and the sonic reset); main thread only.
struct SGunShared {
  SGunSoundRings soundRings;
  // The sonic wave's texture, loaded by every gun's setup.
  STextureRef sonicWaveTexture{13, 0, "master.tif"};
  // The light of the spitfire's flame and of the sonic flare: its level and change per second.
  float lightLevel = 0;
  float lightRate = 0;
  uint8_t muzzleLightToggle = 1;  // the six-shooter's every-second-shot muzzle light
  // Whether the guns may sound: cleared once they have been silenced for letterbox mode.
  int32_t letterboxFlag = 1;
  SSonicState sonic;  // the sonic kind's charge, blast and wave
};
extern SGunShared gGunShared;

extern SActorType gGunType;
