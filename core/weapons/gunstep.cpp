// A gun's step, once a frame: the loop sound of a held trigger, silence for letterbox mode, the
// machinegun's heat, the spitfire's flame (it burns here, not in the pull) and the firing
// animation; the sonic kind's charge and wave follow in sonic.cpp.
#include <cmath>

#include "core/fx/effects.h"
#include "core/physics/collisioninfo.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/worldquery.h"
#include "core/weapons/gun.h"
#include "core/weapons/weaponholder.h"
#include "core/world/orvexset.h"
#include "engine/model/model.h"
#include "engine/sound/sndmain.h"

namespace gunstep {

constexpr float kHeatLimit = 5.0f;
constexpr float kOverheatedCooling = 0.25f;
constexpr float kOverheatEnd = kHeatLimit * 0.98f;
// A round due as the heat passes its limit leaves: the two fall together when the gun fires again
// at 4.9 and its period is the 0.1 it takes to heat up again.
constexpr float kOwedRoundSlack = 1e-4f;
constexpr float kFlameLengthLimit = 3.0f;
constexpr float kFlameReach = 20.0f * 0.33333334f;  // per unit of flame length
constexpr float kFlameRadius = 1.5f;
constexpr float kFlameLightLimit = 25.0f;
constexpr uint32_t kFlameLightColour = 0xFF8040u;
constexpr float kFlameHitHold = 0.3f;
constexpr float kHeroMotionShare = 0.8f;
constexpr float kChainsawIdleSpeed = 0.33f;

float clampTo(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

CVector unitOrZero(const CVector& v) {
  const float length = v.length();
  return length > 0 ? v.scaled(1.0f / length) : CVector(0, 0, 0);
}

}  // namespace gunstep

void CGun::process(float dt) {
  using namespace gunstep;
  if (!carrier) {
    // Loose guns keep their state but run no base step, so a dropped gun stays where it fell; the
    // cool-down of a gun the hero has put away still runs out.
    countDownTimers(dt);
    switch (gunType) {
      case kGunSpitfire:
        stopEffect(flameTipEffect);
        stopEffect(flameEffect);
        break;
      case kGunSonic: resetSonicIdle(); break;
      case kGunMachinegun: heat = clampTo(heat - dt, 0, kHeatLimit); break;
      default: break;
    }
    return;
  }
  if (firing && (gunType == kGunMachinegun || gunType == kGunSpitfire || gunType == kGunMinigun))
    playWeaponSound(kGunSoundLoop);
  if (gGameState.letterboxMode != 0) {
    if (gGunShared.letterboxFlag) {
      for (uint32_t handle : {loopSound, swapSound, tailSound, startSound}) stopSfx(handle);
      releaseTrigger();
      gGunShared.letterboxFlag = 0;
    }
  } else {
    gGunShared.letterboxFlag = 1;
  }
  if (gunType == kGunSpitfire) stepSpitfire(dt);
  if (gunType == kGunMachinegun) stepHeat(dt);
  stepAnimation(dt);
  if (gunType == kGunSonic) {
    stepSonic(dt);
  } else {
    setChargeSound(0, true);
    rewindSonicCharge();
  }
  CWeapon::process(dt);
}

void CGun::stepHeat(float dt) {
  using namespace gunstep;
  if (triggerHeld) heat += dt;
  else if (overheated) heat -= dt * kOverheatedCooling;
  else heat -= dt;
  if (heat > kHeatLimit && !overheated) {
    // The heat passed its limit partway through the frame: a round whose time at the rate came
    // before then still leaves, so that a held gun sputters alike at every frame rate (the
    // rounds' clock counts from this frame's start until the frame's countdown runs).
    if (triggerHeld) launchOwedRounds(dt - (heat - kHeatLimit) + kOwedRoundSlack);
    overheated = 1;
    releaseTrigger();
  }
  if (overheated && heat <= kOverheatEnd) overheated = 0;
  heat = clampTo(heat, 0, kHeatLimit);
}

void CGun::stepSpitfire(float dt) {
  using namespace gunstep;
  flameHitTime -= dt;
  if (flameHitTime < 0) flameHitTime = 0;
  flameLength = clampTo(flameLength + flameGrowth * dt, 0, kFlameLengthLimit);

  CVector local, aimVector;
  const CVector muzzle = toWorld(getMuzzlePoint(local));
  getAimVector(aimVector);
  const CVector zero(0, 0, 0);
  if (!isEffectActive(flameTipEffect)) flameTipEffect = startEffect("flameTip.fx", muzzle, aimVector, zero, zero, 0);
  const CVector aim = unitOrZero(aimVector);
  setEffectPos(flameTipEffect, muzzle);
  setEffectDir(flameTipEffect, aim);

  if (isEffectActive(flameEffect)) {
    setEffectPos(flameEffect, muzzle);
    setEffectDir(flameEffect, aim);
    if (const CWeaponHolder* holder = weaponHolder(carrier); holder && triggerHeld)
      moveEffectParticles(flameEffect, holder->lastFrameMotion().scaled(kHeroMotionShare));

    SDamage damage;
    damage.init();
    damage.damageType = EDamageType::kFire;
    // The flame burns at the kind's fire rate: each frame deals that rate's share of the frame, so
    // what it burns away in a second does not grow with the frame rate.
    damage.amount = getDamage() * (kindEntry ? kindEntry->fireRate * dt : 1.0f);
    damage.subType = ammoType;
    damage.hitFactor = kindEntry ? kindEntry->hitFactor : 0;
    damage.pushScale = 0.4f;
    damage.source = this;
    damage.attacker = carrier;
    damage.hitPosition = muzzle;
    damage.flagA = 0;
    damage.hitId = uint32_t(flameHitId);

    CVector forward;
    matrix.transform(forward, CVector(0, 0, flameLength * kFlameReach));
    SProbe flame = SProbe::movingSphere(muzzle, kFlameRadius, position.add(forward));
    flame.queryClass = kDamageQueryClass;
    flame.ignored = this;
    // The flame never burns the hero, whoever carries it.
    flame.ignoredClasses = "CMainCharacter";
    SProbeHit hit;
    if (worldQuery()->sweep(flame, &hit)) {
      worldQuery()->damageActors(flame, damage);
      flameHitId = int32_t(nextDamageId());
    }

    gGunShared.lightLevel += gGunShared.lightRate * dt;
    flameHitTime = kFlameHitHold;
    if (gGunShared.lightLevel > kFlameLightLimit) gGunShared.lightLevel = kFlameLightLimit;
    if (gGunShared.lightLevel <= 0) gGunShared.lightLevel = 0;
    else gOrvexSet.addDynamicLight(position, gGunShared.lightLevel, kFlameLightColour, 0, 0, 0);
  }

  if (triggerHeld) {
    fuelTime -= dt;
    if (fuelTime <= 0) {
      fuelTime = 0;
      // One unit burns per 5 s of flame, paid as a pull pays: not from an unlimited gun nor from
      // the hero's under the unlimited-ammo option, and never below empty.
      if (!(gGameState.unlimitedAmmo && isCarriedByHero(this)) && ammoCount != kUnlimitedAmmo && ammoCount > 0) ammoCount--;
      ejectShell();
      releaseTrigger();
    }
  }
}

void CGun::stepAnimation(float dt) {
  using namespace gunstep;
  if (!model.model || !kindEntry) return;
  const float frames = float(model.model->frameCount);
  float f = model.frame / frames;
  const float rate = kindEntry->fireRate;
  if (gunType == kGunChainsaw) {
    // The blade always turns, faster while the trigger is held.
    f += kindEntry->spinRate * (triggerHeld ? 1.0f : kChainsawIdleSpeed) * dt;
    if (f > 1) f -= std::floor(f);
  } else if (gunType == kGunSonic) {
    if (triggerHeld) f += rate * dt;
    else if (f != 0) f -= rate * dt;
  } else if (f < 1 || triggerHeld) {
    f += rate * dt;
    if (f > 1) f = triggerHeld ? f - std::floor(f) : 1.0f;
  }
  model.setFrameFraction(f);
}
