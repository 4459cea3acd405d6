// The bat: a harmless flyer for atmosphere. It circles above the hero at a height of its own on a
// leash around its home point, calls now and then, and falls when it is shot. No goals, no victim,
// no attack: a small state machine over the character's drawing, damage and properties.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/characters/character.h"

class CTVBat : public CCharacter {
 public:
  enum : int32_t { kFlying = 0, kFalling = 1, kDown = 2, kInert = 3 };
  static constexpr int kCallNameSize = 64;

  // Unset (x at 99999.9) until a block gives it; setup then takes the bat's own position.
  CVector homePos{99999.9f, 99999.9f, 99999.9f};
  float motionSpeed;
  float maxDistance = 15.0f;
  float maxHeight = 5.0f;
  float rotSpeed;
  float moveSpeed;
  int32_t state = kFlying;
  char periodicSoundName[kCallNameSize] = "";
  float periodicSoundTimerMin = 15.0f;
  float periodicSoundTimerMax = 30.0f;

  float hoverOffset;
  int32_t heightSeed = 0;
  float periodicSoundTimer = 0;
  uint32_t periodicSoundHandle = 0;
  CVector batVelocity{0, 0, 0};
  float fallTime = 0;
  // For the level's report: the hits the bat took.
  int32_t hitsTaken = 0;

  CTVBat();
  void process(float timeStep) override;
  int render() override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;
  int getLifeState() const override;

  // The point the bat steers for this frame.
  CVector flightTarget() const;

 private:
  void fall(float timeStep);
  void fly(float timeStep);
  void call(float timeStep);
  void requestMotion(int motionState);
};

extern SActorType gBatType;
