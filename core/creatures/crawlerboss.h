// The crawler boss: holds its ground in an arena at twice its model's size, turns in place,
// throws glowing chunks of rubble at its victim and, every few seconds, turns to the next of four
// corners fixed at setup and stomps so that three rocks fall from points the mission places above
// the arena. Trails behind its hind feet while stomping and behind its fore arm while throwing; a
// white flash on every hit; full damage only near its hind hip.
#pragma once

#include <cstdint>

#include "core/characters/motionblur.h"
#include "core/creatures/bossdamage.h"
#include "core/creatures/creature.h"
#include "core/state/actortype.h"
#include "engine/model/modelinstance.h"

// One of the three rocks a stomp brings down.
struct SRock {
  CVector position{0, 0, 0};
  CEulerAngles rotation{0, 0, 0};
  CVector velocity{0, 0, 0};
  float fallTimer = 0;
  CVector startPos{0, 0, 0};  // where the mission places it; the origin when it never did
  CEulerAngles spinRate{0, 0, 0};  // radians a second, turned four times as fast
  uint8_t falling = 0;
  CModelInstance model;
};

class CCrawlerBoss : public CCreature {
 public:
  enum : int {
    kRightHand = 0,  // "R_Arm_Fore_Hand_Finger1_Upper": the chunk's hand
    kLeftHand,
    kRightHindFoot,
    kLeftHindFoot,
    kHipHind,
    kRightForearm,
    kRightLower,
    kBoneCount
  };
  // The request pairs of the throw and the rockfall, past the shared ones.
  enum : int { kThrowRequest = kClawRequest + 1, kRockfallRequest = kClawRequest + 2 };
  enum : int { kRockCount = 3, kCornerCount = 4, kTrailPointCount = 6 };
  static constexpr float kDrawScale = 2.0f;

  float flashTimer = 0;
  float rockTimer = 0;
  uint8_t rocksArmed = 0;
  // A throw was drawn since the rocks were armed: the next attack waits for the corner.
  uint8_t thrownWhileArmed = 0;
  CVector rockCorners[kCornerCount] = {};
  int32_t cornerIndex = 0;
  CVector weakPoint{0, 0, 0};  // the hind hip in the model's frame, this frame's pose
  CMotionBlurStrip footTrailA, footTrailB, armTrail;
  SVertexBone trailEdgePoints[kTrailPointCount] = {};
  uint32_t ambientSound = 0;
  uint32_t hurtSound = 0;

  // The chunk.
  CModelInstance chunkModel;
  uint32_t chargeEffect = 0;
  uint32_t chunkEffect = 0;
  uint32_t chunkSound = 0;
  float chargeDelay = 0;
  float throwDelay = 0;
  uint8_t chunkInHand = 0;
  uint8_t chunkFlying = 0;
  CVector chunkPosition{0, 0, 0};
  CEulerAngles chunkSpin{0, 0, 0};
  CVector chunkVelocity{0, 0, 0};
  float chunkTime = 0;

  // The rocks.
  SRock rockList[kRockCount];
  uint32_t rockSound = 0;

  CCrawlerBoss();
  void process(float timeStep) override;
  int render() override;
  int renderSecondPass() override;
  int renderThirdPass() override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  int getLifeState() const override;
  int getPostureClass() override { return 2; }
  uint32_t playSoundSetSound(int kind) override;
  // 5 while hero 0 stands within 5 of the boss's height, 25 otherwise.
  float getAttackRange() override;

  // The chunk and the rocks (crawlerbossrocks.cpp).
  void startThrow();
  void chargeThrow();
  void throwChunk();
  void updateChunk(float timeStep);
  void placeRocks();
  void releaseRocks();
  void updateRocks(float timeStep);
  // The chunk's speed factor from the share of hit points left.
  static float chunkSpeedFactor(float hitPoints, float maxHitPoints);
  // The stomp of state 3: a sphere of 5 at the left hind foot against hero 0.
  bool strike();

  // The world point of the throwing hand.
  CVector handPosition() { return boneWorldPosition(bones[kRightHand]); }

 protected:
  bool stepMotion(int state, float timeStep) override;
  void phaseWindows(int state) override;
  void chooseAttack();
  void chooseMotion();
  // The motion step is the whole of its AI.
  void runAi(int state, float timeStep) override { stepMotion(state, timeStep); }
  void followMotion(int, float, bool) override { chooseMotion(); }
  void onMotionSignal(int signal) override;
  void finishPose() override;
  void onModelReady() override;
  void beforeCharacterSetup() override;
  void afterSetup() override;
  void updateTrails(float timeStep);
  void trailSegment(CMotionBlurStrip* strip, int outer, int inner);
  void shakeCameras();
  // Keeps the charge glow (and the chunk while in hand) at the throwing hand.
  void keepChargeAtHand();
  void startChargeEffect();
  // A sphere tested against hero 0 alone (walls do not shield him); on contact the hit goes to
  // his damage handler with the current swing id. True when it touched him.
  bool hitHero(const CVector& centre, float sphereRadius, EDamageType damageType, float amount);
  // A thrown or falling piece against hero 0 along the path it flew this frame, from `from` to `to`.
  bool hitHeroAlong(const CVector& from, const CVector& to, float sphereRadius, EDamageType damageType, float amount);
};

extern SActorType gCrawlerBossType;
constexpr int32_t kCrawlerBossLatestVersion = 2;
extern const SCreatureClass kCrawlerBossClass;
