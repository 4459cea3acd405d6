/*
 * Runs particle systems that all draw on one fixed pool. setup clears a system and takes over its
 * description. update then cuts the frame at each emission, moves the system, ages and moves its
 * particles, and emits new ones. emit takes a particle from the pool, places it by the shape type
 * and links it at the head of the system's list; a particle that dies is unlinked and handed back.
 * A dying system emits nothing more and turns dead when its last particle is gone.
 */
#include "core/fx/particles.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/fx/fxworld.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

using namespace vecops;

namespace {

constexpr float kTwoPi = 6.2831855f;
// How far ahead, in seconds, the flight is searched for a hit. Only a hit earlier than the
// particle's life has an effect.
constexpr float kCollisionTimeLimit = 1000.0f;

CParticle gParticles[kParticlePoolSize];
// The entries below gFreeTop are the free particles. Taking and returning one both work at the
// top, so neither has to search.
CParticle* gFreeStack[kParticlePoolSize];
int gFreeTop = 0;
int gHighWater = 0;
bool gPoolBuilt = false;

// Lets a system emit, or the free count be asked for, before anyone has called resetParticlePool.
void buildPoolOnce() {
  if (!gPoolBuilt) resetParticlePool();
}

CParticle* popParticle() {
  buildPoolOnce();
  return gFreeTop > 0 ? gFreeStack[--gFreeTop] : nullptr;
}

// Clears the link, so a caller walking a list must read next before it calls this.
void pushParticle(CParticle* p) {
  p->owner = nullptr;
  p->active = 0;
  p->next = nullptr;
  if (gFreeTop < kParticlePoolSize) gFreeStack[gFreeTop++] = p;
}

// Blends each of the four bytes on its own, so no channel carries into another. From 255 to 0 at a
// half it gives 255 - 127 = 128. The fraction must stay within 0 to 1 for the result to fit a
// byte.
uint32_t lerpColour(uint32_t from, uint32_t to, float fraction) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((from >> shift) & 0xFF), b = int((to >> shift) & 0xFF);
    const int byte = a + int(float(b - a) * fraction);
    out |= uint32_t(byte & 0xFF) << shift;
  }
  return out;
}

// A zero vector comes back as zero instead of being divided by its length.
CVector unitOrZero(const CVector& v) {
  const float l = v.length();
  return (l > 0.0f && l != 1.0f) ? v * (1.0f / l) : v;
}

}  // namespace

// Wipes the particles but not the lists of the systems, so no system should be holding particles
// when this is called.
void resetParticlePool() {
  std::memset(static_cast<void*>(gParticles), 0, sizeof gParticles);
  // Filled backwards, so the first particle taken is gParticles[0].
  for (int i = 0; i < kParticlePoolSize; i++) gFreeStack[i] = &gParticles[kParticlePoolSize - 1 - i];
  gFreeTop = kParticlePoolSize;
  gHighWater = 0;
  gPoolBuilt = true;
}

int freeParticleCount() {
  buildPoolOnce();
  return gFreeTop;
}
int particleHighWater() { return gHighWater; }

