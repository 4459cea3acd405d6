// One hit, filled by its producer on the stack and delivered to the victim's onDamage; the hit
// ids, the damage type names and the debug check of an actor pointer. The collision answers of an
// actor's box, model or mesh are in core/physics/actorcollide.h.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class COrvexActor;

enum : int32_t {
  kDamageExplode = 3,
  kDamageWater = 12,
  kDamageSunlight = 13,
  kDamageGeneric = 100,
  kDamageBullet = 101,
  kDamageFire = 102,
  kDamageBlade = 103,
  kDamageStake = 104,
  kDamageGas = 105,
  kDamageElectrocute = 106,
  kDamageExplosion = 112,  // the blast of the weapons' explosions
  kDamageBlast = 117,
  kDamageIgnored = 127,  // written back by a receiver that ignored or absorbed the hit
};

struct SDamage {
  int32_t damageType;
  uint32_t hitId;
  float amount;
  int32_t subType;      // the weapon's ammunition code
  CVector hitPosition;  // where the shot or query started
  COrvexActor* source;
  COrvexActor* attacker;
  CVector hitPointLocal;  // the point of impact in the victim's frame (in the world for breakers)
  int32_t auxIndex;       // the part of the victim that the hit found, -1 for none
  float pushScale;        // the producer's factor; characters shed this many gore pieces a damage point
  CVector push;
  float pushForce;
  CVector vectorA;
  CVector vectorB;
  float hitFactor;
  int32_t groundType;  // the ground type of the surface hit
  int32_t spareWord;
  float dealtAmount;  // what the receiver's handler applied; 0 after init
  uint8_t flagA;      // handled: set by a receiver that took the hit, so a penetrating shot stops there
  uint8_t flagB;

  // Every field but amount to its initial value, with a new hit id.
  SDamage* init();
  // Tells the attacker what it hit; its answer, 0 without a victim or an attacker.
  int notifySource(COrvexActor* victim);
};

// A new hit id: never 0.
uint32_t nextDamageId();
// The counter the next id follows (tests).
void setDamageIdCounter(uint32_t value);
// The type of a damage name (any case), -1 for none; the name of a type, null for an unnamed one.
int32_t damageTypeFromName(const char* name);
const char* damageTypeName(int32_t type);

// Debug check behind a macro: fatal, with the caller's file and line, unless the pointer is a live
// actor of the mission with a sane location, matrix and name.
void validateActorPointer(COrvexActor* actor, const char* file, int line);
#define VALIDATE_ACTOR(actor) validateActorPointer((actor), __FILE__, __LINE__)
