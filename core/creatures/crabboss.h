// The crab queen: a boss that never walks. She stands where the mission puts her, turns toward her
// victim and fights with five limb strikes, a lobbed acid spit that leaves a burning puddle and
// heavy impacts that shake the camera. Only her weak point can be hurt; every 75 hit points lost
// she staggers, and two dark red ribbons trail her striking limbs.
#pragma once

#include <cstdint>

#include "core/characters/motionblur.h"
#include "core/creatures/bossdamage.h"
#include "core/creatures/creature.h"
#include "core/state/actortype.h"

// The queen's own sounds play without a position; tests replace these.
struct SCrabBossSounds {
  uint32_t (*play)(COrvexActor* actor, const char* reference);
  void (*stop)(uint32_t handle);
  bool (*isPlaying)(uint32_t handle);
};
extern SCrabBossSounds gCrabBossSounds;
void resetCrabBossSounds();

class CCrabBoss : public CCreature {
 public:
  // The bone table, in lookup order.
  enum : int {
    kRightForeHand,
    kLeftForeHand,
    kRightMidHand,
    kLeftMidHand,
    kRightHindFinger,
    kLeftHindFinger,
    kHead2,
    kSpineHind,
    kRightMidForearm,
    kLeftMidForearm,
    kRightHindHand,
    kLeftHindHand,
    kRightForeLower,
    kLeftForeLower,
    kBoneCount
  };
  // Motion states the code relies on (the clips are model data).
  enum : int {
    kStateIdle = 0,
    kStateHindLeft = 1,
    kStateHindRight = 2,
    kStateMidLeft = 3,
    kStateMidRight = 4,
    kStateFore = 5,
    kStateStagger = 6,
    kStateStaggerEnd = 9,
    kStateRest = 11,
    kStateDying = 13,
    kStateDead = 14,
    kStateSpit = 15,
  };
  // The strike primitive of the puddle (the other strikes go by motion state).
  static constexpr int kPuddleStrike = -1;
  static constexpr int kLimbPointCount = 12;
  static constexpr uint32_t kTrailColour = 0x5D1E1F;
  static constexpr float kTrailFade = 500.0f;
  static constexpr float kWeakPointLift = 8.0f;   // along the model's third axis
  static constexpr float kWeakPointReach = 3.0f;  // on any one axis
  static constexpr float kStaggerTime = 2.5f;
  static constexpr float kStageBand = 75.0f;

  float staggerTimer = 0;
  float spitSweepTimer = 0;
  float landingTimer = 0;
  float puddleTimer = 0;
  float flashTimer = 0;
  float deathSoundTimer = 0;
  CVector weakPoint{0, 0, 0};  // model space
  int32_t damageStage = 0;
  uint8_t deathSoundPending = 0;
  uint32_t spitEffect = 0;
  uint32_t splashEffect = 0;
  CVector landingPoint{0, 0, 0};
  CVector landingNormal{0, 0, 0};
  uint8_t landingPending = 0;
  uint8_t puddleActive = 0;
  uint32_t impactSound = 0;  // the last claw-impact, death-impact or sizzle sound
  uint32_t hitSound = 0;     // the last hit-impact sound
  SVertexBone spitMouthPoint{};
  CMotionBlurStrip limbTrailA;
  CMotionBlurStrip limbTrailB;

  // Class-wide: the limbs' trail points (the flash material and attack sounds are gBosses.crab).
  static SVertexBone limbEdgePoints[kLimbPointCount];

  CCrabBoss();
  void process(float timeStep) override;
  int render() override;
  int renderSecondPass() override;
  bool hitTest(CCollisionInfo* query) override;
  void onDamage(SDamage* damage) override;
  void respawn(const CVector& newPosition, const CEulerAngles& newOrientation) override;
  void exchangeProperties() override;
  int getLifeState() const override;
  int getPostureClass() override { return 2; }
  int getCollisionBoxes(CVector*) override { return 0; }
  uint32_t playSoundSetSound(int kind) override;

  // The band of 75 hit points the remaining hit points fall in (above 675: unchanged).
  static int32_t stageOf(float hitPoints, int32_t stage);
  // Whether a hit at this point of her own frame is within reach of the weak point.
  bool onWeakPoint(const CVector& localPoint) const;
  bool spitLive() const;

 protected:
  bool stepMotion(int state, float timeStep) override;
  void phaseWindows(int state) override;
  void updateGoal() override;
  void chooseAttack();
  void chooseMotion(int state);
  void runAi(int state, float timeStep) override;
  void followMotion(int state, float, bool) override { chooseMotion(state); }
  bool strike(int state);
  void launchSpit();
  void advanceWithImpacts(float time);
  void updateTrails(float timeStep);
  void startDying();
  void onModelReady() override;
  void beforeCharacterSetup() override;
  void afterSetup() override;

 private:
  void landSpit();
  void updateWeakPoint();
  void shakeCameras(float reach, float strength);
  uint32_t playOwn(const char* reference);
  void stopOwn(uint32_t handle);
  bool ownPlaying(uint32_t handle) const;
};

extern SActorType gCrabBossType;
constexpr int32_t kCrabBossLatestVersion = 2;
extern const SCreatureClass kCrabBossClass;
