// The sentry turret: a placed gun emplacement whose swivel turns toward a character chosen by its
// targeting rule and whose barrel pitches onto it; it fires through the projectile manager once
// both angles are within 5 degrees. Three kinds (machine gun, flamethrower, rocket launcher) with
// their own ammunition, damage, reload time and sounds; a magazine that reloads itself; hit points,
// and a death in which it explodes and throws five of its parts off.
#pragma once

#include <cstdint>

#include "core/actors/sfxring.h"
#include "core/state/actorref.h"
#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "engine/model/dfminstance.h"

class CCharacter;

constexpr int32_t kTurretLatestVersion = 3;

class CTurret : public COrvexActor {
 public:
  enum : int32_t { kSentryGun = 1, kFlameThrower = 2, kRocketLauncher = 3 };
  // The targeting rules of "turretTargettingParam".
  enum : int32_t { kTargetNone = 0, kTargetAllButHero = 1, kTargetHero = 2, kTargetBugs = 3, kTargetAll = 4 };
  enum EPart : int32_t { kPartBase, kPartBarrel, kPartBody, kPartCanister, kPartPitch, kPartBox, kPartCount };
  static constexpr float kFireAngle = 3.14159265f / 36;
  static constexpr float kTurnRate = 3.14159265f / 2;

  CTurret();
  ~CTurret() override;

  void process(float timeStep) override;
  int render() override;
  bool hitTest(CCollisionInfo* query) override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  bool canSeeTarget(CCharacter* candidate);
  void fire();
  enum EFireSound : int { kSoundStart, kSoundRepeat, kSoundTail, kSoundLoad };
  void playFireSound(int which);

  CCharacter* getTarget();
  bool isDead() const { return hitPoints <= 0; }
  // The world position of a bone.
  CVector boneWorldPosition(int bone);

  int32_t partIndex[kPartCount] = {-1, -1, -1, -1, -1, -1};
  CVector aimPoint{0, 0, 0};
  CActorRef target;
  uint32_t fireStartSound = 0, fireRepeatSound = 0, activateSound = 0, loadSound = 0;
  uint32_t rotateHeadingSound = 0, rotatePitchSound = 0;
  CDeformableModelInstance model;
  float fireRate = 1.0f;
  int32_t ammoCount = 0;
  int32_t maxAmmoCount = 5;
  float range = 10.0f;
  float damage = 1.0f;  // a shot's; the flame's for each 30th of a second of contact
  int32_t turretClass = kSentryGun;
  int32_t ammoType = -1;
  EDamageType damageType = EDamageType::kIgnored;
  float hitFactor = 0;
  float fireCooldown = 0;
  float reloadTime = 0;
  float reloadCountdown = 0;
  float retargetCountdown = 0;
  float hitPoints = 10.0f;
  float desiredHeading = 0, desiredPitch = 0;
  float currentHeading = 0, currentPitch = 0;
  int32_t turretTargettingParam = kTargetHero;
  float maxPitch = 35.0f, minPitch = -20.0f, maxHeading = -180.0f, minHeading = 180.0f;
  uint32_t flameEffect = 0;
  float flameCountdown = 0;
  // A flame whose effect could not be started (every effect slot in use) still burns for the
  // effect's time.
  float unshownFlameTime = 0;
  uint32_t flameHitId = 0;
  int32_t alert = 0;
  uint8_t firing = 0;
  // What the level-end report counts: shots that left and magazine reloads.
  int32_t shotsFired = 0;
  int32_t reloads = 0;

 private:
  void retarget(float timeStep);
  void idle();
  void computeAimPoint();
  void aim(int bone, float* desired, float* current, uint32_t* rotateSound, bool heading, float timeStep);
  void poseBones();
  // The flame's hurt for a frame of the time.
  void sweepFlame(float timeStep);
  void ejectCasing();
  void dieApart();
  uint32_t playRingSound(const char* suffix);
};

// What all turrets share: the bones every setup finds again and one ring for their fire sounds.
// Written by CTurret; main thread only.
struct STurretShared {
  int32_t swivelBone = -1, tipBone = -1, barrelBone = -1;
  SSfxRing<5> soundRing;
};
extern STurretShared gTurretShared;

extern SActorType gTurretType;
