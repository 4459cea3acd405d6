// Particle systems: the master pool of pooled quads shared by every system in the game, and the
// running system that emits, moves and (particledraw.cpp) draws them. Main thread only.
#pragma once

#include <cstdint>

#include "core/fx/ptclsysinfo.h"
#include "engine/math/vector.h"

class CParticleSystem;

struct CParticle {
  CVector position;
  CVector previousPosition;
  CVector acceleration;
  CVector velocity;
  CVector hitNormal;  // zero until a collision test hits
  float age;
  float life;
  float size;
  float rotation;
  float spin;
  float sizeRate;
  uint32_t colour;
  float lifeFraction;
  uint8_t active;
  uint8_t frame;
  float frameTimer;
  CParticle* next;
  CParticleSystem* owner;

  void init(const CVector& position, const CVector* velocity, const CVector* acceleration, float size, float life,
            uint32_t colour);
};

constexpr int kParticlePoolSize = 3000;

// Every particle cleared and on the free stack.
void resetParticlePool();
// Particles on the free stack, and the most ever in use at the start of a system update.
int freeParticleCount();
int particleHighWater();

class CParticleSystem {
 public:
  enum : int32_t { kEmitting = 0, kDying = 1, kDead = 2 };

  CParticleSystem() { reset(); }

  void reset();
  // mode 0 leaves the system dead for the caller to start; mode 1 starts it emitting.
  void setup(const SPtclSysInfo* description, int mode);
  void applyInfo(const SPtclSysInfo* description);
  void cacheTexture();
  void startBurst();
  void update(float dt);
  void emit();
  void draw();
  bool isFinished() const { return state == kDying && !head; }
  void deactivateParticles();
  int countParticles() const;

  SPtclSysInfo info;
  int32_t state = kDead;
  CVector position;
  CVector direction;
  CVector velocity;
  CVector previousPosition;
  CVector particleOffset;
  CVector acceleration;
  int32_t liveCount = 0;
  float emissionTimer = 0.0f;
  float burstTimer = 0.0f;
  float burstPeriod = 0.0f;
  int32_t pendingCount = 0;
  CEulerAngles frameAngles;
  CParticle* head = nullptr;

 private:
  void takeDescription(const SPtclSysInfo* description);
  void updateParticles(float s);
  void animate(CParticle* p, float s) const;
};
