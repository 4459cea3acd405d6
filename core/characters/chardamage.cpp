// The damage stage every character shares: whether a hit counts at all, the reactions all
// characters give to explosions, shattering and bullets, the HUD flash and the alert time; and
// around it takeDamage and kill, the character's answer to collision queries and its bounds.
#include <cmath>
#include <cstring>

#include "core/characters/characterentry.h"
#include "core/fx/fire.h"
#include "core/fx/gore.h"
#include "core/physics/actorcollide.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/eventlist.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/state/services.h"
#include "engine/math/random.h"

namespace chardamage {

enum : int32_t { kSurfaceCharacter = 16 };
constexpr float kExplosionPower = 2.0f;
constexpr float kExplosionDamage = 500.0f;
// Room left for rounding when a sweep is judged clear of a capsule.
constexpr float kClearSlack = 0.01f;

// Shared by every character: a hail of bullets plays at most three hit sounds at once.
uint32_t gBulletHitSoundRing[3] = {};

void reject(SDamage* d) {
  d->damageType = EDamageType::kIgnored;
  d->amount = 0;
  d->dealtAmount = 0;
}

void playBulletHitSound(CCharacter* c) {
  for (uint32_t& handle : gBulletHitSoundRing) {
    if (handle && gSound.isPlaying(handle)) continue;
    handle = c->playSound2("bodyhit-bullet?.wav @ 0.3");
    return;
  }
}

bool isIgnoredBy(CCharacter* a, COrvexActor* b) {
  for (int i = 0; i < a->ignoreCount && i < kMaxIgnoredActors; i++)
    if (a->ignoreActors[i].get() == b) return true;
  return false;
}

// The box round a capsule from a to b lies clear of the query: the capsule test's own first step.
bool isCapsuleBoxOutside(const CCollisionInfo* q, const CVector& a, const CVector& b, float r) {
  CBoundingBox3D box;
  box.min = CVector(std::fmin(a.x, b.x) - r, std::fmin(a.y, b.y) - r, std::fmin(a.z, b.z) - r);
  box.max = CVector(std::fmax(a.x, b.x) + r, std::fmax(a.y, b.y) + r, std::fmax(a.z, b.z) + r);
  return q->isOutsideBox(box);
}

// Squared distance, seen from above (x and z), from the point p to the segment a..b.
float flatDistanceSquared(const CVector& p, const CVector& a, const CVector& b) {
  const float ex = b.x - a.x, ez = b.z - a.z, px = p.x - a.x, pz = p.z - a.z;
  const float ee = ex * ex + ez * ez;
  const float t = ee > 0 ? std::fmin(1.0f, std::fmax(0.0f, (px * ex + pz * ez) / ee)) : 0.0f;
  const float dx = px - ex * t, dz = pz - ez * t;
  return dx * dx + dz * dz;
}

// Squared distance, seen from above, between the segments a0..a1 and b0..b1 (zero where they cross).
float flatSegmentsDistanceSquared(const CVector& a0, const CVector& a1, const CVector& b0, const CVector& b1) {
  auto side = [](const CVector& o, const CVector& p, const CVector& q) {
    return (p.x - o.x) * (q.z - o.z) - (p.z - o.z) * (q.x - o.x);
  };
  const float s0 = side(a0, a1, b0), s1 = side(a0, a1, b1), s2 = side(b0, b1, a0), s3 = side(b0, b1, a1);
  if (((s0 < 0 && s1 > 0) || (s0 > 0 && s1 < 0)) && ((s2 < 0 && s3 > 0) || (s2 > 0 && s3 < 0))) return 0.0f;
  return std::fmin(std::fmin(flatDistanceSquared(a0, b0, b1), flatDistanceSquared(a1, b0, b1)),
                   std::fmin(flatDistanceSquared(b0, a0, a1), flatDistanceSquared(b1, a0, a1)));
}

// The capsule of radius r round a..b stays, seen from above, too far from the moving sphere or
// capsule to touch it anywhere along the sweep (from its back-off to its hit fraction): no exact
// test can find a hit there. Seen from above nothing is nearer than it is, so no hit is lost.
bool isCapsuleClearOfSweep(const CCollisionInfo* q, const CVector& a, const CVector& b, float r) {
  const bool capsule = q->kind == CCollisionInfo::kMovingCapsule;
  const CVector axis = capsule ? q->capsuleAxis : CVector(0, 0, 0);
  const CVector middle = (capsule ? q->capsuleA : q->centre).add(axis.scaled(0.5f));
  const float halfAxis = 0.5f * std::sqrt(axis.x * axis.x + axis.z * axis.z);
  // Only a contact no farther than the hit already found can be taken: the sweep ends there.
  const CVector from = middle.add(q->displacement.scaled(std::fmin(q->backOff, 0.0f)));
  const CVector to = middle.add(q->displacement.scaled(q->hitFraction));
  const float reach = (capsule ? q->capsuleRadius : q->radius) + r + halfAxis + kClearSlack;
  return flatSegmentsDistanceSquared(a, b, from, to) > reach * reach;
}

// Two characters that pass through each other: either has collision off or lists the other.
bool passThrough(CCharacter* self, CCharacter* mover) {
  return self->noCollision || mover->noCollision || isIgnoredBy(self, mover) || isIgnoredBy(mover, self);
}

}  // namespace chardamage

