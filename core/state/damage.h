// One hit, filled by its producer on the stack and delivered to the victim's onDamage; the hit
// ids, the damage type names and the debug check of an actor pointer. The collision answers of an
// actor's box, model or mesh are in core/physics/actorcollide.h.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class COrvexActor;

// What kind of harm a hit does. Saved games, mission properties and scripts store the numbers, so
// they never change; a value read from such text becomes a kind only through an explicit cast.
// Characters' kill also writes its death type here (kFall below, the rest come from scripts).
enum class EDamageType : int32_t {
  kFall = 2,  // the death type of a character that sank below the mission's lowest height
  kExplode = 3,
  kFallApart = 4,
  kShatter = 5,
  kChopped = 7,
  kWater = 12,
  kSunlight = 13,
  kGeneric = 100,
  kBullet = 101,
  kFire = 102,
  kBlade = 103,
  kStake = 104,
  kGas = 105,
  kElectrocute = 106,
  kClaw = 110,       // creature claws and bites, falling rocks, an alarm blown up
  kExplosion = 112,  // the blast of the weapons' explosions
  kSprinkler = 113,
  kMine = 114,
  kBlast = 117,
  kHarpoon = 121,
  kContact = 124,  // body contact, and the spray of a burst pipe
  kSonic = 125,    // stuns creatures; a stunned creature's own death
  kKmdc = 126,
  kIgnored = 127,  // written back by a receiver that ignored or absorbed the hit
};

// The stored number of a kind, and the kind of a stored number (files, properties, scripts).
constexpr int32_t damageTypeCode(EDamageType type) { return static_cast<int32_t>(type); }
constexpr EDamageType damageTypeFromCode(int32_t code) { return static_cast<EDamageType>(code); }

struct SDamage {
  EDamageType damageType;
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
// The type of a damage name (any case), false for none; the name of a type, null for an unnamed one.
bool damageTypeFromName(const char* name, EDamageType* out);
const char* damageTypeName(EDamageType type);

// Debug check behind a macro: fatal, with the caller's file and line, unless the pointer is a live
// actor of the mission with a sane location, matrix and name.
void validateActorPointer(COrvexActor* actor, const char* file, int line);
#define VALIDATE_ACTOR(actor) validateActorPointer((actor), __FILE__, __LINE__)
