// The hero's aim: the look input turns into the aim pitch, the aim vector in the hero's frame and
// the aim point in the world; the right arm and the chest bend toward it while the aim is held
// and ease back to the animation when it is let go.
#include <cmath>

#include "core/characters/carryhands.h"
#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/physics/collisioninfo.h"
#include "core/state/actortype.h"
#include "core/state/game.h"
#include "core/world/orvexset.h"
#include "engine/math/xform.h"

namespace heroaim {

constexpr float kAimLength = 10.0f;
constexpr float kRateRamp = 4.0f;
constexpr float kDepthRadius = 4.0f;
constexpr float kDepthReach = 48.0f;
constexpr int32_t kDepthQueryClass = 2;
constexpr float kWorldReach = 10.0f;
constexpr float kIdleLimit = 5.0f;
constexpr float kBlendIn = 5.0f;
constexpr float kSpineUp = 0.2f, kSpineDown = 0.4f;
constexpr float kBossTwistBack = 0.06f, kBossTwistFront = 0.2f;

float clampPitch(float p) { return p < -kHalfPi ? -kHalfPi : p > kHalfPi ? kHalfPi : p; }
float sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// value moved toward input at rate per second; the input itself once a step would overshoot.
float ramp(float value, float input, float rate, float dt) {
  const float k = rate * dt;
  return k > 0 && k < 1 ? value + (input - value) * k : input;
}

// current moved toward target by at most step.
float approach(float target, float step, float current) {
  if (current < target) return current + step < target ? current + step : target;
  return current - step > target ? current - step : target;
}

// The boss-mode aim faces away from the screen's right when the hero faces exactly left.
float bossHeading(const CMainCharacter* h) { return h->orientation.heading == kHalfPi ? -kHalfPi : kHalfPi; }

CVector rotate(const CEulerAngles& angles, const CVector& v) {
  CXform x;
  CXform::fromEuler(x, CVector(0, 0, 0), angles);
  CVector out;
  CXform::transformVector(x, out, v);
  return out;
}

// The aim's ray in the world: from the forearm, along the aim vector past it (unit length).
void aimRay(const CMainCharacter* h, const CVector& forearm, CVector& from, CVector& along) {
  h->matrix.transform(from, forearm);
  from = from.add(h->position);
  h->matrix.transform(along, h->aimVector.subtract(forearm));
  along.normalize();
}

COrvexActor* heldWeapon(CMainCharacter* h) {
  static const uint32_t weaponHash = hashActorTypeName("CWeapon");
  if (gHeroShared.rightHand < 0 || gHeroShared.rightHand >= h->numCarryHands) return nullptr;
  return castActor(h->carryHands[gHeroShared.rightHand].carried, weaponHash);
}

int32_t currentState(CMainCharacter* h) {
  if (h->model.motionList) return h->model.getCurrentMotionId();
  return h->requestedState >= 0 ? h->requestedState : 0;
}

bool isPosed(CMainCharacter* h) { return h->hasModel() && h->model.model; }

// The weight eases in while the aim is held and out at one a second; false once it is out.
bool stepBlend(float& blend, bool held, float dt) {
  if (held) {
    blend = blend + dt * kBlendIn < 1.0f ? blend + dt * kBlendIn : 1.0f;
    return true;
  }
  blend -= dt;
  if (blend < 0) {
    blend = 0;
    return false;
  }
  return true;
}

}  // namespace heroaim

bool CMainCharacter::isAimHeld() {
  using namespace heroaim;
  if (!heldWeapon(this) || idleTime > kIdleLimit) return false;
  const int32_t state = currentState(this);
  if (state >= 1 && state <= 9) return false;
  return state != kHeroFalling || heroMode == kHeroModeBoss;
}

