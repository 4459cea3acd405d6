// The spider boss's two ranged attacks: the pair of webs sprayed from its head along the z axes of
// two bones, tested in turn against hero 0 while the web motion is in its second key segment, and
// the glowing shot thrown from its tail. Both are tested against hero 0 alone (walls shield him
// from neither) and carry the attack's swing id, so one attack hurts him once.
#include <cmath>
#include <cstdio>

#include "core/creatures/flighttrace.h"
#include "core/creatures/spiderboss.h"
#include "core/fx/effects.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/shotpath.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/worldquery.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"

using namespace vecops;

namespace spiderbossattacks {
const char* const kWebEffect = "fx_web.fx";
const char* const kProjectileEffect = "SpiderBossProjectile.fx";
constexpr float kWebReach = 30.0f;
constexpr float kWebFollowLength = 10.0f;
constexpr float kWebLife = 1.1f;
constexpr float kWebRadius = 1.0f;
constexpr float kWebTickTime = 0.066f;
constexpr float kChargeLife = 1.0f;
constexpr float kShotRadius = 1.25f;
constexpr float kTraceTime = 999.0f;
constexpr float kHeroHitGore = 0.4f;

// Web i leaves the first bone and points along the second's z axis.
const int kWebBones[CSpiderBoss::kWebCount][2] = {{CSpiderBoss::kHead5, CSpiderBoss::kHead3},
                                                  {CSpiderBoss::kHead1, CSpiderBoss::kShoulderFore}};

void stopRunning(uint32_t handle) {
  if (CSpiderBoss::effectRunning(handle)) gCreatureCalls.stopEffect(handle);
}
}  // namespace spiderbossattacks

CVector CSpiderBoss::boneAxis(int bone, float length) {
  CVector axis(0, 0, length);
  if (bone >= 0 && model.getMotionList()) {
    CXform rotation;
    CQuaternion::toRotation(rotation, model.getBoneWorldRotation(bone));
    CXform::clearTranslation(rotation);
    CXform::transformPointInPlace(axis, rotation);
  }
  CVector world;
  matrix.transform(world, axis);
  return world;
}

// --- The webs -------------------------------------------------------------------------------

void CSpiderBoss::followWebs() {
  using namespace spiderbossattacks;
  // Through the web motion the webs' aim follows their bones whether or not their effects could be
  // shown (every effect slot in use): what they hurt never hangs on what is drawn.
  const bool webbing = currentState() == kWebAttack;
  for (int i = 0; i < kWebCount; i++) {
    const bool shown = effectRunning(webEffects[i]);
    if (!shown && !webbing) continue;
    if (shown) gCreatureCalls.setEffectPos(webEffects[i], boneWorldPosition(bones[kWebBones[i][0]]));
    const CVector axis = boneAxis(bones[kWebBones[i][1]], kWebFollowLength);
    webDirections[i] = lengthSquared(axis) > 0 ? unit(axis) : CVector(0, 0, 0);
    if (shown) setEffectDir(webEffects[i], webDirections[i]);
  }
}

void CSpiderBoss::phaseWindows(int m) {
  if (m == kWebAttack) stepWeb();
}

// The webs come out once the delay has run out while the motion is in its first key segment,
// however long the frame that stepped through it; their tests come in its second.
void CSpiderBoss::stepWeb() {
  if (webDelay <= 0 && phaseWindowMet(kWebAttack, 0.0f, 1.0f, EPhaseEnds::kOpenHigh)) startAttackEffects();
  if (webTickTimer <= 0 && phaseWindowMet(kWebAttack, 1.0f, 2.0f, EPhaseEnds::kOpenHigh)) {
    strike(false);
    webTickTimer = spiderbossattacks::kWebTickTime;
  }
}

