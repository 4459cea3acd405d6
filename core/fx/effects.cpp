/*
 * Runs a fixed table of effect instances set up from a cache of named descriptions. cacheEffect
 * loads a description, startEffect sets up the first free slot from it and returns a handle, and
 * updateEffects and the two draw calls carry the instances through each frame. An effect must be
 * cached before it is started. Handles carry a per-slot serial, so one whose slot has been reused
 * finds no instance. Instances point into the cache, so resetEffects clears them before the
 * entries.
 */
#include "core/fx/effects.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/fx/fxworld.h"
#include "core/state/game.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"

using namespace vecops;

namespace {

// Twenty-six bits of serial: with the six slot bits below them they fill a 32-bit handle.
constexpr uint32_t kSerialMask = 0x3FFFFFF;
constexpr float kCollisionTimeLimit = 1000.0f;

CEffectInfo gEffectCache[kEffectCacheSize];
CEffect gEffects[kMaxEffects];
uint32_t gSerials[kMaxEffects];

bool isZero(const CVector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

template <class Op>
bool forHandle(uint32_t handle, Op op) {
  CEffect* e = getEffect(handle);
  if (!e) return false;
  op(*e);
  return true;
}

void drawPass(int beforePost) {
  // updatedCount comes from the last update, so an instance that stepped no system there is
  // skipped. Comparing both flags with 0 lets any nonzero value count as set.
  for (CEffect& e : gEffects)
    if (e.updatedCount != 0 && (e.drawBeforePost != 0) == (beforePost != 0)) e.draw();
}

}  // namespace

void CEffectInfo::clear() {
  name[0] = 0;
  numSystems = 0;
  drawBeforePost = 1;
  for (SPtclSysInfo& s : systems) s.setDefaults();
}

// ---------------------------------------------------------------------------------------------
// Instances

void CEffect::reset() {
  // The name and the slot's serial stay: a handle to a reset instance still resolves, but finds no
  // systems and reads as inactive.
  lifeTimerOn = 0;
  lifeTimer = 0.0f;
  info = nullptr;
  for (CParticleSystem& s : systems) s.reset();
  numSystems = 0;
  updatedCount = 0;
}

void CEffect::start(const CVector& position, const CVector& direction, const CVector& velocity,
                    const CVector& acceleration, float life) {
  // A life of 0 or less turns the timer off, and CEffect then does not end the emission until stop
  // is called.
  lifeTimerOn = life > 0.0f;
  lifeTimer = lifeTimerOn ? life : 0.0f;
  for (int i = 0; i < numSystems; i++) {
    CParticleSystem& s = systems[i];
    s.position = s.info.Origin + position;
    s.velocity = velocity;
    s.acceleration = acceleration;
    s.state = CParticleSystem::kEmitting;
    // A zero direction has no unit vector, so the system keeps the direction it has.
    if (!isZero(direction)) s.direction = unit(direction);
    s.startBurst();
    if (s.info.UseCollision) {
      // An effect with a life stops emitting just before its path meets the world.
      CCollisionInfo query;
      query.setParabola(position, velocity, acceleration, kCollisionTimeLimit);
      query.ignoreAllActors();
      // Without a life the timer is 0 and a hit is not below it. With a life of 5, a hit at 2 cuts
      // the timer to 1.96; another colliding system makes the same query, and 2 is no longer below
      // 1.96, so the cut is not repeated.
      if (fxCollideWorld(&query) && query.hitFraction < lifeTimer) lifeTimer = 0.98f * query.hitFraction;
    }
  }
}

void CEffect::stop() {
  // Dying rather than dead keeps a system updated and drawn, and the effect's slot taken, until
  // the system itself turns dead.
  for (int i = 0; i < numSystems; i++)
    if (systems[i].state != CParticleSystem::kDead) systems[i].state = CParticleSystem::kDying;
}

void CEffect::update(float dt) {
  updatedCount = 0;
  if (lifeTimerOn) {
    lifeTimer -= dt;
    // With a life of 0.05 and steps of 0.02, the third update goes below 0 and ends the emission.
    // The timer stays on at 0, so a system that starts emitting later is put to dying by the next
    // step too.
    if (lifeTimer < 0.0f) {
      for (int i = 0; i < numSystems; i++)
        if (systems[i].state == CParticleSystem::kEmitting) systems[i].state = CParticleSystem::kDying;
      lifeTimer = 0.0f;
    }
  }
  for (int i = 0; i < numSystems; i++) {
    if (systems[i].state == CParticleSystem::kDead) continue;
    systems[i].update(dt);
    updatedCount++;
  }
}

void CEffect::draw() {
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::disableFog();
  CMini3D::enableAlphaBlend();
  for (int i = 0; i < numSystems; i++)
    if (systems[i].state != CParticleSystem::kDead) systems[i].draw();
  CMini3D::setSourceBlend(kSourceBlendAlpha);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::enableFog();
  CMini3D::setZMode(kDepthTestAndWrite);
}

// An effect with no systems is free as well, so a reset slot can be taken at once.
bool CEffect::isFree() const {
  for (int i = 0; i < numSystems; i++)
    if (systems[i].state != CParticleSystem::kDead) return false;
  return true;
}

bool CEffect::isActive() const { return !isFree(); }

int CEffect::getState() const {
  int lowest = CParticleSystem::kDead;
  for (int i = 0; i < numSystems; i++)
    if (systems[i].state < lowest) lowest = systems[i].state;
  return lowest;
}

void CEffect::setPosition(const CVector& p) {
  for (int i = 0; i < numSystems; i++) systems[i].position = p;
}
void CEffect::setDirection(const CVector& d) {
  for (int i = 0; i < numSystems; i++) systems[i].direction = unit(d);
}
void CEffect::setVelocity(const CVector& v) {
  for (int i = 0; i < numSystems; i++) systems[i].velocity = v;
}
void CEffect::setForce(const CVector& f) {
  for (int i = 0; i < numSystems; i++) systems[i].info.Force = f;
}
void CEffect::setFrameAngles(const CEulerAngles& a) {
  for (int i = 0; i < numSystems; i++) systems[i].frameAngles = a;
}
void CEffect::moveParticles(const CVector& offset) {
  for (int i = 0; i < numSystems; i++) systems[i].particleOffset = offset;
}
void CEffect::setSpeed(float speed) {
  for (int i = 0; i < numSystems; i++) systems[i].info.Speed = speed;
}

// Reports the live values, including changes made through setForce or setSpeed. Clearing first
// leaves defaults in the systems past the count.
void CEffect::getInfo(CEffectInfo* out) const {
  out->clear();
  snprintf(out->name, sizeof out->name, "%s", name);
  out->numSystems = numSystems;
  out->drawBeforePost = drawBeforePost;
  for (int i = 0; i < numSystems; i++) out->systems[i] = systems[i].info;
}

void CEffect::applyInfo(const CEffectInfo* newInfo) {
  const int count = newInfo->numSystems < kMaxEffectSystems ? newInfo->numSystems : kMaxEffectSystems;
  // Going from 3 systems to 5 sets up indices 3 and 4; going from 3 to 2 resets index 2. Systems
  // that stay are not set up again, only given the new description below.
  for (int i = count; i < numSystems; i++) systems[i].reset();
  for (int i = numSystems; i < count; i++) systems[i].setup(&newInfo->systems[i], 1);
  numSystems = count < 0 ? 0 : count;
  drawBeforePost = newInfo->drawBeforePost != 0;
  for (int i = 0; i < numSystems; i++) {
    systems[i].applyInfo(&newInfo->systems[i]);
    systems[i].cacheTexture();
  }
}

// ---------------------------------------------------------------------------------------------
// Cache and handles

CEffectInfo* findEffectInfo(const char* name) {
  for (CEffectInfo& e : gEffectCache)
    if (e.name[0] && strcasecmp(e.name, name) == 0) return &e;
  return nullptr;
}

CEffect* getEffect(uint32_t handle) {
  // Reverses startEffect's packing: 197 is slot 5 with serial 3. Six bits cover exactly the 64
  // slots, so a larger table needs another split. Serial 0 is refused because slots not yet
  // started hold it, which also makes the 0 of a failed start invalid.
  const uint32_t slot = handle & 63, serial = handle >> 6;
  if (serial == 0 || gSerials[slot] != serial) return nullptr;
  return &gEffects[slot];
}

CEffect* effectSlot(int slot) { return slot >= 0 && slot < kMaxEffects ? &gEffects[slot] : nullptr; }

bool cacheEffect(const char* fileName, char* error, int errorSize) {
  if (findEffectInfo(fileName)) return true;
  for (CEffectInfo& e : gEffectCache) {
    if (e.name[0]) continue;
    char reason[128] = "";
    if (loadEffectFile(fileName, &e, reason, int(sizeof reason))) return true;
    debugPrintf("%s\n", reason);
    if (error && errorSize > 0) snprintf(error, size_t(errorSize), "Error loading %s", fileName);
    // A failed load may have filled part of the entry; clearing it empties the name, which marks
    // it free for the next call.
    e.clear();
    return false;
  }
  if (error && errorSize > 0) snprintf(error, size_t(errorSize), "No free Slots in effect cache\n");
  return false;
}

uint32_t startEffect(const char* name, const CVector& position, const CVector& direction, const CVector& velocity,
                     const CVector& acceleration, float life) {
  CEffectInfo* entry = findEffectInfo(name);
  if (!entry) {
    debugPrint("**WARNING** effect must be cache with cacheEffect before starting\n");
    return 0;
  }
  int slot = 0;
  while (slot < kMaxEffects && !gEffects[slot].isFree()) slot++;
  if (slot == kMaxEffects) {
    debugPrint("**Warning** No free effect slots\n");
    return 0;
  }
  CEffect& e = gEffects[slot];
  snprintf(e.name, sizeof e.name, "%s", entry->name);
  e.info = entry;
  if (entry->numSystems > kMaxEffectSystems)
    FATAL("CEffect::allocMemory - too many systems %d max is %d!", entry->numSystems, kMaxEffectSystems);
  // Systems past the count may still hold a former effect's state, so they are reset.
  for (int i = entry->numSystems < 0 ? 0 : entry->numSystems; i < kMaxEffectSystems; i++) e.systems[i].reset();
  e.numSystems = entry->numSystems < 0 ? 0 : entry->numSystems;
  e.drawBeforePost = entry->drawBeforePost != 0;
  for (int i = 0; i < e.numSystems; i++) {
    e.systems[i].setup(&entry->systems[i], 0);
    e.systems[i].cacheTexture();
  }
  e.start(position, direction, velocity, acceleration, life);
  // A new serial per start is what cuts off handles to the slot's former effect. The mask keeps it
  // within the bits that survive the multiplication by 64.
  gSerials[slot] = (gSerials[slot] + 1) & kSerialMask;
  // A serial that wraps to 0 would make the handle read as invalid; it skips to 1.
  if (gSerials[slot] == 0) gSerials[slot] = 1;
  return gSerials[slot] * 64 + uint32_t(slot);
}

bool restartEffect(uint32_t handle, const CVector& position, const CVector& direction, const CVector& velocity,
                   const CVector& acceleration, float life) {
  // The same instance starts again without its systems being set up anew, and its serial does not
  // change, so the handle stays valid.
  return forHandle(handle, [&](CEffect& e) { e.start(position, direction, velocity, acceleration, life); });
}

bool isEffectActive(uint32_t handle) {
  CEffect* e = getEffect(handle);
  return e && e->isActive();
}

bool stopEffect(uint32_t handle) {
  return forHandle(handle, [](CEffect& e) { e.stop(); });
}
bool setEffectPos(uint32_t handle, const CVector& p) {
  return forHandle(handle, [&](CEffect& e) { e.setPosition(p); });
}
bool setEffectDir(uint32_t handle, const CVector& d) {
  return forHandle(handle, [&](CEffect& e) { e.setDirection(d); });
}
bool setEffectVel(uint32_t handle, const CVector& v) {
  return forHandle(handle, [&](CEffect& e) { e.setVelocity(v); });
}
bool setEffectForce(uint32_t handle, const CVector& f) {
  return forHandle(handle, [&](CEffect& e) { e.setForce(f); });
}
bool setEffectFrameAngles(uint32_t handle, const CEulerAngles& a) {
  return forHandle(handle, [&](CEffect& e) { e.setFrameAngles(a); });
}
bool moveEffectParticles(uint32_t handle, const CVector& offset) {
  return forHandle(handle, [&](CEffect& e) { e.moveParticles(offset); });
}
bool setEffectSpeed(uint32_t handle, float speed) {
  return forHandle(handle, [&](CEffect& e) { e.setSpeed(speed); });
}

int getEffectState(uint32_t handle) {
  CEffect* e = getEffect(handle);
  return e ? e->getState() : CParticleSystem::kDead;
}

void killAllEffects() {
  for (CEffect& e : gEffects) e.reset();
}

void resetEffects() {
  killAllEffects();
  for (CEffectInfo& e : gEffectCache) e.clear();
  resetParticlePool();
  // Serials run on across resets, so that a handle kept from before one never steers an effect
  // started after it.
}

namespace {

// Finds the entry by name and overwrites it in place, so the info pointers of instances stay
// valid. The first active instance using it takes the new values at once; others keep what they
// were given.
bool storeEffectInfo(const CEffectInfo* info, bool mayAdd) {
  CEffectInfo* entry = findEffectInfo(info->name);
  if (!entry && mayAdd)
    for (CEffectInfo& e : gEffectCache)
      if (!e.name[0]) {
        entry = &e;
        break;
      }
  if (!entry) return false;
  *entry = *info;
  for (CEffect& e : gEffects)
    if (e.info == entry && e.isActive()) {
      e.applyInfo(entry);
      break;
    }
  return true;
}

}  // namespace

bool setEffectInfo(const CEffectInfo* info) { return storeEffectInfo(info, true); }
bool updateEffectInfo(const CEffectInfo* info) { return storeEffectInfo(info, false); }

void updateEffects() {
  const float dt = gGameState.dt;
  // A finished effect keeps its system count and so still gets an update, which sets updatedCount
  // to 0 and takes it out of the draw passes.
  for (CEffect& e : gEffects)
    if (e.numSystems > 0) e.update(dt);
}

void drawEffects() { drawPass(1); }
void drawEffectsAfterPost() { drawPass(0); }
