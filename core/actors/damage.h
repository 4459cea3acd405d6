// One hit, filled by its producer on the stack and delivered to the victim's onDamage.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class COrvexActor;

struct SDamage {
  int32_t damageType;
  uint32_t hitId;
  float amount;
  int32_t subType;  // the ground type of the surface hit, for the damage of collision queries
  CVector hitPosition;
  COrvexActor* source;
  COrvexActor* attacker;
  CVector hitPointLocal;  // the point of impact in the victim's frame (in the world for breakers)
  int32_t auxIndex;       // the part of the victim that the hit found
  float pushScale;
  CVector push;
  float pushForce;
  CVector vectorA;
  CVector vectorB;
  int32_t words[4];
  uint8_t flagA;
  uint8_t flagB;

  // Every field but amount to its initial value, with a new hit id.
  SDamage* init();
};
