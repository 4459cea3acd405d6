// A drone: a pickup that turns into a companion weapon. Placed in a mission it hovers and spins;
// when the hero comes within reach it joins the hero's drone slots, circles above the hero's head
// and flies out on its own to attack nearby creatures, then back. Three kinds: a laser beam, a
// lightning bolt and a plasma shot. When its attacks are used up it destroys itself.
#pragma once

#include <cstdint>

#include "core/actors/sfxring.h"
#include "core/state/actorref.h"
#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

class CCharacterBase;

constexpr int32_t kDroneLatestVersion = 1;

enum EDroneType : int32_t { kDroneLaser = 0, kDroneLightning = 1, kDronePlasma = 2 };
enum EDroneState : int32_t {
  kDroneWaiting = 0,
  kDroneOrbiting = 1,
  kDroneDying = 2,
  kDroneFlyingOut = 3,
  kDroneAttacking = 4,
  kDroneReturning = 5,
  kDroneGone = 6,
};

// What a kind of drone is, by "droneType".
struct SDroneKind {
  const char* displayName;
  float rank;  // the lowest-ranked drone gives way to a better one
  int32_t attacks;
  int32_t attacksAfterRefill;
  float damage;
  float attackInterval;
  float firstCooldown;
  const char* hitEffect;
  const char* soundPrefix;
};
// Null for a type outside the three kinds.
const SDroneKind* droneKind(int32_t type);

// What all drones share: one ring for their weapon sounds, the beam textures and the glow
// materials (bound again by each drone's setup). Written by CDrone; main thread only.
struct SDroneShared {
  SSfxRing<5> soundRing;
  STextureRef laserBeamTexture{13, 0, "laserbeam.tif"};
  STextureRef lightningTexture{13, 0, "lightning.tif"};
  CMaterial glowMaterials[4];
};
extern SDroneShared gDroneShared;

class CDrone : public COrvexActor {
 public:
  static constexpr float kPickupDistance = 6.0f;
  static constexpr float kSearchRange = 25.0f;
  static constexpr float kMinTargetDistanceSquared = 30.0f;
  static constexpr float kFlightSpeed = 35.0f;
  static constexpr int kMaxGlowParts = 256;

  CDrone();
  ~CDrone() override;

  void process(float timeStep) override;
  void onSleep(int reason) override;
  int render() override;
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  void die();
  // Leaves the hero's slots for good: its effects and sounds end with it.
  void retire();
  void findTarget(float timeStep);
  bool canSeeTarget(CCharacterBase* character);
  bool readyToFire();
  // One hit of the drone's damage on its target, pushing it along the aim.
  void deliverHit();
  // 0 start, 1 loop, 2 stop the loop, 3 load.
  void playWeaponSound(int index);

  // The target, null when none (or once it has left the world).
  CCharacterBase* getTarget();
  void setTarget(CCharacterBase* character);

  CModelInstance model;
  int32_t kind = kDroneLaser;
  int32_t state = kDroneWaiting;
  float rank = 0;
  CVector spinRates{0, 0, 0};
  CVector velocity{0, 0, 0};
  float orbitPhase = 0;
  CVector orbitCentre{0, 0, 0};
  float glowTimer = 0;
  uint32_t destructionEffect = uint32_t(-1);
  uint32_t hitEffect = uint32_t(-1);
  int32_t attacksLeft = 0;
  int32_t attacksAfterRefill = 0;
  float searchRange = 0;
  float damageAmount = 0;
  int32_t damageCode = 11;
  EDamageType damageType = EDamageType::kGeneric;
  float damageExtra = 0;
  float cooldown = 0;
  float attackInterval = 0;
  float beamTimer = 0;
  float retargetTimer = 0;
  float plasmaHitTimer = 0;
  uint8_t attackFlag = 0;
  uint8_t aimed = 0;  // the attack offset holds the attack point of the target found
  CVector attackOffset{0, 0, 0};
  CVector savedAttackOffset{0, 0, 0};
  CVector beamEnd{0, 0, 0};
  CVector returnPoint{0, 0, 0};
  CActorRef target;
  uint32_t ambientSound = 0, startSound = 0, loopSound = 0;

 private:
  void pickUp();
  // One step of the flight toward a point; a step that would pass it ends on it.
  void flyToward(const CVector& point, float timeStep);
  void startAttack();
  void stepAttack(float timeStep);
  void stepOrbit(float timeStep);
  void stepAmbientSound();
  void drawBeam();
  void drawModel();
};

extern SActorType gDroneType;
