// The hero's frame in its fixed order: timers, life and death, who drives it, movement and facing,
// firing, the nozzles, the drones and the guns.
#include <cmath>
#include <initializer_list>

#include "core/characters/characterentry.h"
#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/weapons/gun.h"
#include "core/world/orvexset.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/sndmain.h"
#include "engine/math/random.h"



namespace herostep {


// stepHero puts the hero back on this z after every full movement step, whatever drift the slide
// gave him.
constexpr float kPlaneZ = 4.0f;

// Stops at exactly zero: 0.01 left with a dt of 0.016 gives 0, not -0.006.
void decrementTimer(float& t, float dt) { t = t - dt > 0 ? t - dt : 0; }

// The held weapon: what the right hand carries when it is a weapon.
CWeapon* heldWeapon(CMainCharacter* h) {
  // The shared hand index may lie outside this hero's hands, so it is checked before the array is
  // read; callers must accept null.
  if (gHeroShared.rightHand < 0 || gHeroShared.rightHand >= h->numCarryHands) return nullptr;
  return static_cast<CWeapon*>(castActor(h->carryHands[gHeroShared.rightHand].carried, gWeaponType.hash));
}

void startDeathCry(CMainCharacter* h) {
  // A handle of -2 means the cry has not been started. While speech still plays the handle stays
  // -2, so the next frame in life state 1 tries again.
  if (gHeroShared.deathCryHandle != -2 || gSound.isPlaying(uint32_t(gHeroShared.deathCryHandle)) ||
      gSound.isPlaying(h->speechSound))
    return;
  gHeroShared.deathCryHandle = int32_t(gSound.playSfx(h, "red-dead-??.wav @ 6.0"));
  // The length of the take that plays: the reference names a family of samples, not one.
  SampleInfo info;
  // A handle of 0 skips this and leaves deathDelayTime alone, and since 0 is not -2 the cry is not
  // tried again.
  if (gHeroShared.deathCryHandle != 0 && getSfxSampleInfo(uint32_t(gHeroShared.deathCryHandle), &info))
    h->deathDelayTime = info.getLengthSeconds();
}

// Builds by hand the damage record that die() expects, with the chest, turned into the hero's own
// frame, as the hit point.
void dieByHealth(CMainCharacter* h) {
  SDamage d;
  d.amount = 0;
  d.init();
  d.damageType = EDamageType::kGeneric;
  const CVector chest = getBoneWorldPoint(h, h->boneChest).subtract(h->position);
  h->matrix.transformTransposed(d.hitPointLocal, chest);
  // The record's direction, not its push: no hit threw him, so the fall has no push of its own.
  h->matrix.transform(d.push, CVector(0, 0, 5.0f));
  h->die(&d, 0);  // the first death of this life
}

// Sweeps the capsule along this frame's walk step, looking for characters only, and takes one
// point of damage from the first touched. It must run before stepHero clears walkStep, and is
// skipped while hurtTimer() is above zero.
void contactCheck(CMainCharacter* h) {
  CVector a, b;
  float r;
  h->getCollisionCapsule(a, b, r);
  CVector sweep;
  h->matrix.transform(sweep, h->walkStep);
  CCollisionInfo q;
  q.ignoreActor(h);
  q.ignoreClass("!CCharacter");
  q.setMovingCapsule(a, b, r, sweep);
  if (!gOrvexSet.collide(&q) || !q.actor) return;
  SDamage d;
  d.amount = 1.0f;
  d.init();
  d.damageType = EDamageType::kGeneric;
  d.pushScale = 0.4f;
  d.source = q.actor;
  d.hitPosition = q.actor->position;  // a world point: the local hit point stays at the origin
  d.hitId = nextDamageId();
  h->onDamage(&d);
}

void updateLook(CMainCharacter* h, int m, float dt) {
  CVector point;
  // Idle time restarts at any input, so the look follows the aim until more than five seconds pass
  // without one.
  if (h->goalStep == 0 && h->idleTime <= 5.0f) {
    h->matrix.transform(point, h->aimVector);
  } else if (m == 7) {
    h->matrix.transform(point, CVector(h->facingSign * 5.0f, 6.0f, 0));
  } else {
    updateLookTarget(h, dt, nullptr, 0);
    return;
  }
  // The matrix only turned the offset, so the position is added to make it a world point.
  point = h->position.add(point);
  updateLookTarget(h, dt, &point, 0);
}

// Slides the aim point along the gun's forward axis to the depth of the character ahead, or to 8
// units when none is met.
void bossAim(CMainCharacter* h, float dt) {
  CGun* g = h->getCurrentGun();
  if (!g) return;  // a gun that failed its set-up leaves nothing to aim
  const CVector p = g->getGripPoint();
  CVector forward;
  g->matrix.transform(forward, CVector(0, 0, 1.0f));
  CCollisionInfo q;
  q.ignoreClass("!CCharacter");
  q.ignoreActor(h);
  q.setMovingSphere(p, 4.0f, forward.scaled(50.0f));
  float target = 8.0f;
  if (gOrvexSet.collide(&q) && q.actor) {
    auto* hit = static_cast<CCharacter*>(castActor(q.actor, gCharacterType.hash));
    // Depth is measured along z from the grip: a hit at z 10, a grip at z 4 and a radius of 1 give
    // 7. A negative result becomes 1, which keeps the target ahead of the gun.
    target = (hit ? hit->radius : 0) + q.hitPoint.z - p.z;
    if (target < 0) target = 1.0f;
  }
  // The range moves at most 12 units a second, so going from 8 to 20 takes a full second instead
  // of jumping.
  const float step = 12.0f * dt;
  gHeroShared.bossAimRange += clampFloat(-step, target - gHeroShared.bossAimRange, step);
  h->aimPoint = p.add(forward.scaled(gHeroShared.bossAimRange));
}

void fire(CMainCharacter* h, CWeapon* weapon, float dt) {
  if (h->aiDriven) return;
  if (h->softBodyState <= 0 && h->controls.buttons[kButtonWeaponAttack].state == kButtonHeld && weapon) {
    updateCarryHands(h, gGameState.dt);
    weapon->fire();
    h->firedFlag = true;
    const float ammo = weapon->getAmmoCount();
    // Unlimited ammo is excluded by its own value, so that its marker cannot be taken for an empty
    // weapon. The trigger is released before cycling, while this weapon is still at hand.
    if (ammo <= 0 && ammo != float(kUnlimitedAmmo)) {
      weapon->releaseTrigger();
      h->currentWeapon = 0;
      h->cycleWeapon(0);
    }
  } else if (weapon) {
    weapon->releaseTrigger();
  }
  (void)dt;
}

void updateNozzles(CMainCharacter* h) {
  CXform world;
  CXform::fromEuler(world, h->position, h->orientation);
  for (CMainCharacter::SNozzleInfo& n : h->nozzles) {
    // The first negative bone ends the list, so used nozzles must be filled from the front.
    if (n.bone < 0) break;
    // The bone placement is in the hero's space and is applied first, then his place in the world.
    const CXform t = CXform::multiply(placeOnBone(h, n.bone, n.offset), world);
    CXform::getTranslation(t, n.position);
    CXform::transformVector(t, n.direction, CVector(0, 0, 1.0f));
  }
  for (int i = 0; i < 2; i++) {
    if (!isEffectActive(h->nozzleEffects[i])) continue;
    setEffectPos(h->nozzleEffects[i], h->nozzles[i].position);
    setEffectDir(h->nozzleEffects[i], h->nozzles[i].direction);
  }
}

}  // namespace herostep

