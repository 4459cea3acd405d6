// The damage stage every character shares: whether a hit counts at all, the reactions all
// characters give to explosions, shattering and bullets, the HUD flash and the alert time; and
// around it takeDamage and kill, the character's answer to collision queries and its bounds.
#include <cstring>

#include "core/characters/characterentry.h"
#include "core/fx/fire.h"
#include "core/fx/gore.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/state/character.h"
#include "core/state/damage.h"
#include "core/state/eventlist.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/state/services.h"
#include "engine/math/random.h"

namespace chardamage {

enum : int32_t { kDamageFallApart = 4, kDamageShatter = 5, kDamageChopped = 7 };
enum : int32_t { kSurfaceCharacter = 16 };
constexpr float kExplosionPower = 2.0f;
constexpr float kExplosionDamage = 500.0f;

// Shared by every character: a hail of bullets plays at most three hit sounds at once.
uint32_t gBulletHitSoundRing[3] = {};

void reject(SDamage* d) {
  d->damageType = kDamageIgnored;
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

// Two characters that pass through each other: either has collision off or lists the other.
bool passThrough(CCharacter* self, CCharacter* mover) {
  return self->noCollision || mover->noCollision || isIgnoredBy(self, mover) || isIgnoredBy(mover, self);
}

}  // namespace chardamage

void CCharacter::takeDamage(int type, float amount) {
  if (getLifeState() > 0) return;
  SDamage d;
  d.init();
  d.damageType = type;
  d.amount = amount;
  onDamage(&d);
}

void CCharacter::kill(int type, const CVector* direction, float spread) {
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
  if (gGame.godMode && gHeroes.heroes[0] == this) {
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
    d->damageType = kDamageIgnored;
    return;
  }
  lastHitId = d->hitId;
  const CVector* direction = d->push.length() > 0 ? &d->push : nullptr;
  switch (d->damageType) {
    case kDamageExplode:
      gFire.createExplosion(worldBoundsCentre(), kExplosionPower, kExplosionDamage, 0, 0);
      blowApart(direction, d->pushForce);
      break;
    case kDamageFallApart:
    case kDamageChopped:
      blowApart(direction, d->pushForce);
      break;
    case kDamageShatter:
      playSound("glass-1.wav@2.0");
      gMission.setActorActive(this, false);
      break;
    case kDamageBullet:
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
      auto* mover = static_cast<CCharacter*>(castActor(gCurrentActor, gCharacterType.hash));
      if (mover && mover != this && passThrough(this, mover)) return false;
      CVector lower, upper;
      matrix.transform(lower, CVector(0, radius + 0.01f, 0));
      matrix.transform(upper, CVector(0, height - radius, 0));
      hit = q->testCapsule(position.add(lower), position.add(upper), radius);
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
