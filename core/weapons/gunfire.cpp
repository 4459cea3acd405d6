// A gun's trigger: the pull (shots, pellets, a rocket or a grenade handed to the projectile
// manager, or the spitfire's flame kept burning), the release, the readiness test, the reload and
// the spent shells.
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/sonicshot.h"
#include "core/weapons/gun.h"
#include "core/world/orvexset.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "wincore/vibration.h"

namespace gunfire {

constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi * 0.0055555557f;  // a degree as randomVectorInCone's spread
constexpr int kPellets = 10;
constexpr float kPelletSpread = kPi * 15.0f * 0.0055555557f;
constexpr float kFuelPerUnit = 5.0f;
constexpr float kForce = 20.0f;
constexpr float kGrenadeSpeed = 30.0f;
constexpr float kGrenadeFuse = 3.0f;
constexpr float kTraceHalfWidth = 0.125f;
constexpr uint32_t kTraceHead = 0x3FF9DF00u, kTraceTail = 0x00F9DF00u;
constexpr uint32_t kNailHead = 0xFF444444u, kNailTail = 0x00444444u;
constexpr uint32_t kRocketColour = 0xFFFFFFFFu;
constexpr uint32_t kMuzzleLightColour = 0xFF8040u;
constexpr float kFlameLightRate = 30.0f;
constexpr float kFlameFadeRate = -15.0f;
// The most rounds a pull makes up for a long frame: the frame clock's longest step (0.25 s) at the
// fastest kind's rate (35 a second) owes fewer.
constexpr int kMaxOwedRounds = 16;

// Ammunition codes that change what a pull launches.
constexpr int32_t kAmmoSpitfire = 5;
constexpr int32_t kAmmoRocket = 10;
constexpr int32_t kAmmoPellets = 14;
constexpr int32_t kAmmoGrenade = 15;

// Pad vibration events of a hero's shots.
constexpr int kRumbleBullet = 8;
constexpr int kRumbleRocket = 7;
constexpr int kRumblePellets = 9;

// Effect states (getEffectState).
constexpr int kEffectDying = 1;
constexpr int kEffectDead = 2;

bool loops(int32_t kind) { return kind == kGunMachinegun || kind == kGunSpitfire || kind == kGunMinigun; }

CVector unitOrZero(const CVector& v) {
  const float length = v.length();
  return length > 0 ? v.scaled(1.0f / length) : CVector(0, 0, 0);
}

void addMuzzleLight(const CVector& at, float radius) {
  gOrvexSet.addDynamicLight(at, radius, kMuzzleLightColour, 0, 0, 0);
}

}  // namespace gunfire

CVector CGun::toWorld(const CVector& local) const {
  CVector out;
  matrix.transform(out, local);
  return out.add(position);
}

bool CGun::isReady() {
  if (coolDown > 0) return false;
  return !(gunType == kGunMachinegun && overheated);
}

void CGun::payRound() {
  const bool hero = isCarriedByHero(this);
  if (!(gGameState.unlimitedAmmo && hero) && ammoCount != kUnlimitedAmmo && ammoType != gunfire::kAmmoSpitfire)
    ammoCount--;
}

void CGun::launchRound(const CVector& muzzle, const CVector& aimPoint, const CVector& aim) {
  using namespace gunfire;
  const bool hero = isCarriedByHero(this);
  SDamage damage;
  damage.init();
  damage.damageType = damageType;
  damage.amount = getDamage();
  damage.subType = ammoType;
  damage.hitPosition = aimPoint;
  damage.source = this;
  damage.attacker = carrier;
  damage.pushScale = 0.4f;
  damage.push = aim.scaled(kForce);
  damage.hitFactor = kindEntry->hitFactor;
  damage.flagA = ammoType == kAmmoRocket || ammoType == kAmmoGrenade ? 1 : 0;
  CVector direction;
  switch (ammoType) {
    case kAmmoPellets:
      // Each pellet is its own hit, so one victim can take several pellets of a shot.
      for (int i = 0; i < kPellets; i++) {
        randomVectorInCone(direction, aim, kPelletSpread);
        damage.hitId = nextDamageId();
        gFire.createBullet(muzzle, direction, &damage, kTraceHead, kTraceTail, kTraceHalfWidth);
      }
      if (hero) rumbleController(kRumblePellets, 0, 0, 0);
      break;
    case kAmmoGrenade:
      // The grenade makes its own blast: it keeps no record.
      gFire.launchGrenade(aimPoint, aim.scaled(kGrenadeSpeed), 0, kGrenadeFuse, 0);
      break;
    case kAmmoRocket:
      gFire.createBullet(muzzle, aim, &damage, kRocketColour, kRocketColour, kTraceHalfWidth);
      if (hero) rumbleController(kRumbleRocket, 0, 0, 0);
      break;
    default: {
      randomVectorInCone(direction, aim, kDegree);
      const bool nails = gunType == kGunNailgun;
      gFire.createBullet(muzzle, direction, &damage, nails ? kNailHead : kTraceHead, nails ? kNailTail : kTraceTail,
                         kTraceHalfWidth);
      if (hero) rumbleController(kRumbleBullet, 0, damage.amount, 0);
      break;
    }
  }
}