void CParticle::init(const CVector& p, const CVector* v, const CVector* a, float s, float l, uint32_t c) {
  // Clears the link, the owner, the age and the rates too, so emit must set its own values after
  // this call.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  position = previousPosition = p;
  if (v) velocity = *v;
  if (a) acceleration = *a;
  size = s;
  life = l;
  colour = c;
  active = 1;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void CParticleSystem::reset() {
  for (CParticle* p = head; p;) {
    CParticle* next = p->next;
    pushParticle(p);
    p = next;
  }
  head = nullptr;
  state = kDead;
  position = velocity = previousPosition = acceleration = particleOffset = CVector(0, 0, 0);
  direction = CVector(0, 0, 1);
  liveCount = pendingCount = 0;
  emissionTimer = burstTimer = burstPeriod = 0.0f;
  frameAngles = CEulerAngles{0, 0, 0};
  info.setDefaults();
}

// Works out the running values from the description. Living particles, timers and state are not
// touched, so applyInfo can change a running system, though its position jumps back to the origin
// given.
void CParticleSystem::takeDescription(const SPtclSysInfo* d) {
  // The system's own info may be passed in after being edited in place; then there is nothing to
  // copy.
  if (d != &info) info = *d;
  position = info.Origin;
  velocity = info.Velocity;
  direction = unitOrZero(info.Direction);
  acceleration = info.systemAcceleration;
  // A period of 0 means steady emission, and update tests for exactly that.
  burstPeriod = info.pulseEnabled ? info.PulseTimer : 0.0f;
  // A box lives in the system's frame whatever the file says.
  if (info.ShapeType == 4) info.AttachFlag = 1;
}

void CParticleSystem::setup(const SPtclSysInfo* d, int mode) {
  // Comes first because reset also puts the description back to its defaults.
  reset();
  if (!d) return;
  takeDescription(d);
  // In any mode but 1 the description is loaded and the system stays dead, so update and draw
  // ignore it.
  state = mode == 1 ? kEmitting : kDead;
}

void CParticleSystem::applyInfo(const SPtclSysInfo* d) {
  if (d) takeDescription(d);
}

void CParticleSystem::cacheTexture() {
  if (info.TextureFilename.name[0]) setTexture(&info.TextureFilename, 0);
}

void CParticleSystem::startBurst() {
  if (burstPeriod <= 0.0f) return;
  // A period of 0.5 s at a rate of 30 releases 15 particles at once.
  const int count = int(burstPeriod * info.Rate);
  for (int i = 0; i < count; i++) emit();
  burstTimer = burstPeriod;
}

void CParticleSystem::deactivateParticles() {
  for (CParticle* p = head; p; p = p->next) p->active = 0;
}

int CParticleSystem::countParticles() const {
  int n = 0;
  for (const CParticle* p = head; p; p = p->next) n++;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Emission

void CParticleSystem::emit() {
  // The pool is shared, so other systems can use it up. The emission is then dropped and not made
  // up for later.
  CParticle* p = popParticle();
  if (!p) {
    debugPrint("No free particles in master list\n");
    return;
  }
  const CVector& r = info.ShapeRadius;
  const float rv = info.ShapeRadiusVar;
  CVector d = direction;
  CVector o(0, 0, 0);
  auto cone = [&]() {
    const CVector& a = info.EmitAngles;
    if (a.x != 0.0f || a.y != 0.0f || a.z != 0.0f) {
      CVector out;
      randomVectorInCone2(out, direction, a.x, a.y);
      return out;
    }
    return direction;
  };
  // A point on an ellipsoid with radii r, moved in or out by one random amount: radius 2 with a
  // variation of 0.5 gives 1.5 to 2.5. It reads d, so d must be chosen first.
  auto shell = [&]() {
    const float k = randomFloat(-rv, rv);
    return CVector((r.x + k) * d.x, (r.y + k) * d.y, (r.z + k) * d.z);
  };
  switch (info.ShapeType) {
    case 1:
    case 8:
      randomUnitVector(d);
      o = shell();
      break;
    case 2:
      o = CVector(randomFloat(-r.x, r.x), 0.0f, randomFloat(-r.z, r.z));
      break;
    case 3:
    case 10: {
      d = cone();
      const float a = randomFloat(0.0f, kTwoPi);
      const float u = randomUnit();
      // Leans towards the rim: u = 0.5 lands at 0.75 of the radius.
      const float f = (2.0f - u) * u;
      o = CVector(std::sin(a) * r.x * f, 0.0f, std::cos(a) * r.z * f);
      break;
    }
    case 4:
      d = cone();
      o = CVector(randomFloat(-r.x, r.x), randomFloat(-r.y, r.y), randomFloat(-r.z, r.z));
      break;
    case 5:
      randomUnitVector(d);
      // Folds the lower half of the sphere up, so these particles only start upward or level.
      d.y = std::fabs(d.y);
      o = shell();
      break;
    case 6:
    case 11: {
      const float a = randomFloat(0.0f, kTwoPi);
      // A free ring throws its particles outward from its centre; an attached one sends them along
      // the emit cone.
      d = info.AttachFlag ? cone() : CVector(std::sin(a), 0.0f, std::cos(a));
      const float k = randomFloat(-rv, rv);
      o = CVector((r.x + k) * std::sin(a), randomFloat(-rv, rv), (r.z + k) * std::cos(a));
      break;
    }
    case 7:
    case 9: {
      CVector q;
      randomPointInSphere(q);
      o = CVector(q.x * r.x, q.y * r.y, q.z * r.z);
      d = unit(o);
      break;
    }
    default:
      d = cone();
      break;
  }
  // Attached particles stay relative to the system, and draw adds its place. Free ones are put
  // into the world here and do not follow the system afterwards.
  if (!info.AttachFlag) o = o + position;
  const float speed = info.Speed + randomFloat(-info.SpeedVar, info.SpeedVar);
  const CVector v = d * speed;
  // The growth rate below comes from the described sizes, so this offset lasts for life: with
  // sizes 1 to 3, a particle born at 1.2 ends at 3.2.
  const float size = info.StartSize + randomFloat(-info.SizeVar, info.SizeVar);
  const float life = info.Life + randomFloat(-info.LifeVar, info.LifeVar);
  p->init(o, &v, &info.Force, size, life, info.StartColor);
  // A particle born without life dies in its first update; it has no growth to spread.
  p->sizeRate = life > 0.0f ? (info.EndSize - info.StartSize) / life : 0.0f;
  p->spin = info.Spin + randomFloat(-info.SpinVar, info.SpinVar);
  p->owner = this;
  p->rotation = info.startRotation + randomFloat(-info.startRotationVar, info.startRotationVar);
  p->next = head;
  head = p;
  if (info.UseCollision) {
    // The hit is found once, at birth, and the life is cut to end there: a life of 3 s with a hit
    // at 1.2 s becomes 1.2. The colour then runs its full range by the impact, while the growth
    // keeps the pace of the uncut life.
    CCollisionInfo query;
    query.setParabola(info.AttachFlag ? p->position + position : p->position, p->velocity, p->acceleration,
                      kCollisionTimeLimit);
    query.ignoreAllActors();
    if (fxCollideWorld(&query) && query.hitFraction < p->life) {
      p->life = query.hitFraction;
      p->hitNormal = query.hitNormal;
    }
  }
  if (info.AnimatedTex == kAnimOnceRandom || info.AnimatedTex == kAnimLoopRandom || info.AnimatedTex == kAnimRandom)
    // The frame is a byte: a longer strip than 256 frames starts within its first 256.
    p->frame = uint8_t(randomInt(0, (info.NumFrames > 1 ? (info.NumFrames < 256 ? info.NumFrames : 256) : 1) - 1));
}

// ---------------------------------------------------------------------------------------------
// Update

void CParticleSystem::animate(CParticle* p, float s) const {
  // Frames per second of 0 or below hold the frame; fewer than one frame counts as one.
  if (info.FramesPerSec <= 0.0f) return;
  const int frames = info.NumFrames > 1 ? info.NumFrames : 1;
  p->frameTimer += s;
  if (p->frameTimer <= 1.0f / info.FramesPerSec) return;
  // Starts again from zero, so one call moves the strip on by one frame at most.
  p->frameTimer = 0.0f;
  p->frame = uint8_t(p->frame + 1);
  if (p->frame < frames) return;
  if (info.AnimatedTex == kAnimLoop || info.AnimatedTex == kAnimLoopRandom)
    p->frame = 0;
  else if (info.AnimatedTex == kAnimOnce || info.AnimatedTex == kAnimOnceRandom)
    p->frame = uint8_t(frames - 1);
}

void CParticleSystem::updateParticles(float s) {
  // link is the address of the pointer that leads to p, so the head and the inner particles are
  // unlinked in the same way.
  CParticle** link = &head;
  while (CParticle* p = *link) {
    p->age += s;
    // The test for a life of 0 or below also keeps the division further down from dividing by
    // zero.
    bool dies = p->life <= 0.0f || p->age > p->life;
    if (!dies) {
      p->lifeFraction = p->age / p->life;
      p->colour = lerpColour(info.StartColor, info.EndColor, p->lifeFraction);
      p->size += s * p->sizeRate;
      dies = p->size < 0.0f;
    }
    if (dies) {
      *link = p->next;
      pushParticle(p);
      // link stays where it is, since it already leads to the particle after the one removed.
      continue;
    }
    p->previousPosition = p->position;
    p->rotation = wrapAngle2Pi(p->rotation) + s * p->spin;
    p->position = p->position + p->velocity * s;
    p->velocity = p->velocity + p->acceleration * s;
    // A one-time shift: update clears it after this pass, so it is not applied again in the
    // frame's later slices.
    p->position = p->position + particleOffset;
    // The pull has the same strength at any distance, because only the direction to the point is
    // used.
    if (info.AttractFlag) p->velocity = p->velocity + unit(info.AttractPoint - p->position) * (s * info.AttractStrength);
    if (info.AnimatedTex > 0) animate(p, s);
    liveCount++;
    link = &p->next;
  }
}

void CParticleSystem::update(float dt) {
  if (state == kDead) return;
  const int inUse = kParticlePoolSize - freeParticleCount();
  if (inUse > gHighWater) gHighWater = inUse;
  while (dt > 0.0f && state != kDead) {
    float s = dt;
    // Stops the slice at the next emission, so each particle is born where the system is at that
    // moment. With 0.01 s left, a rate of 100 and a frame of 0.025 s, the slices are 0.01, 0.01
    // and 0.005, with two emissions. After setup the timer is 0, so the first slice has no length
    // and emits at once.
    if (state == kEmitting && emissionTimer < dt) s = emissionTimer;
    dt -= s;
    previousPosition = position;
    position = position + velocity * s;
    velocity = velocity + acceleration * s;
    frameAngles.pitch += s * info.Frequency.x;
    frameAngles.heading += s * info.Frequency.y;
    frameAngles.bank += s * info.Frequency.z;
    liveCount = 0;
    updateParticles(s);
    particleOffset = CVector(0, 0, 0);
    // liveCount was counted afresh in this slice, so zero means that the last particle has just
    // gone.
    if (state == kDying && liveCount == 0) {
      state = kDead;
      return;
    }
    if (state != kEmitting) break;
    emissionTimer -= s;
    if (emissionTimer <= 0.0f) {
      if (burstPeriod <= 0.0f)
        emit();
      else
        pendingCount++;
      // A rate of 0 or below never emits again (its step would not move time on).
      emissionTimer = info.Rate > 0.0f ? 1.0f / info.Rate : std::numeric_limits<float>::infinity();
    }
    // In burst mode the emissions due are only counted as time passes, then released together when
    // the period ends.
    if (burstPeriod > 0.0f) {
      burstTimer -= s;
      if (burstTimer <= 0.0f) {
        for (; pendingCount > 0; pendingCount--) emit();
        burstTimer = burstPeriod;
      }
    }
  }
}
