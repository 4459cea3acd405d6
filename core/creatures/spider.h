// The spider: a melee creature that closes in and either bites or slashes with its fore claws,
// chosen at random, then falls back before its next attack. Its strikes test hero 0 alone.
#pragma once

#include <cstdint>

#include "core/creatures/creature.h"
#include "core/state/actortype.h"

class CSpider : public CCreature {
 public:
  enum : int { kRightForeHand = 6, kLeftForeHand = 7, kHead3 = 9, kBoneCount = 10 };

  SVertexBone bitePoint{};

  CSpider();
  int getPostureClass() override { return 2; }
  int getCollisionBoxes(CVector*) override { return 0; }

 protected:
  bool stepMotion(int state, float timeStep) override;
  void phaseWindows(int state) override;
  void chooseDestination() override;
  void fallBackPoint() override { chooseEvadePoint(10.0f, 0.1f, true); }
  void onFrozenApproach() override { frozenBackToPatrol(); }
  void chooseStrike() override;
  void locomote(int state, float timeStep) override;
  bool clawStrike(int state, int hand) override;
  int flinchState() override { return 5; }
  void onModelReady() override;
};

extern SActorType gSpiderType;
extern const SCreatureClass kSpiderClass;
