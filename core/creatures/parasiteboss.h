// The parasite boss: it stays where the mission placed it and fights the hero from there, with a
// pair of lightning shots launched from its hind toes or a gob of acid spat forward that bursts
// into a burning splash where it lands. The first time its hit points fall to half it collapses,
// lies still under a resurrection glow and gets up again; the second time it dies for good and
// raises the persistent event "<name>Dead". Its actor name picks its dying and getting-up motions.
// The attacks live in parasitebossattacks.cpp.
#pragma once

#include <cstdint>

#include "core/creatures/bossdamage.h"
#include "core/creatures/creature.h"
#include "core/state/actortype.h"
#include "engine/model/modelinstance.h"

class CParasiteBoss : public CCreature {
 public:
  enum EBone : int {
    kHead6 = 0,
    kMouth,
    kJaw,
    kRightForeFoot,
    kLeftForeFoot,
    kRightHindToe,
    kLeftHindToe,
    kBoneCount
  };
  // The request pairs of its three attacks.
  enum : int { kLightningRequest = kSpecialRequest, kSpitRequest = kShotRequest, kSnapRequest = kBiteRequest };
  // Motion states of the model.
  enum EMotion : int {
    kStand = 0,
    kLightning = 1,
    kLightningHold = 2,
    kLightningEnd = 3,
    kLightningEndHold = 4,
    kSnap = 5,
    kSpit = 6,
    kDyingA = 7,
    kDeadPoseA = 8,
    kGetUpA = 9,
    kDyingB = 10,
    kDeadPoseB = 11,
    kGetUpB = 12,
    kDyingC = 13,
    kDeadPoseC = 14,
  };
  // The boss's sound-set kinds beyond the shared ones.
  enum : int { kSoundSpit = 6, kSoundResurrect = 13 };
  // What a strike tests.
  enum EStrike : int { kProjectileStrike, kSplashStrike, kSnapStrike };

  // The dying and getting-up motions its actor name gives it.
  struct SDeathMotions {
    int collapse;
    int getUp;
    int finalDeath;
  };
  static SDeathMotions deathMotionsFor(const char* actorName);
  // One of its three dead poses (the collapse's or the final death's).
  static bool isAtDeadPose(int motion);
  // The acid's launch speed for the height difference along z between the boss and hero 0, and
  // the speed its effect's particles are given.
  static float spitSpeedFor(float zDistance);
  static float spitEffectSpeed(float launchSpeed) { return launchSpeed == 55.0f ? 40.0f : launchSpeed; }
  static bool effectLive(uint32_t handle);

  struct SProjectile {
    CVector position{0, 0, 0};
    CEulerAngles orientation{0, 0, 0};
    CVector velocity{0, 0, 0};  // units a second
    float life = 0;             // seconds to the first world hit along the flight at launch
  };
  static constexpr int kProjectileCount = 2;

  float hurtFlash = 0;
  float getUpDelay = 0;
  float splashLandTimer = 0;
  float splashTime = 0;
  float lightningTime = 0;
  float lightningDelay = 0;
  uint32_t chargeEffect = 0;
  uint32_t projectileEffect = 0;
  uint32_t resurrectEffect = 0;
  uint32_t spitEffect = 0;
  uint32_t splashEffect = 0;
  uint32_t projectileSound = 0;
  uint32_t sizzleSound = 0;
  uint32_t ambientSound = 0;
  CVector splashPoint{0, 0, 0};
  uint8_t splashPending = 0;
  uint8_t splashActive = 0;
  uint8_t projectilesFlying = 0;
  CModelInstance projectileModel;
  SProjectile projectiles[kProjectileCount];
  int32_t deathCount = 0;  // dead poses reached so far
  uint8_t resurrectPending = 0;
  uint8_t halfHealthPassed = 0;

  CParasiteBoss();
  bool setup(char* errorText, CStrList* messages) override;
  void process(float timeStep) override;
  int renderSecondPass() override;
  int renderThirdPass() override;
  void onDamage(SDamage* damage) override;
  int getLifeState() const override;
  int getPostureClass() override { return 2; }
  uint32_t playSoundSetSound(int kind) override;

  // The attacks (parasitebossattacks.cpp).
  void startCharge();
  void spit();
  void launchProjectiles();
  void updateProjectiles(float timeStep);
  // The strike's sphere tested against hero 0 alone; true when it hurt him. The projectile's is
  // tested along the path the first shot flew this frame, from `projectileFrom` to where it is.
  bool strike(EStrike which, const CVector& projectileFrom);
  bool strike(EStrike which) { return strike(which, projectiles[0].position); }
  // A point offset from the bone in model space, carried into the world.
  CVector bonePointWorld(int bone, const CVector& offset);

 protected:
  void approachVictim() override;
  void die(SDamage* damage) override;
  // Counts a dead pose the step finds the boss in (see getLifeState for the answer it gives).
  void settleDeadPose();
  void onMotionSignal(int signal) override;

 private:
  void chooseMotion();
  void runAi(int state, float timeStep) override;
  void followMotion(int, float, bool) override { chooseMotion(); }
  void followEffects();
  void updateSplash();
};

extern SActorType gParasiteBossType;
constexpr int32_t kParasiteBossLatestVersion = 1;
extern const SCreatureClass kParasiteBossClass;
