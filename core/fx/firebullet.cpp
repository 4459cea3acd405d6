// Bullets and rockets: one ray at firing finds where the world stops the shot; the bullet then
// flies along it, sweeping for actors each frame. Also the muzzle flashes and the impact effect.
#include <cmath>
#include <cstdio>

#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/fx/gore.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/characterbase.h"
#include "core/state/heroes.h"
#include "core/state/orvexactor.h"
#include "core/state/services.h"
#include "core/state/worldquery.h"
#include "core/world/groundtypes.h"
#include "core/world/orvexset.h"
#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/vertex.h"
#include "engine/math/random.h"
#include "engine/model/modelinstance.h"
#include "engine/render/texture.h"
#include "engine/sound/sndmain.h"

using namespace vecops;

namespace firebullet {

// A shot that meets no world surface ends this far out and goes through the same impact code
// there.
constexpr float kRayLength = 1000.0f;
constexpr uint32_t kRocketLightColour = 0xFF8040;
// World parts with this flag take no impact mark.
constexpr int32_t kNoMarkPartFlag = 0x800;
// Limits how many actors one bullet can hit in a single step, and with it the number of sweeps.
constexpr int kMaxVictimsPerStep = 5;
constexpr int32_t kFastAmmo = 16;

// False for a null actor and while there is no hero, so such shots get neither the extra speed nor
// the wide probe.
bool isHero(const COrvexActor* actor) {
  return actor && gHeroes.count > 0 && actor == static_cast<COrvexActor*>(gHeroes.heroes[0]);
}

}  // namespace firebullet

void CBullet::clear() {
  active = 0;
  sound = 0;
  // Zero is a valid breaker index, so -1 stands for none; update() tests for zero or more.
  endBreaker = -1;
  halfWidth = 0;
  if (trailEffect) stopEffect(trailEffect);
  trailEffect = 0;
}

// Finds the end of the flight at once with a single world ray, so that update() has to sweep only
// for actors. The caller sets damage->hitPosition to the point the shot starts from; trailOrigin
// only places the visible trail. The direction has to be of unit length, because both the ray
// length and the speed are multiplied by it. The damage record is copied, so the caller's may go
// out of scope.
void CFire::createBullet(const CVector& trailOrigin, const CVector& direction, const SDamage* damage,
                         uint32_t headColour, uint32_t tailColour, float halfWidth) {
  using namespace firebullet;
  // The index rests at 100 after the last slot is taken and wraps here. The next shot then takes
  // slot 0, even if its bullet is still flying, and clear() stops that bullet's trail effect
  // first.
  if (bulletIndex >= kMaxBullets) bulletIndex = 0;
  CBullet& b = bullets[bulletIndex++];
  b.clear();
  b.position = b.start = damage->hitPosition;
  b.direction = direction;
  b.trailHead = b.trailOrigin = trailOrigin;
  b.damage = *damage;
  b.shooter = damage->attacker;
  b.endPoint = b.start + direction * kRayLength;
  SProbe ray = SProbe::ray(b.start, b.endPoint);
  ray.queryClass = 5;
  ray.worldOnly = true;
  SProbeHit hit;
  b.leaveMark = 0;
  if (worldQuery()->sweep(ray, &hit)) {
    b.endPoint = hit.point;
    b.endNormal = hit.normal;
    b.leaveMark = (hit.partFlags & kNoMarkPartFlag) ? 0 : 1;
    b.endBreaker = hit.breaker;
    // The ray's findings are stored in the bullet's own damage record, to be used for the impact
    // effect and the breaker when the flight ends.
    b.damage.groundType = hit.groundType;
    b.damage.auxIndex = hit.part;
    b.damage.hitPointLocal = hit.point;
  } else {
    // With nothing hit there is no surface normal, so the impact faces back along the shot.
    b.endNormal = -direction;
  }
  if (b.isRocket()) {
    b.speed = 20.0f;
    b.acceleration = 1.5f;
    b.trailEffect = startEffect("rocketTrail.fx", b.position, -direction, CVector(0, 0, 0), CVector(0, 0, 0), 0.0f);
  } else {
    b.speed = damage->subType == kFastAmmo ? 300.0f : 100.0f;
    b.acceleration = 0;
  }
  // The hero's rounds fly at 150 or 450 instead of 100 or 300, and the hero's rockets start at 30
  // instead of 20.
  if (isHero(b.shooter)) b.speed *= 1.5f;
  b.active = 1;
  b.headColour = headColour;
  b.tailColour = tailColour;
  b.halfWidth = halfWidth;
  record(b.isRocket() ? kRocket : kBullet, trailOrigin, direction, damageTypeCode(damage->damageType), halfWidth, headColour,
         damage->source);
}

