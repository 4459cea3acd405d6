// The damage record's set-up, hit ids and damage type names, and the actor pointer check.
#include "core/state/damage.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <strings.h>

#include "core/state/mission.h"
#include "core/state/orvexactor.h"
#include "engine/base/fatal.h"

namespace {

// The last id handed out, so the first hit after start-up gets 1.
uint32_t gHitIdCounter = 0;

struct SDamageName {
  EDamageType type;
  const char* name;
};
// Both lookups walk this table. A kind that is absent, such as kClaw or kMine, has no name, and no
// text yields it.
const SDamageName kDamageNames[] = {
    {EDamageType::kGeneric, "generic"},         {EDamageType::kBullet, "bullet"},
    {EDamageType::kFire, "Fire"},               {EDamageType::kBlade, "Blade"},
    {EDamageType::kStake, "Stake"},             {EDamageType::kGas, "Gas"},
    {EDamageType::kElectrocute, "electrocute"}, {EDamageType::kExplode, "explode"},
    {EDamageType::kWater, "water"},             {EDamageType::kSunlight, "sunlight"},
};

}  // namespace

uint32_t nextDamageId() {
  // Unsigned overflow is well defined: after 4294967295 the increment gives 0, which becomes 1,
  // and the ids repeat from there.
  if (++gHitIdCounter == 0) gHitIdCounter = 1;
  return gHitIdCounter;
}

void setDamageIdCounter(uint32_t value) { gHitIdCounter = value; }

// The producer has to write amount itself before the record is read: it keeps whatever the memory
// held.
SDamage* SDamage::init() {
  damageType = EDamageType::kGeneric;
  // Every init takes a new id, so a record that is set up again counts as another hit.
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
  // The call goes to attacker, and source is not consulted. The 1 says only that the handler was
  // called.
  if (!victim || !attacker) return 0;
  attacker->onDamageDealt(victim, this);
  return 1;
}

// out is written on a match only, so a default set by the caller survives an unknown name.
bool damageTypeFromName(const char* name, EDamageType* out) {
  if (!name) return false;
  for (const SDamageName& d : kDamageNames)
    if (strcasecmp(d.name, name) == 0) return *out = d.type, true;
  return false;
}

const char* damageTypeName(EDamageType type) {
  for (const SDamageName& d : kDamageNames)
    if (d.type == type) return d.name;
  return nullptr;
}

// The checks go from the bare address to the actor's contents, and each relies on those before it,
// so a failed one returns at once.
void validateActorPointer(COrvexActor* actor, const char* file, int line) {
  // The error is the caller's.
  gFatalFile = file;
  gFatalLine = line;
  if (!actor) {
    fatalError("NULL actor pointer detected, %s line %d", file, line);
    return;
  }
  // An address in the first 4096 bytes is a small number, or null plus a member offset, rather
  // than an object.
  if (reinterpret_cast<uintptr_t>(actor) < 4096) {
    fatalError("Invalid actor pointer %p detected at %s, line %d", static_cast<void*>(actor), file, line);
    return;
  }
  // Only a listed actor is read: a freed one is never looked at.
  bool live = false;
  for (COrvexActor* a = gMissionState.actorList; a && !live; a = a->missionNext) live = a == actor;
  if (!live) {
    fatalError("Dangling/corrupt actor pointer detected at %s line %d:\nptr = %p\n(not a live actor)", file, line,
               static_cast<void*>(actor));
    return;
  }
  char shown[32];
  // The precision stops the read at 31 characters, so a name without a terminator is not overrun.
  snprintf(shown, sizeof shown, "%.31s", actor->name);
  if (actor->createStatus != CREATE_ACTIVE && actor->createStatus != CREATE_OUT_OF_WORLD) {
    fatalError("Dangling/corrupt actor pointer detected at %s line %d:\nptr = %p\nname = %s\ncreateStatus = %d", file,
               line, static_cast<void*>(actor), shown, actor->createStatus);
    return;
  }
  const CVector& p = actor->position;
  // NaN fails every ordered comparison, so the finite tests are needed beside the limit. The
  // squares are taken in double because 1e30 squared overflows a float.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
      std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z) > 99999.0) {
    fatalError("Dangling/corrupt actor pointer detected at %s line %d:\nptr = %p\nname = %s\npos = %g,%g,%g", file,
               line, static_cast<void*>(actor), shown, double(p.x), double(p.y), double(p.z));
    return;
  }
  if (!actor->matrix.isValid()) {
    fatalError("Dangling/corrupt actor pointer detected at %s line %d:\nptr = %p\nname = %s\n(invalid dirmat)", file,
               line, static_cast<void*>(actor), shown);
    return;
  }
  // Printable up to a terminator within the first 31 characters.
  bool terminated = false;
  for (int i = 0; i < 31; i++) {
    unsigned char c = uint8_t(actor->name[i]);
    if (c == 0) {
      terminated = true;
      break;
    }
    if (c < 32 || c > 126) break;
  }
  if (!terminated) {
    for (char& c : shown)
      if (c && (uint8_t(c) < 32 || uint8_t(c) > 126)) c = '?';
    fatalError("Dangling/corrupt actor pointer detected at %s line %d:\nptr = %p\nname = %s", file, line,
               static_cast<void*>(actor), shown);
  }
}
