// The hero's life and damage: its life state and the step's settling of a death, its damage
// handler with the shields and fall mode, and the small overrides the step leans on.
#include "core/characters/characterentry.h"
#include "core/characters/mainchar.h"
#include "core/characters/maincharfx.h"
#include "core/state/damage.h"
#include "core/weapons/gun.h"
#include "engine/math/random.h"
#include "wincore/vibration.h"

namespace herolife {
constexpr int32_t kFireKindIgnites = 5;
enum : int { kSoundHurt = 9, kSoundDie = 11 };
}  // namespace herolife

int CMainCharacter::getLifeState() const {
  if (createStatus != CREATE_ACTIVE) return 2;
  if (hitPoints > 0 && appliedSoftBodyState != 3 && appliedSoftBodyState != 6) return 0;
  return deathDelayTime > 0 && !deathDone ? 1 : 2;
}

void CMainCharacter::settleDeath() {
  if (createStatus != CREATE_ACTIVE || getLifeState() == 0) return;
  hitPoints = 0;
  stopCigarExhale();
  releaseHeldTrigger();
  if (getLifeState() != 2) return;
  deathDone = 1;
  dropAllOnDeath(this);
}

void CMainCharacter::onDamage(SDamage* d) {
  using namespace herolife;
  characterOnDamage(this, d);
  // His own hits never hurt him: what he deals himself, and what his gun deals for him (the sonic
  // blast reaches everything around the gun, its wielder too).
  if (d->damageType == EDamageType::kIgnored || d->damageType == EDamageType::kExplosion || d->source == this ||
      d->attacker == this)
    return;
  if (d->damageType == EDamageType::kHarpoon && softBodyState > 0) return;  // a soft-body hit
  if (d->damageType == EDamageType::kFire && d->subType == kFireKindIgnites) {
    if (!burning) ::burnBones(this, d->amount);
    return;
  }
  if (d->damageType == EDamageType::kContact && !(getLifeState() == 0 && (softBodyState > 0 || hitPoints <= 0))) return;
  if (bounceShieldTime > 0 && (d->damageType == EDamageType::kBullet || d->damageType == EDamageType::kMine)) {
    d->notifySource(this);
    hitGuardTime = 0.1f;
    d->flagA = 1;
    d->dealtAmount = 0;
    return;
  }
  if (heroMode == kHeroModeFall && d->damageType == EDamageType::kMine) d->amount = 0;  // the fall mode rides out mines
  if (hurtTimer() <= 0) {
    hurtFlashTime = 0.5f;
    hurtTimer() = randomFloat(1.0f, 1.5f);
  }
  hitFlag = true;
  d->dealtAmount = d->amount;
  d->notifySource(this);
  rumbleController(2, 0, d->amount, 0);
  d->flagA = 1;
  // The hit's own reaction: taken before the amount can settle a death. A death not yet handled
  // (health gone without a hit) is still this life's first.
  const int lifeBefore = deathHandled ? getLifeState() : 0;
  // A hero at no health has no courage left to lose.
  if (hitPoints > 0) {
    courageMeter -= d->amount / hitPoints;
    if (courageMeter < 0) courageMeter = 0;
  }
  const float applied = absorbShieldTime > 0 ? -(d->amount * 0.5f) : d->amount;
  hitPoints = clampFloat(0.0f, hitPoints - applied, maxHitPoints);
  const bool hurtSound = d->damageType != EDamageType::kFire && absorbShieldTime <= 0 && bounceShieldTime <= 0;
  if (hitPoints <= 0) {
    hitPoints = 0;
    if (d->damageType == EDamageType::kFire) burnedToDeath = true;
    die(d, lifeBefore);
    return;
  }
  if (hurtSound) playSoundSetSound(kSoundHurt);
}

int CMainCharacter::getPostureClass() {
  const int m = model.motionList ? model.getCurrentMotionId() : requestedState;
  return m >= kHeroFalling && m <= kHeroLanding ? 3 : 2;
}

bool CMainCharacter::getCarryHandMatrix(int hand, CXform* out) {
  if (hand < 0 || hand >= numCarryHands) return false;
  // Rebuilt from the slot every frame, so the gun sits where the hand's slot says.
  getHandSlotMatrix(this, *out, hand);
  return true;
}

uint32_t CMainCharacter::playSoundSetSound(int kind) { return playNamedSoundSetSound(this, "hero", kind); }

void CMainCharacter::requestState(int32_t state) {
  // Nothing asked: the state goes on, and a hero without a motion list keeps the last one.
  if (state < 0) return;
  requestedState = state;
  if (!model.motionList || state >= model.motionList->stateCount) return;
  model.setDesiredState(state);
}
