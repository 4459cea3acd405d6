// Effects: named groups of up to five particle systems described by .fx files. Cached by name,
// started as instances steered through 32-bit handles (serial x 64 + slot), updated once a frame
// and drawn in two passes, before and after the exposure post effect. Main thread only.
#pragma once

#include <cstdint>

#include "core/fx/particles.h"
#include "engine/math/vector.h"

constexpr int kMaxEffectSystems = 5;
constexpr int kEffectCacheSize = 128;
constexpr int kMaxEffects = 64;

struct CEffectInfo {
  char name[64];
  int32_t numSystems;
  int32_t drawBeforePost;
  SPtclSysInfo systems[kMaxEffectSystems];

  CEffectInfo() { clear(); }
  void clear();
};

// Reads a .fx file of either form into the record (name, systems, flag). False with the
// "PARTICLE MANAGER" line in error when the key form fails; a file that cannot be opened and a
// bad line-form record are fatal.
bool loadEffectFile(const char* fileName, CEffectInfo* out, char* error, int errorSize);
// The same from a stream (the fuzz target and tests read memory); name is only copied.
bool loadEffectStream(CInStream* stream, const char* name, CEffectInfo* out, char* error, int errorSize);

class CEffect {
 public:
  CEffect() = default;
  virtual ~CEffect() = default;

  void reset();
  void start(const CVector& position, const CVector& direction, const CVector& velocity,
             const CVector& acceleration, float life);
  void stop();
  void update(float dt);
  void draw();
  bool isActive() const;
  bool isFree() const;
  int getState() const;
  void setPosition(const CVector& position);
  void setDirection(const CVector& direction);
  void setVelocity(const CVector& velocity);
  void setForce(const CVector& force);
  void setFrameAngles(const CEulerAngles& angles);
  void moveParticles(const CVector& offset);
  void setSpeed(float speed);
  void getInfo(CEffectInfo* out) const;
  // Takes a new description set: systems beyond the count are reset, new ones start emitting.
  void applyInfo(const CEffectInfo* info);

  char name[64] = "";
  int32_t numSystems = 0;
  int32_t updatedCount = 0;
  int32_t drawBeforePost = 1;
  CEffectInfo* info = nullptr;
  int32_t lifeTimerOn = 0;
  float lifeTimer = 0.0f;
  CParticleSystem systems[kMaxEffectSystems];
};

bool cacheEffect(const char* fileName, char* error = nullptr, int errorSize = 0);
uint32_t startEffect(const char* name, const CVector& position, const CVector& direction, const CVector& velocity,
                     const CVector& acceleration, float life);
bool restartEffect(uint32_t handle, const CVector& position, const CVector& direction, const CVector& velocity,
                   const CVector& acceleration, float life);
bool isEffectActive(uint32_t handle);
bool stopEffect(uint32_t handle);
bool setEffectPos(uint32_t handle, const CVector& position);
bool setEffectDir(uint32_t handle, const CVector& direction);
bool setEffectVel(uint32_t handle, const CVector& velocity);
bool setEffectForce(uint32_t handle, const CVector& force);
bool setEffectFrameAngles(uint32_t handle, const CEulerAngles& angles);
bool moveEffectParticles(uint32_t handle, const CVector& offset);
bool setEffectSpeed(uint32_t handle, float speed);
int getEffectState(uint32_t handle);
void resetEffects();
void killAllEffects();
bool setEffectInfo(const CEffectInfo* info);
bool updateEffectInfo(const CEffectInfo* info);
void updateEffects();
void drawEffects();
void drawEffectsAfterPost();

// For tests and diagnostics: the instance a handle names (null when invalid), the cache entry of
// a name, and the instance table.
CEffect* getEffect(uint32_t handle);
CEffectInfo* findEffectInfo(const char* name);
CEffect* effectSlot(int slot);
