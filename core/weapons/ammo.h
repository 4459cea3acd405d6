// A placed ammunition pickup: a model naming the weapon class it is meant for, a count and an
// ammunition type. It only answers the pickup query; what the toucher does with it is the
// toucher's business.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"

constexpr int32_t kAmmoLatestVersion = 1;
constexpr int kAmmoClassNameSize = 64;

class CAmmo : public COrvexActor {
 public:
  CAmmo();
  ~CAmmo() override;

  void process(float timeStep) override;
  int render() override;
  int getPickupType(COrvexActor* toucher) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  CModelInstance model;
  char weaponClassName[kAmmoClassNameSize] = "CGun";
  int32_t ammoCount = 20;
  int32_t ammoType = 0;
};

extern SActorType gAmmoType;