int CGun::fire() {
  using namespace gunfire;
  if (!isReady() || !kindEntry) return 0;
  pulls++;
  firing = 1;
  CVector local;
  const CVector muzzle = toWorld(getMuzzlePoint(local));
  const CVector aimPoint = toWorld(getAimPosition(local));
  CVector aimVector;
  getAimVector(aimVector);
  const CVector aim = unitOrZero(aimVector);
  // Restarted even when the pull fails for lack of ammunition: empty clicks come at the fire rate.
  // Added to what the last frame overran, so that the rounds keep the rate's own spacing.
  const float period = kindEntry->fireRate > 0 ? 1.0f / kindEntry->fireRate : 0;
  coolDown += period;

  if (gunType == kGunSonic) {
    if (triggerHeld || gSonicShot.active) return 0;
    triggerHeld = 1;
    return 1;
  }
  if (!hasAmmo()) {
    gSound.playSfxAt(this, "weapSfxweapon_empty.wav", &muzzle);
    return 0;
  }
  shots++;
  payRound();

  if (gunType == kGunChainsaw) {
    triggerHeld = 1;
    return 1;
  }
  const bool wasHeld = triggerHeld != 0;
  if (ammoType == kAmmoSpitfire) {
    if (fuelTime <= 0) fuelTime = kFuelPerUnit;
    if (wasHeld) {
      const CVector zero(0, 0, 0);
      switch (getEffectState(flameEffect)) {
        case kEffectDying:
          restartEffect(flameEffect, muzzle, aimVector, zero, zero, 0);
          gGunShared.lightRate = kFlameLightRate;
          break;
        case kEffectDead:
          flameEffect = startEffect("flameThrower.fx", muzzle, aimVector, zero, zero, 0);
          gGunShared.lightRate = kFlameLightRate;
          gGunShared.lightLevel = 0;
          break;
        default: break;  // still emitting
      }
    }
    if (flameHitTime <= 0) flameHitId = int32_t(nextDamageId());
    flameGrowth = 1.0f;
  } else {
    launchRound(muzzle, aimPoint, aim);
    // A frame longer than the gun's period owes it the rounds it held back: they leave together,
    // so the gun fires at its rate at any frame rate.
    launchOwedRounds(0);
    gFire.createMuzzleFlash(muzzle, matrix, this);
  }

  playWeaponSound(wasHeld && loops(gunType) ? kGunSoundLoop : kGunSoundStart);
  triggerHeld = 1;
  if (gunType != kGunSpitfire) ejectShell();
  switch (gunType) {
    case kGunMachinegun: addMuzzleLight(position, 10.0f); break;
    case kGunShotgun: addMuzzleLight(position, 25.0f); break;
    case kGunMinigun:
      // Every second shot: a light each frame would make the barrels strobe.
      if (gGunShared.muzzleLightToggle) {
        addMuzzleLight(position, 10.0f);
        gGunShared.muzzleLightToggle = 0;
      } else {
        gGunShared.muzzleLightToggle = 1;
      }
      break;
    default: break;
  }
  return 1;
}

int CGun::launchOwedRounds(float within) {
  using namespace gunfire;
  const float period = kindEntry && kindEntry->fireRate > 0 ? 1.0f / kindEntry->fireRate : 0;
  if (period <= 0) return 0;
  CVector local;
  const CVector muzzle = toWorld(getMuzzlePoint(local));
  const CVector aimPoint = toWorld(getAimPosition(local));
  CVector aimVector;
  getAimVector(aimVector);
  const CVector aim = unitOrZero(aimVector);
  int owed = 0;
  for (; coolDown <= within && owed < kMaxOwedRounds && hasAmmo(); owed++) {
    coolDown += period;
    shots++;
    payRound();
    launchRound(muzzle, aimPoint, aim);
    ejectShell();
  }
  return owed;
}

void CGun::releaseTrigger() {
  firing = 0;
  if (!triggerHeld) return;
  if (gunType == kGunSpitfire) {
    stopEffect(flameEffect);  // the flame tip stays lit
    gGunShared.lightRate = gunfire::kFlameFadeRate;
  }
  if (gunType == kGunSonic && !releaseSonic()) return;
  playWeaponSound(kGunSoundTail);
  triggerHeld = 0;
  flameGrowth = -1.0f;
}

void CGun::reload() {
  if (coolDown > 0) return;
  playWeaponSound(kGunSoundSwap);
  fillAmmo();
}

void CGun::ejectShell() {
  const SGunKind* kind = findGunKind(gunType);
  if (!kind || !kind->shellModel) return;
  CModel* shell = getModel(kind->shellModel);
  CEulerAngles spin;
  spin.pitch = randomFloat(-gunfire::kPi / 8, gunfire::kPi / 8);
  spin.heading = randomFloat(-gunfire::kPi / 8, gunfire::kPi / 8);
  spin.bank = 0;
  CMatrix turn;
  turn.fromEuler(spin);
  CVector turned, velocity;
  turn.transform(turned, CVector(3.0f, 3.0f, -4.0f));
  matrix.transform(velocity, turned);
  gFire.ejectShell(position, orientation, velocity, shell);
  if (gunType == kGunMinigun) gFire.ejectShell(position, orientation, velocity, shell);
}