void CCharacter::takeDamage(EDamageType type, float amount) {
  if (getLifeState() > 0) return;
  SDamage d;
  d.init();
  d.damageType = type;
  d.amount = amount;
  onDamage(&d);
}

void CCharacter::kill(EDamageType type, const CVector* direction, float spread) {
  if (getLifeState() > 0) return;
  SDamage d;
  d.init();
  d.damageType = type;
  d.amount = hitPoints * 2.0f + 9999.9f;
  if (direction) d.push = *direction;
  if (spread >= 0) d.pushForce = spread;
  onDamage(&d);
}

CVector CCharacter::worldBoundsCentre() const {
  const CVector local = localBoxMin.add(localBoxMax).scaled(0.5f);
  CVector turned;
  matrix.transform(turned, local);
  return position.add(turned);
}

void CCharacter::onDamage(SDamage* d) {
  using namespace chardamage;
  if (gGameState.godMode && gHeroes.heroes[0] == this) {
    reject(d);
    return;
  }
  if (invulnerableFlag) {
    gEventList.execute("ShotInvulnerable");
    reject(d);
    return;
  }
  if (d->hitId == lastHitId) {  // one shot touching several parts counts once
    reject(d);
    return;
  }
  if (d->amount <= 0) {
    d->damageType = EDamageType::kIgnored;
    return;
  }
  lastHitId = d->hitId;
  const CVector* direction = d->push.length() > 0 ? &d->push : nullptr;
  switch (d->damageType) {
    case EDamageType::kExplode:
      gFire.createExplosion(worldBoundsCentre(), kExplosionPower, kExplosionDamage, 0, 0);
      blowApart(direction, d->pushForce);
      break;
    case EDamageType::kFallApart:
    case EDamageType::kChopped:
      blowApart(direction, d->pushForce);
      break;
    case EDamageType::kShatter:
      playSound("glass-1.wav@2.0");
      gMissionState.setActorActive(this, false);
      break;
    case EDamageType::kBullet:
      playBulletHitSound(this);
      break;
    default:
      break;
  }
  // The record's amount: the classes write what they dealt only after this stage returns.
  gCoreServices.flashHealthBar(this, d->amount);
  alertTimer() = randomFloat(10.0f, 30.0f);
}

bool CCharacter::hitTest(CCollisionInfo* q) {
  using namespace chardamage;
  const int queryClass = q->queryClass;
  if (queryClass == 1 || queryClass == 4 || queryClass == 9) return false;
  if (queryClass != 2 && queryClass != 5 && queryClass != 7 && getLifeState() > 0) return false;
  if (queryClass == 2 && invulnerableFlag) return false;
  bool hit;
  switch (q->kind) {
    case CCollisionInfo::kSegment:
    case CCollisionInfo::kSphere:
    case CCollisionInfo::kPolyhedron:
      hit = hasModel() && model.model && collideDeformableModel(this, q, &model);
      break;
    case CCollisionInfo::kMovingSphere:
    case CCollisionInfo::kMovingCapsule: {
      // A mover that passes through this character asks no geometry at all: the hero's own moves
      // go through the crowd this way.
      auto* mover = static_cast<CCharacter*>(castActor(gCurrentActor, gCharacterType.hash));
      if (mover && mover != this && passThrough(this, mover)) return false;
      CVector lower, upper;
      matrix.transform(lower, CVector(0, radius + 0.01f, 0));
      matrix.transform(upper, CVector(0, height - radius, 0));
      lower = position.add(lower);
      upper = position.add(upper);
      // A sweep through a crowd passes most of it: the capsule's box and its distance seen from
      // above turn those away before the exact test.
      if (isCapsuleBoxOutside(q, lower, upper, radius) || isCapsuleClearOfSweep(q, lower, upper, radius)) return false;
      hit = q->testCapsule(lower, upper, radius);
      break;
    }
    default:
      hit = collideBounds(this, q);
      break;
  }
  if (!hit) return false;
  q->groundType = kSurfaceCharacter;
  return true;
}

void CCharacter::updateBounds() {
  if (hasModel() && model.model) {
    setBounds(model.getBoundingBox());
    return;
  }
  const float h = height > 0 ? height : 6.0f;
  CBoundingBox3D box;
  box.min = CVector(-radius, 0, -radius);
  box.max = CVector(radius, h, radius);
  setBounds(&box);
}

void CCharacter::emitHitGore(const SDamage* d) {
  if (d->pushScale <= 0) return;
  CVector turned;
  matrix.transform(turned, d->hitPointLocal);
  const CVector point = position.add(turned);
  CGore::sprayBlood(point, &d->push, static_cast<int>(d->amount * d->pushScale) + 1, goreKind);
  CGore::spawnBloodMist(point, goreKind);
}

void characterOnDamage(CCharacter* character, SDamage* damage) { character->CCharacter::onDamage(damage); }
