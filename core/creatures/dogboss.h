// The dog boss: it holds a post in an arena and attacks the hero from it. It charges along its
// facing and strikes with a claw, its head or its tail, throws glowing projectiles from its fore
// hands, or sweeps the hero with a lightning beam from its tail, and after each attack backs to its
// post, where nothing hurts it. At its death its guardians come back into the world, each with an
// explosion.
#pragma once

#include <cstdint>

#include "core/characters/motionblur.h"
#include "core/creatures/bossdamage.h"
#include "core/creatures/creature.h"
#include "core/state/actorref.h"
#include "core/state/actortype.h"
#include "engine/render/texture.h"

constexpr uint32_t kNoDogBossEffect = 0xFFFFFFFFu;

// One thrown projectile.
struct SDogBossProjectile {
  uint32_t effect = kNoDogBossEffect;  // the running "dogBossProjectile.fx"
  CVector position{0, 0, 0};
  CVector velocity{0, 0, 0};  // units a second
  float life = 0;             // flight time left; below 0 ends the flight
  uint8_t alive = 0;
  uint32_t sound = 0;  // the voice that follows it
};

class CDogBoss : public CCreature {
 public:
  enum EBone : int {
    kRightHand = 0,
    kLeftHand,
    kLeftFoot,
    kRightFoot,
    kTail6,
    kHead2,
    kRightForearm,
    kLeftForearm,
    kBoneCount
  };
  enum EBossState : int32_t {
    kAtPost = 0,
    kCharge = 1,
    kBackOff = 2,
    kClawStrike = 3,
    kHeadStrike = 4,
    kTailStrike = 5,
    kThrow = 6,
    kBeam = 7,
    kDead = 8,
  };
  // Motion states of the model.
  enum EMotion : int {
    kStand = 0,
    kChargeRun = 1,
    kBackOffRun = 2,
    kRightThrow = 4,
    kLeftThrow = 5,
    kRightClaw = 6,
    kLeftClaw = 7,
    kTailBeam = 9,
    kTailSwipe = 10,
    kHeadButt = 11,
    kFirstDying = 12,
  };
  static constexpr int kProjectileCount = 5;

  SDogBossProjectile projectiles[kProjectileCount];
  int32_t bossState = kAtPost;
  CVector chargeVelocity{0, 0, 0};
  CVector homePosition{0, 0, 0};
  // The charge's length as decided and how far it has come.
  float chargeDistance = 0;
  float chargeTravelled = 0;
  uint8_t strikeLanded = 0;
  float hurtFlash = 0;
  SBossAttackSounds attackSounds;
  uint32_t beamEffect = kNoDogBossEffect;
  uint32_t beamHitEffect = kNoDogBossEffect;
  float beamScroll = 0;
  CVector beamEnd{0, 0, 0};
  // Not owned: a guardian deleted before the boss's death is skipped.
  CActorRef guardian1;
  CActorRef guardian2;
  // The time past the end of an attack motion that ended in the last frame.
  float motionOvershoot = 0;
  uint8_t trailsOn = 0;
  CMotionBlurStrip rightTrail;
  CMotionBlurStrip leftTrail;
  // Last tip and base of each trail; all zero: none.
  CVector rightTipBefore{0, 0, 0}, rightBaseBefore{0, 0, 0};
  CVector leftTipBefore{0, 0, 0}, leftBaseBefore{0, 0, 0};

  CDogBoss();
  void process(float timeStep) override;
  int render() override;
  int renderSecondPass() override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;
  int getLifeState() const override;
  uint32_t playSoundSetSound(int kind) override;

  // The state machine, one frame with the motion state m; whether it moved to another state.
  bool think(int m, float timeStep);
  // The strike of the motion m against hero 0, once per attack.
  void strike(int m);
  // The charge toward 7 beyond hero 0 along z, at a speed of 10..15 along the facing.
  void startCharge();
  // Signal 23 (right hand) or 69 (left hand); nothing when all five fly.
  void throwProjectile(bool rightHand);
  // The projectiles' flight for a frame, as the step runs it.
  void stepProjectiles(float timeStep);
  // Signal 100.
  void startBeam();
  int flyingCount() const;
  static bool effectRunning(uint32_t handle);

 protected:
  void onMotionSignal(int signal) override;

 private:
  void stepBeam(float timeStep);
  void startBackOff(float speed);
  // One state's rule; `ran` tells and records whether a run has moved the boss this frame.
  void thinkState(int m, float timeStep, bool& ran);
  // The time of a frame's advance that went past the end of the attack motion (state, motion) it
  // began at fromFrame; 0 when that motion plays on or is no attack.
  float overshootPast(int state, int32_t motion, float fromFrame, float played);
  void chooseAttack();
  void endCharge();
  void releaseGuardians();
  void stopBeam();
  void updateTrails();
  void drawBeam();
  // Whether the boss is within (2, 3) of the point.
  bool atPoint(const CVector& point);
};

extern SActorType gDogBossType;
constexpr int32_t kDogBossLatestVersion = 3;
extern const SCreatureClass kDogBossClass;
