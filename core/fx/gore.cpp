/*
 * Simulates blood drops, mist, life-force particles and spreading pools, all held in gGore. A
 * spawn call takes a ring slot and starts the particle there, which also sets the ring's activity;
 * update() steps a ring only while that activity lasts, then grows the pools. Drops and mist that
 * hit a surface leave a splat through addSplat. Kind 0 means no blood, and the blood spawn calls
 * return at once for it.
 */
#include "core/fx/gore.h"

#include <cmath>
#include <cstring>

#include "core/fx/bodypart.h"
#include "core/fx/fxworld.h"
#include "core/fx/goreglobals.h"
#include "core/state/game.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "engine/math/random.h"

using namespace vecops;

CGore gGore;

using namespace gore;

namespace {

constexpr float kDropLife = 5.0f;
constexpr float kFramesPerSecond = 30.0f;
constexpr int kFrames = 16;
constexpr float kPoolFull = 16.0f;
// Lies above kPoolFull so that a finished pool passes the "full" test in growPools from then on
// and is left alone.
constexpr float kPoolHeld = 16.1f;
constexpr float kPoolFullRadius = 3.0f;

// Type 0 is for floors, up to about 26 degrees of slope for a unit normal; walls, steeper slopes
// and ceilings get type 1.
int impactType(const CVector& normal) { return normal.y > 0.9f ? 0 : 1; }

// Steps the live particles of a ring. Once activity has run out, the whole ring is skipped without
// a look at its items.
template <class Ring, class Step>
void updateRing(Ring& ring, float dt, Step step) {
  // Cleared before the early return, so an idle ring does not keep last frame's mark.
  ring.updated = false;
  if (ring.activity <= 0.0f) return;
  for (auto& p : ring.items)
    if (p.life > 0.0f) step(p);
  ring.activity -= dt;
  ring.updated = true;
}

void growPools(float dt) {
  for (SBloodPool& pool : gGore.pools) {
    if (!pool.used || pool.growth >= kPoolFull) continue;
    pool.growth += 4.0f * dt;
    if (pool.growth >= kPoolFull) pool.growth = kPoolHeld;
    // Spreads fast, then slows: growth 1, after a quarter second, gives radius 1.5, and growth 16,
    // after four seconds, would give 1.5 * 2 = 3, so the step to the full radius does not jump.
    const float radius = pool.growth >= kPoolFull ? kPoolFullRadius : 1.5f * std::sqrt(std::sqrt(pool.growth));
    for (SDX8LVertex& v : pool.vertices) {
      // The direction comes from where the corner is now, so corners must never start on the
      // centre; addBloodPool sets them half a unit off. The radius runs to the corners: at 3 the
      // half side is about 2.1.
      const CVector out = unit(CVector(v.x - pool.centre.x, 0.0f, v.z - pool.centre.z));
      v.x = pool.centre.x + out.x * radius;
      v.z = pool.centre.z + out.z * radius;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colours

uint32_t CGore::getBloodColour(int kind) {
  // Kinds other than 1, 2 and 4 give opaque black.
  switch (kind) {
    case 1:
      return gGameState.vextonFlag ? 0xFF3C2809u : 0xFF460505u;
    case 2:
      return 0xFF145005u;
    case 4:
      return 0xFF040506u;
    default:
      return 0xFF000000u;
  }
}

// The way back from getBloodColour. The brown of kind 1 is recognised only while vextonFlag is
// set; otherwise it gives 0, as unknown colours do.
int CGore::bloodKindFromColour(uint32_t colour) {
  switch (colour) {
    case 0xFF460505u:
      return 1;
    case 0xFF3C2809u:
      return gGameState.vextonFlag ? 1 : 0;
    case 0xFF145005u:
      return 2;
    case 0xFF040506u:
      return 4;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Particles

void CBloodParticle::start(const CVector& p, const CVector* v, int k) {
  kind = k;
  // A random first frame keeps the drops of one spray from animating in step.
  frame = float(randomInt(0, 15));
  launch(p, v, kDropLife);
  colour = CGore::getBloodColour(k);
  // Wakes the ring: with its activity run down, updateRing would never step the new drop.
  gGore.dropRing.activity = kDropLife;
}

void CBloodParticle::update() {
  // Sixteen frames at 30 per second loop in about half a second. fmod keeps the sign, hence the
  // check for a negative frame below.
  frame = std::fmod(frame + kFramesPerSecond * fxTimeStep(), float(kFrames));
  if (frame < 0.0f) frame = 0.0f;
  COrvexParticle::update();
}

int CBloodParticle::onImpact(const CVector& normal) {
  CGore::addSplat(position, normal, impactType(normal), kind);
  return 1;
}

void CBloodMist::start(const CVector& p, int k) {
  kind = k;
  age = 0.0f;
  launch(p, nullptr, kDropLife);
  colour = CGore::getBloodColour(k);
  gGore.mistRing.activity = kDropLife;
}

void CBloodMist::update() {
  age += kFramesPerSecond * fxTimeStep();
  // The puff ends after its sixteenth frame, about 0.53 seconds, and zero life makes updateRing
  // pass it over.
  if (age >= float(kFrames)) {
    life = 0.0f;
    return;
  }
  // The puff sinks only by gravity within each frame.
  velocity = CVector(0, 0, 0);
  COrvexParticle::update();
}

int CBloodMist::onImpact(const CVector& normal) {
  CGore::addSplat(position, normal, impactType(normal), kind);
  return 1;
}

void CLifeForceParticle::start(const CVector& p, const CVector& t, float d, uint32_t c) {
  const CVector away = p - t;
  launch(p, &away, kDropLife);
  // Set after launch, so that the caller's duration holds and not kDropLife.
  life = d;
  target = t;
  radius = away.length();
  CEulerAngles angles;
  vectorToEuler(angles, away);
  heading = angles.heading;
  duration = d;
  size = randomFloat(0.2f, 1.0f);
  frame = float(randomInt(0, 15));
  colour = c;
  startHeight = p.y;
  gGore.lifeForceRing.activity = d;
}

// Places the particle by formula instead of calling the base update, so it counts down life
// itself. With a duration of 2, after one second it has made half a turn at half the radius and
// half the height above the target.
void CLifeForceParticle::update() {
  if (!moving) return;
  life -= fxTimeStep();
  // The test of duration also guards the division below.
  if (life <= 0.0f || duration <= 0.0f) {
    life = 0.0f;
    return;
  }
  heading += kPi * fxTimeStep();
  const float left = life / duration;
  const float r = radius * left;
  position = CVector(target.x + r * std::sin(heading), target.y + (startHeight - target.y) * left,
                     target.z + r * std::cos(heading));
}

// ---------------------------------------------------------------------------------------------
// Spawning

void CGore::spawnBloodParticle(const CVector& position, const CVector* velocity, int kind) {
  if (kind == 0) return;
  gGore.dropRing.take().start(position, velocity, kind);
}

void CGore::sprayBlood(const CVector& position, const CVector* velocity, int count, int kind) {
  if (kind == 0) return;
  // One spray can take at most 20 of the ring's 200 slots.
  if (count > kMaxSpray) count = kMaxSpray;
  for (int i = 0; i < count; i++) {
    if (!velocity) {
      spawnBloodParticle(position, nullptr, kind);
      continue;
    }
    CVector v;
    randomVectorInCone2(v, *velocity, kPi / 4, kPi / 4);
    spawnBloodParticle(position, &v, kind);
  }
}

void CGore::spawnBloodMist(const CVector& position, int kind) {
  if (kind == 0) return;
  gGore.mistRing.take().start(position, kind);
}

void CGore::spawnBloodBurst(const CVector& position, int kind) {
  if (kind == 0) return;
  sprayBlood(position, nullptr, kMaxSpray, kind);
  addBloodPool(position, kind);
}

void CGore::spawnLifeForce(const CVector& start, const CVector& target, float duration, uint32_t colour) {
  gGore.lifeForceRing.take().start(start, target, duration, colour);
}

void CGore::addBloodPool(const CVector& position, int kind) {
  if (kind == 0) return;
  CCollisionInfo query;
  // Looks for a floor up to 10 units straight down. Without one there is no pool, and no slot is
  // used up.
  query.setSegment(position, position + CVector(0, -10, 0));
  query.queryClass = 6;
  query.ignoreAllActors();
  if (!fxCollideWorld(&query)) return;
  SBloodPool& pool = gGore.pools[gGore.poolNext];
  // Moves on only after a hit; the 33rd pool replaces the first.
  gGore.poolNext = (gGore.poolNext + 1) % kPools;
  pool.centre = CVector(position.x, query.hitPoint.y, position.z);
  // Remembers the surface the pool lies on, so that the pool can be dropped when that surface is
  // hidden.
  pool.room = query.roomIndex;
  pool.breaker = query.breakerIndex;
  pool.part = fxHitPart(query);
  pool.growth = 0.0f;
  pool.colour = getBloodColour(kind);
  pool.used = 1;
  // Wound to face up.
  const float corner[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  // The texture coordinates stay 1/32 inside each edge.
  const float tex[4][2] = {{0.03125f, 0.96875f}, {0.03125f, 0.03125f}, {0.96875f, 0.03125f}, {0.96875f, 0.96875f}};
  for (int i = 0; i < 4; i++)
    pool.vertices[i] = SDX8LVertex{pool.centre.x + corner[i][0], pool.centre.y + kPoolLift, pool.centre.z + corner[i][1],
                                   0, pool.colour, 0, tex[i][0], tex[i][1]};
}

// ---------------------------------------------------------------------------------------------
// Frame

void CGore::reset() {
  for (auto& p : gGore.dropRing.items) p.clearGround();
  for (auto& p : gGore.mistRing.items) p.clearGround();
  for (auto& p : gGore.lifeForceRing.items) p.clearGround();
  gGore.dropRing.next = gGore.mistRing.next = gGore.lifeForceRing.next = 0;
  gGore.dropRing.activity = gGore.mistRing.activity = gGore.lifeForceRing.activity = 0.0f;
  gGore.splatsUsed = gGore.splatNext = 0;
  std::memset(static_cast<void*>(gGore.splats), 0, sizeof gGore.splats);
  std::memset(static_cast<void*>(gGore.splatCentres), 0, sizeof gGore.splatCentres);
  gGore.poolNext = 0;
  // Zeroed pools have used at 0, so growPools skips them.
  std::memset(static_cast<void*>(gGore.pools), 0, sizeof gGore.pools);
  resetBodyParts();
}

void CGore::update() {
  const float dt = fxTimeStep();
  updateRing(gGore.dropRing, dt, [](CBloodParticle& p) { p.update(); });
  updateRing(gGore.mistRing, dt, [](CBloodMist& p) { p.update(); });
  updateRing(gGore.lifeForceRing, dt, [](CLifeForceParticle& p) { p.update(); });
  growPools(dt);
  updateBodyParts(dt);
}

CBloodParticle* CGore::drops() { return gGore.dropRing.items; }
CBloodMist* CGore::mists() { return gGore.mistRing.items; }
int CGore::splatCount() { return gGore.splatsUsed; }
// Checked against the array's capacity, not splatsUsed, so a slot not filled since reset() comes
// back zeroed rather than null.
const SSplat* CGore::splat(int index) { return index >= 0 && index < kSplats ? &gGore.splats[index] : nullptr; }
const SBloodPool* CGore::pool(int index) { return index >= 0 && index < kPools ? &gGore.pools[index] : nullptr; }
