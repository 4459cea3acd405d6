// The piranha boss: it holds its ground, turns toward its victim and at random intervals either
// breathes a fire worm from its mouth or leaps; both attacks throw a burning spiked ball at the
// victim, and the leap draws glowing ribbons behind three legs. Its armour turns every hit into a
// spark except inside the window its own motions open and close. Up to two other piranha bosses
// nearby are its companions: while they live it attacks less often and throws more slowly. The
// worm, the ball, the companions, the ribbons and the drawing live in piranhabossattack.cpp.
#pragma once

#include <cstdint>

#include "core/characters/motionblur.h"
#include "core/creatures/bossdamage.h"
#include "core/creatures/creature.h"
#include "core/state/actorref.h"
#include "core/state/actortype.h"
#include "engine/model/modelinstance.h"

class CPiranhaBoss : public CCreature {
 public:
  enum EBone : int {
    kLeftMidHand = 0,  // looked up only to see that it exists
    kLeftForeToe1Upper,  // the same
    kSpineMid,
    kLeftForeLower,
    kLeftForeFoot,
    kLeftForeToe2Upper,
    kRightHindLower,
    kRightHindFoot,
    kRightHindToe1Upper,
    kRightHindToe1Lower,
    kLeftHindLower,
    kLeftHindFoot,
    kLeftHindToe1Upper,
    kLeftHindToe1Lower,
    kBoneCount
  };
  // Motion states of the model.
  enum EMotion : int {
    kStand = 0,
    kIdle = 1,
    kLeap = 3,
    kFire = 4,
    kFireHeld = 5,
    kFireEnd = 6,
    kDying = 7,
    kDeadPose = 8,
  };
  // Motion signals.
  enum : int { kThrowSignal = 700, kOpenSignal = 900, kCloseSignal = 950 };
  static constexpr int kStripCount = 3;
  static constexpr int kCompanionCount = 2;
  // The strike code of the ball's sphere.
  static constexpr int kBallStrike = 99;
  static constexpr uint32_t kStripColour = 0xDF6B21;
  static constexpr float kStripFade = 500.0f;

  float flashTimer = 0;
  uint8_t vulnerable = 0;
  float fireTimer = 0;
  float wormDelay = 0;
  uint8_t wormStarted = 0;
  uint32_t wormEffect = 0;
  CVector aimPoint{0, 0, 0};

  CModelInstance ballModel;
  uint8_t ballAlive = 0;
  CVector ballPosition{0, 0, 0};
  CVector ballVelocity{0, 0, 0};  // units a second; no gravity
  CEulerAngles ballOrientation{0, 0, 0};
  float ballLife = 0;
  uint32_t ballEffect = 0;
  uint32_t ballSound = 0;

  // Not owned: a companion deleted meanwhile reads empty and is sought again.
  CActorRef companions[kCompanionCount];
  float companionScale = 1.0f;
  SBossAttackSounds attackSounds;
  uint32_t ambientSound = 0;
  CMotionBlurStrip blurStrips[kStripCount];

  // The mouth, the ball's launch base, and the tip and base of each ribbon.
  SVertexBone wormPoint{};
  SVertexBone ballLaunchPoint{};
  SVertexBone stripPoints[2 * kStripCount] = {};

  CPiranhaBoss();
  void process(float timeStep) override;
  int render() override;
  int renderSecondPass() override;
  int renderThirdPass() override;
  void onDamage(SDamage* damage) override;
  int getLifeState() const override;
  int getPostureClass() override { return CCharacter::getPostureClass(); }
  uint32_t playSoundSetSound(int kind) override;

  // The AI's steps.
  void approachVictim() override;
  // Motions 3, 4 and 5: the fire worm once its delay is out; the held fire ends with its timer.
  void attackStep(int state);
  // Signal 700: the ball leaves for the victim.
  void fireBall(int state);
  void updateBall(float timeStep);
  // Only the ball's code does anything: its sphere against the hero along the path it flew this
  // frame, from `from` to where it is; true when it hurt him.
  bool strike(int code, const CVector& from);
  void findCompanions();
  // The scale by the companions' deaths once both are known; 1.0 (and a new search) until then.
  void updateCompanions();
  void updateStrips(float timeStep);

  static bool effectLive(uint32_t handle);

 protected:
  void onModelReady() override;
  void beforeCharacterSetup() override;
  void afterSetup() override;
  void onMotionSignal(int signal) override;

 private:
  // The request in the controls turned into the motion to play: fire, leap or idle.
  int requestedAttackState(bool take);
  void runAi(int state, float timeStep) override;
  void followMotion(int state, float timeStep, bool led) override;
};

extern SActorType gPiranhaBossType;
constexpr int32_t kPiranhaBossLatestVersion = 1;
extern const SCreatureClass kPiranhaBossClass;
