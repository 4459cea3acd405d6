// The crawler: a heavy clawed creature drawn at three quarters of its model's size that swipes
// and head-strikes at close range and, after a landed swipe, breathes fire at middle range.
#pragma once

#include <cstdint>

#include "core/creatures/creature.h"
#include "core/state/actortype.h"

class CCrawler : public CCreature {
 public:
  enum : int { kLeftClaw = 1, kHead2 = 8, kBoneCount = 9 };
  static constexpr float kDrawScale = 0.75f;

  float breathTickTimer = 0;
  uint8_t clawHitFlag = 0;
  uint32_t breathEffect = 0;
  SVertexBone mouthPoint{};

  CCrawler();
  int getPostureClass() override;

 protected:
  float baseTurnRate() override { return kPi * 0.5f; }
  void beforeFire(float timeStep) override;
  void lowerOwnTimers(float timeStep) override;
  bool stepMotion(int state, float timeStep) override;
  void phaseWindows(int state) override;
  void chooseDestination() override;
  void fallBackPoint() override { chooseEvadePoint(10.0f, 0.0f, true); }
  void relaxedFacing() override;
  void chooseStrike() override;
  void locomote(int state, float timeStep) override;
  bool clawStrike(int state, int hand) override;
  void die(SDamage* damage) override;
  void addRootMotion() override;
  void onMotionSignal(int) override {}
  void finishPose() override;
  int flinchState() override { return getPostureClass() == 2 ? 7 : 6; }
  void onModelReady() override;
  void afterSetup() override;
  void breathe();
  CVector mouthWorld() { return vertexBoneWorld(mouthPoint); }
};

extern SActorType gCrawlerType;
extern const SCreatureClass kCrawlerClass;
