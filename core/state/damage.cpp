// The damage record's set-up, hit ids and damage type names.
#include "core/state/damage.h"

#include <strings.h>

#include "core/state/orvexactor.h"

namespace {

uint32_t gHitIdCounter = 0;

struct SDamageName {
  int32_t type;
  const char* name;
};
const SDamageName kDamageNames[] = {
    {kDamageGeneric, "generic"}, {kDamageBullet, "bullet"}, {kDamageFire, "Fire"},
    {kDamageBlade, "Blade"},     {kDamageStake, "Stake"},   {kDamageGas, "Gas"},
    {kDamageElectrocute, "electrocute"}, {kDamageExplode, "explode"}, {kDamageWater, "water"},
    {kDamageSunlight, "sunlight"},
};

}  // namespace

uint32_t nextDamageId() {
  if (++gHitIdCounter == 0) gHitIdCounter = 1;
  return gHitIdCounter;
}

void setDamageIdCounter(uint32_t value) { gHitIdCounter = value; }

SDamage* SDamage::init() {
  damageType = kDamageGeneric;
  hitId = nextDamageId();
  subType = 0;
  hitPosition = CVector(0, 0, 0);
  source = attacker = nullptr;
  hitPointLocal = CVector(0, 0, 0);
  auxIndex = -1;
  pushScale = 0.0f;
  push = CVector(0, 0, 0);
  pushForce = 20.0f;
  vectorA = vectorB = CVector(0, 0, 0);
  hitFactor = 0.0f;
  groundType = 0;
  spareWord = 0;
  dealtAmount = 0;
  flagA = flagB = 0;
  return this;
}

int SDamage::notifySource(COrvexActor* victim) {
  if (!victim || !attacker) return 0;
  attacker->onDamageDealt(victim, this);
  return 1;
}

int32_t damageTypeFromName(const char* name) {
  if (!name) return -1;
  for (const SDamageName& d : kDamageNames)
    if (strcasecmp(d.name, name) == 0) return d.type;
  return -1;
}

const char* damageTypeName(int32_t type) {
  for (const SDamageName& d : kDamageNames)
    if (d.type == type) return d.name;
  return nullptr;
}