void CMainCharacter::updateAimPoint() {
  using namespace heroaim;
  if (softBodyState > 0) return;
  CVector forearm(0, 0, 0);
  if (isPosed(this) && boneRForeArm >= 0) model.getBonePosition(&forearm, boneRForeArm);
  const float speed = aimSpeed * kPi / 180.0f;
  const float t = gGameState.dt;
  const SCharacterControls& c = controls;
  const bool boss = heroMode == kHeroModeBoss;

  if (boss) {
    if (c.look != 0) aimPitch = clampPitch(aimPitch + speed * sign(c.look) * t);
    aimVector = rotate(CEulerAngles{aimPitch, bossHeading(this), 0}, CVector(0, 0, kAimLength));
    aimVector.y += forearm.y;
  } else {
    const bool scheme0 = gGameState.controlScheme == 0;
    if ((scheme0 && c.forward != 0) || (!scheme0 && c.turn != 0) || c.look != 0) {
      float target;
      if (c.look == 0 || c.turn != 0) {
        aimYawRate = ramp(aimYawRate, c.look, kRateRamp, t);
        aimPitchRate = ramp(aimPitchRate, scheme0 ? c.forward : c.turn, kRateRamp, t);
        if (!std::isfinite(aimPitchRate)) aimPitchRate = 0;
        aimPitchRate = aimPitchRate < -1 ? -1 : aimPitchRate > 1 ? 1 : aimPitchRate;
        CEulerAngles to;
        vectorToEuler(to, CVector(0, -aimYawRate, aimPitchRate));
        target = to.pitch;
      } else {
        target = aimPitch + speed * sign(c.look) * t;
      }
      aimPitch = clampPitch(approach(target, speed * t, aimPitch));
    }
    aimVector = rotate(CEulerAngles{aimPitch, 0, 0}, CVector(0, 0, kAimLength));
    aimVector.y += forearm.y;

    // A target standing off the hero's plane pulls the aim's depth to it.
    CVector from, along;
    aimRay(this, forearm, from, along);
    CCollisionInfo q;
    q.setMovingSphere(from, kDepthRadius, along.scaled(kDepthReach));
    q.queryClass = kDepthQueryClass;
    q.ignoreActor(this);
    q.ignoreClass("CDoor|CElevator|CPowerup");
    if (gOrvexSet.collide(&q)) {
      CVector local;
      matrix.transformTransposed(local, q.hitPoint.subtract(position));
      aimVector.x = local.x;
    }
  }

  CVector turned;
  matrix.transform(turned, aimVector);
  aimPoint = position.add(turned);

  if (!boss) {
    // The aim point stops at the first wall within reach.
    CVector from, along;
    aimRay(this, forearm, from, along);
    CCollisionInfo q;
    q.setSegment(from, from.add(along.scaled(kWorldReach)));
    q.ignoreAllActors();
    q.ignoreActor(this);
    if (gOrvexSet.collide(&q)) aimPoint = q.hitPoint;
  }
}

void CMainCharacter::updateArmAim(float dt) {
  using namespace heroaim;
  const bool held = isAimHeld();
  if (!stepBlend(aimBlend, held, dt)) return;
  if (!isPosed(this) || boneRUpperArm < 0) return;
  const int aim = model.motionList ? model.motionList->findMotion("aim", false) : -1;
  if (aim >= 0) model.blendMotion(aim, 0, aimBlend, boneRUpperArm);
  const CQuaternion q0 = model.getBoneRotation(boneRUpperArm);
  if (held) {
    CQuaternion q = CQuaternion::multiply(CQuaternion::fromRotationX(aimPitch), q0);
    if (heroMode == kHeroModeBoss)
      q = CQuaternion::multiply(CQuaternion::fromRotationY(bossHeading(this)), q);
    model.setBoneRotation(boneRUpperArm, q);
    updateCarryHands(this, 0);
    // The muzzle swings onto the aim from where the hand grips the gun.
    CVector grip, muzzleOffset, turned;
    getHeldWeaponAim(grip, muzzleOffset);
    matrix.transform(turned, aimVector);
    aimBoneAt(this, restRUpperArm, boneRUpperArm, grip, muzzleOffset, position.add(turned));
  }
  model.setBoneRotation(boneRUpperArm, CQuaternion::slerp(q0, restRUpperArm, aimBlend));
}

void CMainCharacter::updateSpineAim(float dt) {
  using namespace heroaim;
  if (!stepBlend(armBlend, isAimHeld(), dt)) return;
  restSpine1 = CQuaternion::fromRotationX(aimPitch * (aimPitch >= 0 ? kSpineUp : kSpineDown));
  if (!isPosed(this)) return;
  if (heroMode == kHeroModeBoss && boneSpine >= 0) {
    const float k = facingSign <= 0 ? kBossTwistBack : kBossTwistFront;
    const CQuaternion twist = CQuaternion::fromRotationY(-facingSign * kPi * k * armBlend);
    model.setBoneRotation(boneSpine, CQuaternion::multiply(model.getBoneRotation(boneSpine), twist));
    restSpine1 = CQuaternion::multiply(restSpine1, twist);
  }
  if (boneChest >= 0)
    model.setBoneRotation(boneChest, CQuaternion::slerp(model.getBoneRotation(boneChest), restSpine1, armBlend));
}