void CMainCharacter::process(float timeStep) { stepHero(timeStep); }

// Runs one frame. The order matters: timers and death come before movement, the pose follows the
// motion's advance, and firing and nozzles use the position already settled on the plane. An early
// return skips everything below it, including drones and guns.
void CMainCharacter::stepHero(float dt) {
  using namespace herostep;
  // A zero answer holds the hero: his hands are still updated, but none of the timers below run.
  if (updateSpeechAndGesture(this, dt) == 0) {
    updateCarryHands(this, dt);
    return;
  }
  SControlButton* b = controls.buttons;
  // The buttons are overridden before anything below reads them, so a held trigger neither fires
  // nor resets the idle time in this mode.
  if (heroMode == kHeroModeFall) {
    b[kButtonWeaponAttack].state = b[kButtonJetPack].state = kButtonReleased;
    if (hurtTimer() > 0.5f) controls.forward = 0;
  }
  const bool burningNow = updateFire(this, dt) != 0;
  settleDeath();
  // A finished death ends the frame here, but a body that is still burning or soft keeps being
  // stepped.
  if (getLifeState() == 2 && softBodyState <= 0 && !burningNow && deathDone) return;
  if (getLifeState() == 1) startDeathCry(this);
  // This scales the time given to the motion further down: with adrenaline, a dt of 0.02 advances
  // it by 0.06.
  speedFactor = adrenalineTime > 0 ? 3.0f : 1.0f;
  shieldPhase = bounceShieldTime > 0 ? wrapAngle2Pi(shieldPhase + dt * 2.0f) : 0;
  gHeroShared.pulsePhase = wrapAngle2Pi(gHeroShared.pulsePhase + dt);
  CWeapon* weapon = heldWeapon(this);
  // Two full turns a second, which is 12 degrees in a frame of 1/60 second.
  turnBudget = kPi * 4.0f * dt;
  // Health gone without a killing hit (fire on the body, the countdown's end): the death runs
  // here, once a life.
  if (!deathHandled && hitPoints <= 0 && !captive) dieByHealth(this);

  attackingWord = 0;
  // The victim-sharing timer is one of the AI timers, which updateTimers counts below.
  for (float* t : {&bloodyFeetTime, &adrenalineTime, &stealthTime, &absorbShieldTime, &bounceShieldTime,
                   &hitGuardTime, &weaponSwitchTime})
    decrementTimer(*t, dt);
  if (getLifeState() == 1) decrementTimer(deathDelayTime, dt);
  if (hurtTimer() > 0) decrementTimer(hurtFlashTime, dt);
  const bool asked = b[kButtonWeaponAttack].state == kButtonHeld || b[kButtonJetPack].state == kButtonHeld ||
                     std::fabs(controls.look) != 0 || std::fabs(controls.forward) != 0;
  idleTime = asked ? 0 : idleTime + dt;
  updateTimers(this, dt);

  if (softBodyState != appliedSoftBodyState) syncSoftBodyState();
  // A soft body replaces input, gravity and the collision move altogether.
  if (softBodyState > 0) {
    updateSoftBody(dt);
    touchDamageSweep(this);
    updateCarryHands(this, dt);
  } else {
    // Without a motion list the requested state stands in for the motion id, and a negative
    // request counts as 0.
    const int m = model.motionList ? model.getCurrentMotionId() : (requestedState >= 0 ? requestedState : 0);
    appliedSoftBodyState = softBodyState;
    if (burningNow) touchDamageSweep(this);
    // The lock skips driving, movement and posing, while firing, nozzles and guns below still run.
    if (!gHeroShared.gunHoldLock) {
      applyInputSource(followActor(dt), m, dt);
      updateLook(this, m, dt);
      applyGravity(dt, 4.0f);
      if (hurtTimer() <= 0) contactCheck(this);
      // With the flag raised, moveByVelocity either keeps it or, when collision is wanted, clears
      // it and gathers afresh the characters he overlaps, so he can move out of them.
      noCollision = true;
      // Posture class 3 moves by the walk step alone; the other path also uses velocity when
      // airborne and the motion's own displacement.
      if (getPostureClass() == 3)
        moveWithCollision(walkStep);
      else
        moveByVelocity(dt);
      noCollision = false;
      applyTurn();
      // Signals come after the move, so a footfall is tested against the ground at the new
      // position.
      handleMotionSignals(this, dt * speedFactor, m);
      if (hasModel() && model.model) model.computePose();
      updateAimPoint();
      updateArmAim(dt);
      updateSpineAim(dt);
      updatePose(this, dt);
      if (heroMode == kHeroModeBoss) bossAim(this, dt);
    }
  }
  position.z = kPlaneZ;
  // Both are cleared once the move is done, or the next frame would add the same displacement
  // again.
  model.motionDelta = CVector(0, 0, 0);
  walkStep = CVector(0, 0, 0);
  fire(this, weapon, dt);
  updateNozzles(this);
  drones.update(dt);
  jetLightRadius = clampFloat(0.0f, jetLightRadius + jetLightRate * dt, 20.0f);
  // Every gun slot is stepped, not just the held one, and empty slots are skipped.
  for (int i = 0; i < kNumGuns; i++)
    if (CGun* gun = getGun(i)) gun->process(dt);
  updateBodyEffects(this, dt);
  lastPosition = position;
}
