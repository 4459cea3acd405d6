// Placed cameras: a position and orientation that scripts and the game camera look through, and
// the redeemer camera that flies forward under a character's steering until it hits something.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"

extern SActorType gCameraType, gRedeemerCamType;

class CCamera : public COrvexActor {
 public:
  CCamera() : CCamera(&gCameraType) {}
  explicit CCamera(SActorType* type) : COrvexActor(type) {}
  void process(float timeStep) override;
  // Kept for the class's operation table; nothing uses it.
  virtual void reservedCameraSlot();
};

class CRedeemerCam : public CCamera {
 public:
  static constexpr float kTurnRate = 1.5f;
  static constexpr float kMinSpeed = 15.0f;
  static constexpr float kMaxSpeed = 50.0f;
  static constexpr float kSweepRadius = 0.5f;

  COrvexActor* hitActor = nullptr;  // the character run into last frame
  uint8_t hitWorld = 0;             // 1 when something that is not an actor was hit last frame
  COrvexActor* pilot = nullptr;

  CRedeemerCam() : CCamera(&gRedeemerCamType) {}
  void process(float timeStep) override;
  // Takes the pilot; with one, moves to its eye point and orientation.
  virtual void follow(COrvexActor* character);
};
