// The crab: a small melee creature that guards a post or walks a patrol route, pinches the hero
// with its head claws (close, upward or lunging) and looks at its victim while it hunts.
#pragma once

#include <cstdint>

#include "core/creatures/creature.h"
#include "core/state/actortype.h"

class CCrab : public CCreature {
 public:
  enum : int { kHead20, kBoneCount = 10 };

  float initialHeading = 0;

  CCrab();
  int getPostureClass() override { return 2; }
  int getCollisionBoxes(CVector*) override { return 0; }

 protected:
  bool stepMotion(int state, float timeStep) override;
  void phaseWindows(int state) override;
  void updateGoal() override;
  void fallBackPoint() override;
  void onFrozenApproach() override { frozenBackToPatrol(); }
  void relaxedFacing() override;
  void chooseStrike() override;
  void locomote(int state, float timeStep) override;
  bool clawStrike(int state, int hand) override;
  void afterControl(float timeStep) override;
  void onMotionSignal(int signal) override;
  int flinchState() override { return 5; }
  void afterSetup() override;
};

extern SActorType gCrabType;
extern const SCreatureClass kCrabClass;
