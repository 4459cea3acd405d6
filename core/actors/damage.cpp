#include "core/actors/damage.h"

namespace {

uint32_t gNextHitId = 0;

}  // namespace

SDamage* SDamage::init() {
  damageType = 100;
  hitId = ++gNextHitId;
  subType = 0;
  hitPosition = CVector(0, 0, 0);
  source = attacker = nullptr;
  hitPointLocal = CVector(0, 0, 0);
  auxIndex = -1;
  pushScale = 0.0f;
  push = CVector(0, 0, 0);
  pushForce = 20.0f;
  vectorA = vectorB = CVector(0, 0, 0);
  words[0] = words[1] = words[2] = words[3] = 0;
  flagA = flagB = 0;
  return this;
}