void CSpiderBoss::startAttackEffects() {
  using namespace spiderbossattacks;
  if (!victim) return;
  const int m = currentState();
  if (m == kWebAttack && !effectRunning(webEffects[0]) && !effectRunning(webEffects[1])) {
    for (int i = 0; i < kWebCount; i++)
      webEffects[i] = gCreatureCalls.startEffect(kWebEffect, boneWorldPosition(bones[kWebBones[i][0]]),
                                                 boneAxis(bones[kWebBones[i][1]], kWebReach), kWebLife);
  } else if (m == kCharge && !effectRunning(chargeEffect)) {
    chargeEffect = gCreatureCalls.startEffect(kProjectileEffect, boneWorldPosition(bones[kTail2]), CVector(0, 0, 0),
                                              kChargeLife);
  }
}

// --- The shot -------------------------------------------------------------------------------

void CSpiderBoss::launchShot() {
  using namespace spiderbossattacks;
  if (!victim) return;
  const float speed = randomFloat(35.0f, 40.0f);
  shotVelocity = CVector(0, 0, 0);
  const CVector aim = victim->boundsCentre;
  shotPosition = boneWorldPosition(bones[kTail2]);
  shotLife = randomFloat(1.0f, 1.5f);
  const CVector toAim = aim - shotPosition;
  if (lengthSquared(toAim) > 0) shotVelocity = unit(toAim) * speed;
  const float wall = straightFlightTime(shotPosition, shotVelocity, kTraceTime);
  if (wall >= 0) shotLife = wall;
  shotAlive = 1;
  if (shotSound && gSound.isPlaying(shotSound)) gSound.stopSfx(shotSound);
  char reference[32];
  snprintf(reference, sizeof reference, "projectile-0%d.wav@3", randomInt(1, 8));
  shotSound = gSound.playSfxFollow(this, reference, &shotPosition);
  stopRunning(chargeEffect);
  if (!effectRunning(shotEffect))
    shotEffect = gCreatureCalls.startEffect(kProjectileEffect, shotPosition, CVector(0, 0, 0), 0);
}

// A spent shot's sound plays on; one that meets the hero is silenced.
void CSpiderBoss::updateShot(float dt) {
  using namespace spiderbossattacks;
  if (!shotAlive) return;
  shotLife -= dt;
  if (shotLife < 0) {
    shotAlive = 0;
    stopRunning(shotEffect);
    return;
  }
  const CVector from = shotPosition;
  shotPosition = shotPosition + shotVelocity * dt;
  if (strike(true, from)) {
    stopRunning(shotEffect);
    if (shotSound && gSound.isPlaying(shotSound)) gSound.stopSfx(shotSound);
    shotAlive = 0;
  } else if (effectRunning(shotEffect)) {
    gCreatureCalls.setEffectPos(shotEffect, shotPosition);
  }
}

// --- The strike -----------------------------------------------------------------------------

bool CSpiderBoss::strike(bool shot, const CVector& shotFrom) {
  using namespace spiderbossattacks;
  CCharacter* h = hero();
  if (!h) return false;
  const auto touches = [&](CCollisionInfo& query) {
    query.ignoreActor(this);
    query.ignoreClass("!CMainCharacter");
    return h->hitTest(&query);
  };
  CVector direction;
  bool touched;
  if (shot) {
    direction = h->position - position;
    touched = alongShotPath(shotFrom, shotPosition, kShotRadius, [&](const CVector& at) {
      CCollisionInfo query;
      query.setSphere(at, kShotRadius);
      return touches(query);
    });
  } else {
    if (currentState() != kWebAttack) return false;
    const int web = webToggle ? 1 : 0;
    webToggle = webToggle ? 0 : 1;
    direction = webDirections[web] * kWebReach;
    CCollisionInfo query;
    query.setMovingSphere(boneWorldPosition(bones[kWebBones[web][0]]), kWebRadius, direction);
    touched = touches(query);
  }
  if (!touched) return false;
  SDamage d =
      swingDamage(EDamageType::kGeneric, shot ? randomFloat(6.0f, 12.0f) : randomFloat(3.0f, 7.0f), direction, kHeroHitGore);
  h->onDamage(&d);
  return true;
}
