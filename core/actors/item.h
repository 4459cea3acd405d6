// An item: an object a character carries in a carry hand. Carried, the carrier places it each
// frame; let go, it flies as a simple box for at most five seconds, passing through the one that
// dropped it, and stays where the box comes to rest. It can be drawn translucent, and a lit item
// glows with a slow pulse.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/physics/box.h"
#include "engine/model/modelinstance.h"

constexpr int32_t kItemLatestVersion = 1;
// Nothing in the data sets an item's weight; weapons hand their boxes the same.
constexpr float kItemDefaultWeight = 5.0f;
constexpr float kItemFlightTime = 5.0f;

class CItem : public COrvexActor {
 public:
  CItem();
  ~CItem() override;

  void process(float timeStep) override;
  int render() override;
  void setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation) override;
  int getPickupType(COrvexActor* toucher) override;
  void setCarrier(COrvexActor* carrier) override;
  void drop(const CVector* velocity) override;
  COrvexActor* getCarrier() override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // Whether the item leaves the hero's hand when the hero dies.
  bool getFlag() const { return canDrop != 0; }
  void setOpacity(float value);

  CModelInstance model;
  COrvexActor* carriedByActor = nullptr;
  COrvexActor* lastCarrier = nullptr;
  CBox box;
  float weight = kItemDefaultWeight;
  int32_t canDrop = 0;
  int32_t isLit = 0;
  float opacity = 1.0f;
  float flightTimer = 0;

 private:
  void setupBox();
};

// The ambient level of a lit item at a timer reading: a triangle wave from 0 to 1 and back over
// 2^20 ticks, lifting the ambient level by up to 0.8 around a dip of 0.3, within [0, 1].
float itemGlowLevel(uint32_t ticks, float ambient);

extern SActorType gItemType;
