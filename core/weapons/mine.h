// A placed land mine: it bobs in place, spinning and blinking red, and beeps at the top of a bob
// when a hero is near. A hero inside the trigger radius, or a shot that hits it while it is on
// screen, makes it leap 4 units and blow up there, every actor in the trigger radius taking the
// same flat damage. In boss mode the radius shrinks to 3 for good and the mine blows up in place.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"

constexpr int32_t kMineLatestVersion = 2;

class CMine : public COrvexActor {
 public:
  enum EState : int32_t { kArmed = 0, kTriggered = 1, kExploded = 2 };
  static constexpr float kTriggerRadius = 7.0f;
  static constexpr float kBossTriggerRadius = 3.0f;
  static constexpr float kLeapHeight = 4.0f;
  static constexpr float kPushLength = 10.0f;

  CMine();
  ~CMine() override;

  void process(float timeStep) override;
  int render() override;
  int renderThirdPass() override;
  bool hitTest(CCollisionInfo* query) override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  void trigger();
  void explode();

  CModelInstance model;
  int32_t state = kArmed;
  uint8_t lightOn = 0;
  uint8_t rising = 1;
  float strokeFraction = 0;
  CVector strokeStart{0, 0, 0};
  CVector strokeEnd{0, 0, 0};
  CVector leapPoint{0, 0, 0};
  CEulerAngles spin{0, 0, 0};  // radians per second
  float riseRate = 2.0f;       // stroke fraction per second while rising
  uint32_t soundHandle = 0;
  float damageStrength = 10.0f;
  float triggerRadius = kTriggerRadius;

 private:
  // Armed, at rest at the current position.
  void resetStroke();
};

// The blast's push: kPushLength along the level from the mine toward hero 0, zero without a hero
// or when the hero stands straight above or below.
CVector minePush(const CVector& mine, const CVector* hero);

extern SActorType gMineType;