// The blast is of the kind that spares the hero, whoever fired the rocket.
void CBullet::explodeAt(const CVector& point) {
  gFire.startBlast(point, 10.0f, 100.0f, CExplosion::kSparesHero);
}

// Moves the shot by one step, damages the actors on that stretch and then handles the end of the
// ray. Speed, sound and light come first and use the position before the move.
void CBullet::update() {
  using namespace firebullet;
  const float dt = fxTimeStep();
  if (isRocket()) {
    speed += acceleration * dt;
    // The cap applies to rockets only. From 20, with a gain of 1.5 per unit of time, a rocket
    // needs 70 units of time to reach it.
    if (speed > 125.0f) speed = 125.0f;
    if (trailEffect) setEffectPos(trailEffect, position);
    if (sound >= 64) {
      setSfxPos(sound, position.x, position.y, position.z);
      const CVector v = direction * speed;
      setSfxVel(sound, v.x, v.y, v.z);
    }
    gOrvexSet.addDynamicLight(position, 22.0f, kRocketLightColour, 0, 0, 0);
  } else if (!sound || !gSound.isPlaying(sound)) {
    // Looks 0.2 time units ahead, which is 20 units at speed 100, so that the sound starts as the
    // bullet approaches. The three shared handles let at most three fly-by sounds play at once,
    // whatever the number of bullets.
    const CVector ahead = position + direction * (speed * 0.2f);
    if (isInListenerRange(ahead.x, ahead.y, ahead.z, 10.0f)) {
      for (uint32_t& handle : gFire.flyBySounds) {
        if (handle && gSound.isPlaying(handle)) continue;
        // Started where the bullet is now: the sound stays there.
        handle = sound = gSound.playSfxAt(nullptr, "bullet-by?.wav", &position);
        break;
      }
    }
  }
  CVector next = position + direction * (speed * dt);
  trailHead = trailHead + direction * (speed * dt);
  // Both distances are measured from the start, and squared lengths suffice for the comparison.
  // With the end 10 away and a step of 2, the position at 10 does not count as past it; the step
  // to 12 does and is cut back to the end point.
  const bool reachesEnd = lengthSquared(next - start) > lengthSquared(endPoint - start);
  if (reachesEnd) next = endPoint;
  // Actors crossing this step's path, the ones already hit passed through. They come before the
  // end of the ray: a shot an actor stops in its last step ends there, once, as it would have in
  // an earlier step at a higher frame rate.
  const bool heroShot = isHero(shooter);
  // The hero's shots sweep a sphere of radius 1.5 and so also hit what they narrowly miss; other
  // shots use a thin ray.
  SProbe probe = heroShot ? SProbe::movingSphere(position, 1.5f, next) : SProbe::ray(position, next);
  probe.queryClass = 5;
  probe.actorsOnly = true;
  probe.ignored = shooter;
  for (int n = 0; n < kMaxVictimsPerStep; n++) {
    SProbeHit hit;
    if (!worldQuery()->sweep(probe, &hit) || !hit.actor) break;
    COrvexActor* victim = hit.actor;
    SDamage record = damage;  // every victim of one bullet sees the same hit id
    record.auxIndex = hit.part;
    CVector local;
    // The transposed rotation undoes the victim's own, which gives the hit point in the victim's
    // axes.
    victim->matrix.transformTransposed(local, hit.point - victim->position);
    record.hitPointLocal = local;
    if (victim != damage.attacker) victim->onDamage(&record);
    // Read after onDamage() has had the record: if set, the shot ends at this victim, otherwise it
    // flies on to the next. The record is a fresh copy for each victim, so a value written for one
    // does not reach another.
    if (record.flagA) {
      if (isRocket()) {
        // The blast is set back along the path, 2 units from an actor and 5 from the end of the
        // ray, so that it does not start on the surface itself.
        explodeAt(hit.point - direction * 2.0f);
      } else if (hit.groundType != kGroundFlesh && hit.groundType != kGroundBlood) {
        gFire.playImpactEffect(hit.point, hit.normal, hit.groundType, 0);
      }
      if (sound) gSound.stopSfx(sound);
      if (trailEffect) stopEffect(trailEffect);
      trailEffect = 0;
      active = 0;
      break;
    }
    if (trailEffect && isEffectActive(trailEffect)) stopEffect(trailEffect);
    // The victim is ignored from here on and the probe resumes at the hit point; otherwise the
    // next sweep would find the same actor again and damage it twice.
    if (probe.extraIgnoredCount < SProbe::kMaxExtraIgnored) probe.extraIgnored[probe.extraIgnoredCount++] = victim;
    probe.from = hit.point;
  }
  // active is tested again because an actor may have stopped the shot in this same step, and the
  // wall behind must then get no impact.
  if (reachesEnd && active) {
    active = 0;
    if (sound) gSound.stopSfx(sound);
    if (isRocket()) {
      explodeAt(endPoint - direction * 5.0f);
      if (trailEffect) stopEffect(trailEffect);
      trailEffect = 0;
    } else {
      gFire.playImpactEffect(endPoint, endNormal, damage.groundType, leaveMark);
    }
    if (endBreaker >= 0) {
      // A copy is passed, so the bullet's own record stays as it was.
      SDamage copy = damage;
      applyBreakerDamage(endBreaker, &copy);
    }
  }
  position = next;
}

