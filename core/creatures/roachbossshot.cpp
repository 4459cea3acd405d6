// The roach boss's one shot: the charged sphere thrown from its body or the hurt shot thrown from
// its tail, flying straight at the victim, glowing with an effect and a light, hurting hero 0 alone
// and ending where its straight path first meets the set. Drawn in the third pass.
#include <cmath>
#include <cstdio>

#include "core/creatures/flighttrace.h"
#include "core/creatures/roachboss.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/shotpath.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/worldquery.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/math/random.h"

using namespace vecops;

namespace roachbossshot {
// One set of shot fields serves both kinds of shot, so at most one is in flight per boss.
// launchShot fixes its direction, speed and lifetime, updateShot flies it each frame and ends it
// on a hit or when its time is up, and renderThirdPass draws it while shotAlive is set. The damage
// is worked out from charge on the way, not at launch.
const char* const kChargedEffect = "lightningSphere.fx";
const char* const kHurtEffect = "hurtProjectile.fx";
const char* const kHurtSound = "boss_roach-projectile-start-1.wav";
const char* const kChargedSound = "boss_roach-projectile-start-2.wav";
constexpr float kTraceTime = 999.0f;
constexpr float kShotRadius = 1.25f;
constexpr float kLightRadius = 10.0f;
constexpr uint32_t kHurtColour = 0xF9D81E, kChargedColour = 0xAA00B0;
constexpr float kHeroHitGore = 0.4f;

void stopEffect(uint32_t* handle) {
  if (CRoachBoss::effectLive(*handle)) gCreatureCalls.stopEffect(*handle);
}
}  // namespace roachbossshot

// Without a victim nothing is launched, and a shot already in the air keeps flying.
void CRoachBoss::launchShot() {
  using namespace roachbossshot;
  const float speed = randomFloat(18.0f, 23.0f);
  if (!victim) return;
  shotVelocity = CVector(0, 0, 0);
  // The signal does not say which shot it means; the state does. A throw while the shield is
  // lowered is the hurt shot, which keeps its soaked-up charge, while the charged sphere resets it
  // to 1.
  const bool hurtShot = currentState() == kShieldDown;
  if (hurtShot) {
    shotPosition = tailPointWorld();
  } else {
    shotPosition = bodyPointWorld();
    charge = 1.0f;
  }
  // Aimed once, at the centre of the victim's bounds. The velocity is not changed in flight, so a
  // victim who moves can dodge.
  const CVector direction = unit(victim->boundsCentre - shotPosition);
  vectorToEuler(shotOrientation, direction);
  shotLife = randomFloat(2.0f, 3.0f);
  shotVelocity = direction * (speed * shotSpeedFactor);
  // The flight time to the set replaces the random life: 40 units at 20 a second gives 2 s. A
  // negative result keeps the random 2 to 3 s.
  const float wall = straightFlightTime(shotPosition, shotVelocity, kTraceTime);
  if (wall >= 0) shotLife = wall;
  shotAlive = 1;
  shotHitId = swingId;
  if (shotSound && gSound.isPlaying(shotSound)) gSound.stopSfx(shotSound);
  // Both kinds are stopped before either starts, since a new handle would overwrite the old one
  // and leave its effect out of reach.
  stopEffect(&hurtShotEffect);
  stopEffect(&shotEffect);
  const CVector none(0, 0, 0);
  if (hurtShot) {
    hurtShotEffect = gCreatureCalls.startEffect(kHurtEffect, shotPosition, none, 0);
    shotSound = gSound.playSfxFollow(this, kHurtSound, &shotPosition);
  } else {
    shotEffect = gCreatureCalls.startEffect(kChargedEffect, shotPosition, none, 0);
    shotSound = gSound.playSfxFollow(this, kChargedSound, &shotPosition);
  }
}

void CRoachBoss::updateShot(float dt) {
  using namespace roachbossshot;
  if (!shotAlive) return;
  shotLife -= dt;
  // Time is checked before moving, so the shot is not carried past the point where its life ends.
  if (shotLife < 0) {
    shotAlive = 0;
    stopEffect(&hurtShotEffect);
    stopEffect(&shotEffect);
    return;
  }
  const CVector from = shotPosition;
  shotPosition = shotPosition + shotVelocity * dt;
  if (shotHitTest(from)) {
    stopEffect(&hurtShotEffect);
    stopEffect(&shotEffect);
    if (shotSound) gSound.stopSfx(shotSound);
    shotAlive = 0;
    return;
  }
  // The light is added anew each frame and depends on a live effect. If neither effect is live,
  // the shot still flies and can hit, but gives no light.
  if (effectLive(hurtShotEffect)) {
    gCreatureCalls.setEffectPos(hurtShotEffect, shotPosition);
    gCreatureCalls.addLight(shotPosition, kLightRadius, kHurtColour);
  } else if (effectLive(shotEffect)) {
    gCreatureCalls.setEffectPos(shotEffect, shotPosition);
    gCreatureCalls.addLight(shotPosition, kLightRadius, kChargedColour);
  }
}

bool CRoachBoss::shotHitTest(const CVector& from) {
  using namespace roachbossshot;
  CCharacter* h = hero();
  if (!h) return false;
  SDamage d =
      swingDamage(EDamageType::kGeneric, randomFloat(charge + 6.0f, charge + 12.0f), h->position - position, kHeroHitGore);
  d.hitId = shotHitId;
  // The whole stretch flown this frame is tested, not just its end: at the top speed of 23 x 1.5 =
  // 34.5, a frame of 0.1 s covers 3.45 units, more than the sphere's width of 2.5.
  const bool touched = alongShotPath(from, shotPosition, kShotRadius, [&](const CVector& at) {
    CCollisionInfo query;
    query.setSphere(at, kShotRadius);
    query.ignoreActor(this);
    query.ignoreClass("!CMainCharacter");
    return h->hitTest(&query);
  });
  if (!touched) return false;
  h->onDamage(&d);
  return true;
}

int CRoachBoss::renderThirdPass() {
  if (!shotAlive) return 0;
  CMini3D::setCullMode(kCullOff);
  // Depth is tested but not written, so the shot hides behind solid things without hiding what is
  // drawn after it. Depth and cull modes are set back at the end for later drawing.
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::setPosition(&shotPosition);
  const CVector origin(0, 0, 0);
  CMini3D::pushMatrix(&shotOrientation, &origin);
  if (shotModel.model) shotModel.render(nullptr);
  // Popped before the position goes back to the origin, so the entry beneath is the one reset.
  CMini3D::popMatrix();
  CMini3D::setPosition(&origin);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setCullMode(kCullCounterClockwise);
  return 1;
}
