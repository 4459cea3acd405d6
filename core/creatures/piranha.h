// The piranha: a small, weak walker that moves only by its motions' root displacement, runs up to
// its victim, bites with a lunge and then jumps away along the world x axis before it comes back.
// A door in its way sends it home to where it was respawned; burning, it keeps itself alight and
// hands its victim to its allies.
#pragma once

#include <cstdint>

#include "core/creatures/creature.h"
#include "core/state/actortype.h"

// The chomp's request pair (the piranha's own code never sets it).
constexpr int kChompRequest = kClawRequest + 1;

class CPiranha : public CCreature {
 public:
  enum : int { kHipMid, kHead3, kHead2, kBoneCount = 7 };
  enum : int { kStateBite = 2, kStateChomp = 3, kStateHurt = 4, kStateWrithe = 5 };

  uint8_t evadeAfterAttack = 0;
  float writheTimer = 0;
  // Where a respawn put it; a piranha placed by its mission, never respawned, takes its setup position.
  CVector homePosition{kNoPoint, kNoPoint, kNoPoint};
  SVertexBone mouthPoint{};

  CPiranha();
  bool setup(char* errorText, CStrList* messages) override;
  void respawn(const CVector& newPosition, const CEulerAngles& newOrientation) override;
  void onDamage(SDamage* damage) override;
  int getPostureClass() override { return 2; }
  int getCollisionBoxes(CVector*) override { return 0; }

 protected:
  float baseTurnRate() override { return 2 * kPi; }
  void lowerOwnTimers(float timeStep) override;
  bool stepMotion(int state, float timeStep) override;
  void phaseWindows(int state) override;
  void updateGoal() override;
  void chooseDestination() override;
  void approachVictim() override;
  void onFrozenApproach() override { relaxFromTheHunt(); }
  void chooseStrike() override;
  void locomote(int state, float timeStep) override;
  void afterControl(float timeStep) override;
  void onMotionSignal(int) override {}
  void onModelReady() override;
  // The bite sphere at the mouth; true when it hurt the hero.
  bool strike(int state);
  void chooseEvadePoint();
};

extern SActorType gPiranhaType;
extern const SCreatureClass kPiranhaClass;