void CBullet::render() {
  if (isRocket()) {
    CModelInstance* model = fireModel(2);
    // Without the model the rocket is not drawn, but it still flies and explodes.
    if (!model) return;
    CEulerAngles angles;
    vectorToEuler(angles, direction);
    CMini3D::pushMatrix(&angles, &position);
    model->render(nullptr);
    CMini3D::popMatrix();
    return;
  }
  CVector tail = trailHead - trailOrigin;
  float length = std::sqrt(lengthSquared(tail));
  // The tail grows from the trail origin until it is 7 long: after 3 units of travel it is 3,
  // after 20 it is 7. It therefore never reaches back behind the muzzle.
  if (length > 7.0f) length = 7.0f;
  const CVector base = trailHead - direction * length;
  const float w = halfWidth;
  SDX8LVertex v[4] = {};
  // The tracer is a thin pyramid: its tip is the bullet and the other three corners surround the
  // tail. The nine indices below make the three sides that meet at the tip; the base stays open.
  const CVector corners[4] = {position, base + CVector(0, w, 0), base + CVector(w, -w, 0), base + CVector(-w, -w, 0)};
  const uint32_t colours[4] = {headColour, tailColour, tailColour, headColour};
  for (int i = 0; i < 4; i++) {
    v[i].x = corners[i].x;
    v[i].y = corners[i].y;
    v[i].z = corners[i].z;
    v[i].colour = colours[i];
    v[i].u = v[i].v = 0.5f;
  }
  static const uint16_t kIndices[9] = {0, 1, 2, 0, 2, 3, 0, 3, 1};
  setWhiteTexture(0);
  CMini3D::enableAlphaBlend();
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::polyList(v, 4, kIndices, 3);
  // The depth mode and blending are put back, since whatever is drawn next would inherit them.
  CMini3D::setZMode(kDepthTestBlended);
  CMini3D::disableAlphaBlend();
}

void CFire::createMuzzleFlash(const CVector& position, const CMatrix& weaponMatrix, COrvexActor* weapon) {
  if (muzzleFlashIndex >= kMaxMuzzleFlashes) muzzleFlashIndex = 0;
  CMuzzleFlash& f = muzzleFlashes[muzzleFlashIndex++];
  f.position = position;
  weaponMatrix.toEuler(f.orientation);
  // A random roll of up to 15 degrees, about 0.26 radians, makes successive flashes differ.
  f.orientation.bank = randomFloat(0.0f, 15.0f * 0.017453292f);
  f.weapon = weapon;
  const int32_t kind = weapon ? gCoreServices.gunKind(weapon) : -1;
  // The life is in fxTimeStep() units: with steps of 0.016 a life of 0.02 is still positive after
  // one update and gone after the second.
  if (kind == 0 || kind == 1 || kind == 5) f.life = 0.02f;
  else if (kind == 3) f.life = 0.01f;
}

// Stays on the gun's muzzle as the gun moves; the flash keeps its own random roll.
void CMuzzleFlash::follow() {
  // The pointer is followed in each update and each draw, so the gun has to exist as long as the
  // flash does.
  if (!weapon) return;
  CVector offset;
  weapon->matrix.transform(offset, gCoreServices.gunMuzzlePoint(weapon));
  position = weapon->position + offset;
  orientation.pitch = weapon->orientation.pitch;
  orientation.heading = weapon->orientation.heading;
}

