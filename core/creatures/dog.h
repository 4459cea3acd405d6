// The dog: a low four-legged creature that bites at close range, leaps at a hero standing above
// it and spits a glowing shot at middle range.
#pragma once

#include <cstdint>

#include "core/creatures/creature.h"
#include "core/state/actortype.h"
#include "engine/model/modelinstance.h"

class CDog : public CCreature {
 public:
  enum : int { kThoraxMid = 3, kHead6 = 9, kBoneCount = 10 };

  CModelInstance shotModel;
  uint8_t shotAlive = 0;
  CVector shotPosition{0, 0, 0};
  CVector shotVelocity{0, 0, 0};
  float shotLife = 0;
  uint32_t shotEffect = 0;
  float shotCooldown = 0;
  float leapCooldown = 0;
  CVector leapVelocity{0, 0, 0};
  CVector aimPoint{0, 0, 0};
  SVertexBone muzzlePoint{};

  CDog();
  int getPostureClass() override { return currentState() == 5 ? 3 : 2; }
  int getCollisionBoxes(CVector*) override { return 0; }
  int render() override;
  int renderThirdPass() override;
  void respawn(const CVector& newPosition, const CEulerAngles& newOrientation) override;

 protected:
  float baseTurnRate() override { return 2 * kPi; }
  void beforeFire(float timeStep) override;
  void lowerOwnTimers(float timeStep) override;
  bool stepMotion(int state, float timeStep) override;
  void phaseWindows(int state) override;
  void chooseDestination() override;
  void fallBackPoint() override { chooseEvadePoint(10.0f, 0.0f, !onFire); }
  void onFrozenApproach() override { frozenBackToPatrol(); }
  void chooseStrike() override;
  void locomote(int state, float timeStep) override;
  bool clawStrike(int state, int hand) override;
  void afterControl(float timeStep) override;
  void onMotionSignal(int signal) override;
  int flinchState() override { return 6; }
  void onModelReady() override;
  void beforeCharacterSetup() override;
  void afterSetup() override;
  void onCorpseRegistered() override { endShot(); }
  void fireShot();
  void leapStep(float timeStep);
  // The strike sphere; shot: the flying shot's along the path it flew this frame, from `shotFrom`
  // to where it is (the state is ignored).
  bool strike(int state, bool shot, const CVector& shotFrom);
  bool strike(int state, bool shot) { return strike(state, shot, shotPosition); }
  void clearShot();
  // The shot stops flying with no flight time left, so a new one may be chosen.
  void endShot();
};

extern SActorType gDogType;
extern const SCreatureClass kDogClass;
