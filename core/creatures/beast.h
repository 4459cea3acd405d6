// The beast: the melee creature the creature scheme is told on. It runs the shared base as it
// stands, with its own values, its two claw strikes and its leap.
#pragma once

#include <cstdint>

#include "core/creatures/creature.h"
#include "core/state/actortype.h"

class CBeast : public CCreature {
 public:
  // The bone table, in lookup order.
  enum : int {
    kTail,
    kSpineHind,
    kHead1,
    kRightHindFinger,
    kLeftHindFinger,
    kRightMidLeg,
    kRightMidFoot,
    kLeftMidLeg,
    kLeftMidFoot,
    kBoneCount
  };

  CBeast();

 protected:
  bool clawStrike(int state, int hand) override;
};

extern SActorType gBeastType;
extern const SCreatureClass kBeastClass;
