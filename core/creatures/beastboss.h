// The beast boss: a large beast that never walks. It turns toward the hero where it stands and,
// every 1.0 to 1.5 s, strikes: on the ground with a tail sweep, a head strike or a charged volley;
// against a hero standing high with a leap toward the mission's ceiling height (with a volley) or
// a leaping head strike. A volley is three glowing projectiles that test the hero directly. The
// boss takes hits by the shared boss rule, flashes white when hit, and draws a trail behind its
// tail while it sweeps. It never flinches, is never knocked back, set on fire or stunned.
#pragma once

#include <cstdint>

#include "core/characters/motionblur.h"
#include "core/creatures/bossdamage.h"
#include "core/creatures/creature.h"
#include "core/state/actortype.h"

// One glowing projectile of a volley.
struct SProjectile {
  CVector position{0, 0, 0};  // world
  CVector spin{0, 0, 0};      // radians
  CVector velocity{0, 0, 0};  // units a second
  float life = 0;             // seconds
  uint8_t active = 0;
  uint32_t effect = 0;  // the "beastBossProjectile.fx" instance
};

class CBeastBoss : public CCreature {
 public:
  enum : int { kHead3, kTail2, kRightHindHand, kLeftHindHand, kHipFore, kTail1, kBoneCount };
  // The motion states.
  enum : int {
    kStateStand = 0,
    kStateChargedVolley = 1,
    kStateAirborne = 2,
    kStateAirTailStrike = 3,
    kStateTailSwing = 4,
    kStateAirborne2 = 5,
    kStateHeadStrike = 6,
    kStateSpecialHeadStrike = 7,
    kStateTailSweep = 8,
    kStateLeapBite = 9,
    kStateLeapVolley = 10,
    kStateDying = 11,
    kStateDead = 12,
  };
  // The request pairs beyond the pattern's strike, leap and special requests.
  static constexpr int kTailSweepRequest = kSwipeRequest;
  static constexpr int kLeapBiteRequest = kBiteRequest;
  static constexpr int kHeadStrikeRequest = kClawRequest + 1;
  static constexpr int kProjectileCount = 3;
  // The strike tests: a motion state, or one of the projectiles.
  static constexpr int kFirstProjectileTest = 100;

  float ceilingYPos = 0;
  float hitFlash = 0;
  float chargeDelay = 0;
  float leapDelay = 0;
  uint32_t chargeEffect = 0;
  uint32_t volleySound = 0;
  uint8_t projectilesActive = 0;
  SProjectile projectiles[kProjectileCount];
  CMotionBlurStrip tailTrail;
  // The leap's own velocity, apart from the fall's, and the volley's aiming offset.
  CVector leapVelocity{0, 0, 0};
  CVector aimOffset{0, 0, 0};

  // Class-wide: the tail's tip (the flash material and attack sounds are gBosses.beast).
  static SVertexBone tailTip;

  CBeastBoss();
  ~CBeastBoss() override;

  void process(float timeStep) override;
  int render() override;
  int renderSecondPass() override;
  const char* getFootstepSound() override { return nullptr; }
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;
  int getLifeState() const override;
  int getPostureClass() override;
  uint32_t playSoundSetSound(int kind) override;

  // The volley of motion signal 900.
  void launchVolley();
  // The sphere test of a strike state or of projectile kFirstProjectileTest + k against hero 0;
  // true when it hit. A projectile is tested along the path it flew this frame, from `shotFrom`.
  bool strikeTest(int test, const CVector* shotFrom = nullptr);
  // The vertical leap while airborne, capped at ceilingYPos.
  void updateLeap(float timeStep);
  void updateProjectiles(float timeStep);

 protected:
  void approachVictim() override;
  void chooseMotion();
  void strikeWindow(int state);
  void startCharge();
  void onMotionSignal(int signal) override;

 private:
  void runAi(int state, float timeStep) override;
  void phaseWindows(int state) override;
  void followMotion(int, float, bool) override { chooseMotion(); }
  void moveChargeGlow();
  void updateTrail(float timeStep);
  void clearProjectile(SProjectile& p);
  // The bone's place in model space moved by the offset, carried into the world.
  CVector boneWorldOffset(int bone, const CVector& offset);
};

extern SActorType gBeastBossType;
extern const SCreatureClass kBeastBossClass;
constexpr int32_t kBeastBossLatestVersion = 2;