void CMuzzleFlash::update() {
  life -= fxTimeStep();
  follow();
}

void CMuzzleFlash::render() {
  // Repeated here so that a gun that moved after the update still has the flash at its muzzle.
  follow();
  const int32_t kind = weapon ? gCoreServices.gunKind(weapon) : -1;
  // Gun kinds 0, 5 and 1 map to models 4, 5 and 6. Other kinds, or no gun, give -1 and draw
  // nothing.
  const int model = kind == 0 ? 4 : kind == 5 ? 5 : kind == 1 ? 6 : -1;
  CModelInstance* instance = model >= 0 ? fireModel(model) : nullptr;
  if (!instance) return;
  CMini3D::setLighting(0);
  CMini3D::pushMatrix(&orientation, &position);
  CMini3D::setZMode(kDepthTestOnly);
  // Additive blending at half alpha brightens what lies behind, and fog is off so that it does not
  // tint the glow. Blending, depth mode, lighting, fog and alpha are set back after the draw for
  // the sake of what follows.
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::disableFog();
  CMini3D::setAlpha(0.5f);
  CMini3D::setCullMode(kCullCounterClockwise);
  CMini3D::enableAlphaBlend();
  instance->render(nullptr);
  CMini3D::popMatrix();
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestBlended);
  CMini3D::setLighting(1);
  CMini3D::enableFog();
  CMini3D::setAlpha(1.0f);
}

void CFire::playImpactEffect(const CVector& point, const CVector& normal, int groundType, int leaveMark) {
  if (leaveMark) CGore::addImpactMark(point, normal);
  CVector d;
  const float spread = 2.0943952f;
  // Adding 10 to the normal's y sends debris mostly upwards even from a wall: a normal of (1, 0,
  // 0) becomes (1, 10, 0). The angle passed is 120 degrees in radians.
  randomVectorInCone(d, normal + CVector(0, 10, 0), spread);
  // The third argument of spawnDebris() selects the debris texture: 13 is the spark, 17 dust, 5
  // glass, 7 the gut strip and 11 dust again. Types 0 and 1 spawn nothing, and an unknown type is
  // only logged; all of them can still ricochet below.
  switch (groundType) {
    case 0:
    case 1: break;
    case 2:
    case 5: {
      spawnDebris(point, d, 13, 0.03f, 1, 1.0f, 0xFFFFE6BE, 1.0f, 0);
      CVector d2;
      // The second spark is spread around the direction of the first, so the two part.
      randomVectorInCone(d2, d, spread);
      spawnDebris(point, d2, 13, 0.03f, 1, 1.0f, 0xFFFFE6BE, 1.0f, 0);
      break;
    }
    case 6: spawnDebris(point, d, 17, 1.0f, 0, 3.0f, 0xFFFFFFFF, 1.0f, 0); break;
    case 7: spawnDebris(point, d, 5, 0.25f, 0, 1.0f, 0xFFFFE6BE, 1.0f, 0); break;
    case 11:
    case 16: spawnDebris(point, d, 7, 1.0f, 0, 0.6f, 0xFFFFE6BE, 1.0f, 0); break;
    case 12: spawnDebris(point, d, 5, 0.125f, 0, 10.0f, 0xFFFFE6BE, 1.0f, 0); break;
    case 13: spawnDebris(point, d, 17, 10.0f, 0, 5.0f, 0xFF828282, 1.0f, 0); break;
    case 3: case 4: case 8: case 9: case 10: case 14: case 15: case 17:
      spawnDebris(point, d, 11, 1.0f, 0, 0.5f, 0xFFFFE6BE, 1.0f, 0);
      break;
    default: debugPrintf("groundType: %d Unknown\n", groundType); break;
  }
  // About three impacts in ten make a ricochet sound. The three handles form a ring, so a fourth
  // sound stops the oldest and no more than three play together.
  if (randomChance(0.3f)) {
    ricochetIndex = (ricochetIndex + 1) % 3;
    if (ricochetSounds[ricochetIndex]) gSound.stopSfx(ricochetSounds[ricochetIndex]);
    char name[64];
    formatC(name, sizeof name, "ric-%s0?.wav @%f", "mt", 4.0);
    ricochetSounds[ricochetIndex] = gSound.playSfx(nullptr, name);
  }
}
