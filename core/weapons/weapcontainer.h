// The weapon canister: a glass tube on a base with a powerup floating inside and two glowing tube
// effects bobbing in it. Shooting the glass breaks it (29 chunks, glass debris, two explosions) on
// the step after the killing hit; the powerup inside can be collected whenever a hero reaches it.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/weapons/powerup.h"
#include "engine/math/wavectrl.h"
#include "engine/model/modelinstance.h"

constexpr int32_t kWeapContainerLatestVersion = 2;
constexpr int kCanisterPieces = 29;
constexpr uint32_t kNoCanisterEffect = 0xFFFFFFFFu;

// Part indices of the canister model, looked up by name at every setup; -1 for a part the model
// lacks.
struct SCanisterParts {
  int32_t mainBroken = -1, mainIntact = -1, breakIntact = -1;
  int32_t mainCollision = -1, breakCollision = -1;  // in the model's part and collision index space
  int32_t pieces[kCanisterPieces] = {};
};
extern SCanisterParts gCanisterParts;

class CWeapContainer : public COrvexActor {
 public:
  enum EState : int32_t { kIntact = 0, kBreaking = 1, kBroken = 2 };
  static constexpr float kHitPoints = 15.0f;
  static constexpr float kPowerupRise = 6.5f;

  CWeapContainer();
  ~CWeapContainer() override;

  void process(float timeStep) override;
  void onSleep(int reason) override;
  int render() override;
  bool hitTest(CCollisionInfo* query) override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  CModelInstance model;
  int32_t state = kIntact;
  float hitPoints = 7.5f;
  int32_t powerupKind = kPowerupWeaponShotgun;
  CPowerup powerup;
  uint32_t glassDebris[2] = {};
  uint32_t tubeEffects[2] = {kNoCanisterEffect, kNoCanisterEffect};
  CVector tubePoints[2] = {};
  CWaveformControl wave;
  float bobTime = 0;

 private:
  void lookUpParts();
  void showPart(int32_t index, int shown);
  void bobTubes(float timeStep);
  void breakApart();
  void stopTubes();
};

extern SActorType gWeapContainerType;
