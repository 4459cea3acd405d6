// The base of every solid particle that flies under gravity and bounces or stops on the world:
// body parts, blood drops and mist, life force, and the weapons' grenades, shells and debris.
// Owners keep them in fixed pools, launch them, update them once a frame and draw them.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class COrvexParticle {
 public:
  enum : int32_t { kPathTest = 0, kGroundHeight = 1, kNoCollision = 2 };
  static constexpr float kGravity = -32.0f;
  static constexpr float kRestitution = 0.37f;
  static constexpr float kNoGround = -999.9f;
  static constexpr float kNoImpact = 999.9f;

  COrvexParticle() = default;
  virtual ~COrvexParticle() = default;
  // velocity null: a random one of speed 10, upward.
  virtual void launch(const CVector& position, const CVector* velocity, float life);
  virtual void update();
  virtual void render();
  // Non-zero ends the flight where the impact is; zero bounces.
  virtual int onImpact(const CVector& normal);

  void findGround();
  void clearGround();
  // A playing sound follows the particle from now on; the particle must outlive the sound.
  void attachSfx(uint32_t handle);

  CVector position{0, 0, 0};
  CVector velocity{0, 0, 0};
  CVector acceleration{0, 0, 0};
  uint8_t moving = 1;
  int32_t collisionMode = kPathTest;
  float life = 0.0f;
  int32_t hitRoom = -1;
  int32_t hitPart = -1;
  int32_t hitGroundType = 0;
  CVector previousPosition{0, 0, 0};
  float groundHeight = kNoGround;
  float timeToImpact = kNoImpact;
  CVector hitNormal{0, 0, 0};
  // Not kept from the query by the base rules, but the support check of body parts needs it.
  int32_t hitBreaker = -1;

 private:
  void step(float dt);
};

// The game's time step for the frame; within a flight's steps, the step's.
float fxTimeStep();
// A throw of speed 10 at a random heading, 45 to 90 degrees up.
CVector randomLaunchVelocity();
