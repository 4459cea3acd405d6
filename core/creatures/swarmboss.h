// The swarm boss: a large four-armed creature with a long tail, drawn at one and a half times its
// model's size, that never walks and never turns. It waits between attacks (less the more it is
// hurt), then swipes with the arms on the hero's side, sweeps with its tail or fires a fan of five
// glowing shots from the tail's tip. Only its attacks leave it open to harm, and only the hero's
// hits count. Pale violet ribbons follow its claws while it swipes; it flashes white when hit and
// shakes the cameras with its steps and roars.
#pragma once

#include <cstdint>

#include "core/characters/motionblur.h"
#include "core/creatures/bossdamage.h"
#include "core/creatures/creature.h"
#include "core/state/actortype.h"

constexpr uint32_t kNoSwarmBossEffect = 0xFFFFFFFFu;

// One shot of the volley; the five slots are reused by every volley.
struct SSwarmBossProjectile {
  uint32_t effect = kNoSwarmBossEffect;  // the running "swarmTickle.fx"
  CVector position{0, 0, 0};
  CVector velocity{0, 0, 0};      // units a second
  CVector acceleration{0, 0, 0};  // units a second squared
  float life = 0;                 // flight time left; below 0 ends the flight
  uint8_t active = 0;

  // Flies from the position, ending where its path first meets the level, else after 1.5 s. An
  // effect still running from the slot's last flight is stopped first.
  void launch(const CVector& from, const CVector& newVelocity, const CVector& newAcceleration);
};

class CSwarmBoss : public CCreature {
 public:
  enum EBone : int {
    kLeftHindToe = 0,
    kRightHindToe,
    kLeftForeHand,
    kLeftForeHand01,
    kRightForeHand,
    kRightForeHand01,
    kRightForeLower,
    kRightForeLower01,
    kLeftForeLower,
    kLeftForeLower01,
    kThoraxFore,
    kSpineFore,
    kTail3,
    kBoneCount
  };
  // The attack in progress.
  enum EAttack : int32_t {
    kChoosing = 0,
    kTailStrike = 2,
    kVolley = 3,
    kSwipeAll = 4,
    kSwipeLeft = 5,
    kSwipeRight = 7,
    kDead = 8,
  };
  // Motion states of the model.
  enum EMotion : int {
    kStand = 0,
    kSwipeAllMotion = 3,
    kTailMotion = 5,
    kVolleyMotion = 6,
    kSwipeRightMotion = 7,
    kSwipeLeftMotion = 8,
    kClawMotion = 9,
    kDying = 10,
    kDeadPose = 11,
  };
  // The claw tips 0..3 (right, right, left, left) and the tail's tip.
  enum : int { kTailTip = 4, kTipCount = 5, kTrailCount = 4 };
  static constexpr int kProjectileCount = 5;
  static constexpr float kDrawScale = 1.5f;

  float flashTimer = 0;
  int32_t attackState = kChoosing;
  uint8_t strikeLanded = 0;
  SSwarmBossProjectile projectiles[kProjectileCount];
  CMotionBlurStrip clawTrails[kTrailCount];

  CSwarmBoss();
  void process(float timeStep) override;
  int render() override;
  int renderSecondPass() override;
  void onDamage(SDamage* damage) override;
  bool setup(char* errorText, CStrList* messages) override;
  int getLifeState() const override;
  uint32_t playSoundSetSound(int kind) override;

  // The attack machine, one frame with the motion state m.
  void stepAttack(int m, float timeStep);
  // The pissed-off rule: lowers the "Attack timer" by the frame time; when it has run out, draws
  // the next wait (2.5..3.0 s times the hit points' fraction, clamped to 0.25..1) and answers true.
  // While hero 0 is down it taunts instead and answers false.
  bool isReadyToAttack();
  // The claws' or the tail's strike of motion m against hero 0, once per attack.
  bool strike(int m);
  void launchVolley();
  // The volley's flight for a frame, as the step runs it.
  void stepProjectiles(float timeStep);
  // The next wait at full health times clamp(hit points fraction, 0.25, 1).
  float pissedOffScale() const;
  // Where a claw tip (0..3) or the tail tip (4) stands in the world now.
  CVector tipWorld(int tip);

 protected:
  void onMotionSignal(int signal) override;

 private:
  void chooseAttack();
  void extendTrail(int trail);
  void shakeCameras(float reach, float strength);
  void scaleRoot();
};

extern SActorType gSwarmBossType;
constexpr int32_t kSwarmBossLatestVersion = 1;
extern const SCreatureClass kSwarmBossClass;
