// The hero's death and its soft-body falls: how a killing hit throws the body, how the hero
// reacts to the soft-body states and stands up again where it lies, and the boss and fall modes.
#include <cmath>

#include "core/characters/characterentry.h"
#include "core/characters/charsoftbody.h"
#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "engine/sound/sndmain.h"

namespace herodeath {

constexpr int kSoundDie = 11;
constexpr int kSpeechChannel = 2;
constexpr int32_t kSubKindNoCap = 14;
// The same numbers as kHeroBusyA and kHeroBusyB. isAimHeld rules out states 1 to 9, so these two
// do not end the aim by themselves.
constexpr int32_t kHeroGetUpFront = 10, kHeroGetUpBack = 11;
constexpr float kTwist = 10.0f;

bool isZero(const CVector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// The unit vector along v; a zero vector stays zero.
CVector unitOrZero(const CVector& v) {
  const float length = v.length();
  return length > 0 ? v.scaled(1.0f / length) : CVector(0, 0, 0);
}

CVector cross(const CVector& a, const CVector& b) {
  return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The bone's point in the model's own space (zero without a model).
CVector modelBonePoint(CMainCharacter* h, int bone) {
  CVector p(0, 0, 0);
  if (bone >= 0 && h->hasModel() && h->model.model) h->model.getBonePosition(&p, bone);
  return p;
}

void stopIfPlaying(uint32_t& handle) {
  if (handle && gSound.isPlaying(handle)) gSound.stopSfx(handle);
}

void setMotion(CMainCharacter* h, const char* motion) {
  if (h->model.motionList && h->model.model) h->model.setMotionByName(motion, 0);
}

}  // namespace herodeath

// Runs the killing hit's effects: works out an extra push for a bullet, starts the death reaction,
// then adds that push and shuts down drones, nozzle effects and jump pack sounds. The extra
// explosion is kept for a hero who was alive before the hit (lifeBefore 0), while the twist is
// given on later bullets too.
void CMainCharacter::die(SDamage* d, int lifeBefore) {
  using namespace herodeath;
  // Every hit on the dead hero comes here again; the log tells the death of this life once.
  if (!deathHandled) debugPrintf("HERO: %s dies (type %d)\n", name, damageTypeCode(d->damageType));
  deathHandled = true;
  bool floorAhead = false;
  CVector knock(0, 0, 0);
  if (d->damageType == EDamageType::kBullet) {
    CVector ahead, below;
    matrix.transform(ahead, CVector(0, 0, 5.0f));
    matrix.transform(below, CVector(0, -2.0f, 5.0f));
    CCollisionInfo q;
    q.ignoreActor(this);
    // The probe runs straight down from 5 units ahead of the hero at his own height to 2 units
    // below it. Only this actor is ignored, so another actor in the way can count as floor too.
    q.setSegment(position.add(ahead), position.add(below));
    floorAhead = gOrvexSet.collide(&q);
    if (floorAhead) {
      // Toward hero 0, which is the hero itself: no length, no direction.
      const CCharacter* hero = heroCharacter(0);
      if (hero) knock = unitOrZero(hero->position.subtract(position)).scaled(3.0f);
      // With the constructor's height of 5.5 and no direction to add, the knock is (0, 3.5, 0).
      knock.y += height - 2.0f;
    } else {
      CVector chest = modelBonePoint(this, boneChest);
      chest.z -= 3.0f;
      // The chest point moved 3 units back along the model's z axis, then turned into world axes.
      // The hero's position is not added, so it stays an offset from him.
      matrix.transform(knock, chest);
    }
  }
  // Comes before the bullet push below, so that the body has been asked into its dead state by the
  // time the extra twist and explosion reach it.
  startDeathReaction(d, lifeBefore);
  if (d->damageType == EDamageType::kBullet && softBody) {
    if (floorAhead) {
      twistSoftBody(randomChance(0.5f) ? -kTwist : kTwist);
      if (lifeBefore == 0) gCharacterSoftBodyCalls.applyExplosion(softBody, knock, 2.5f);
    } else if (lifeBefore == 0) {
      gCharacterSoftBodyCalls.applyExplosion(softBody, knock, 3.0f);
    }
  }
  drones.killAll();
  for (uint32_t& nozzle : nozzleEffects)
    if (nozzle) stopEffect(nozzle);
  for (uint32_t& sound : gHeroShared.jumpPackSounds) stopIfPlaying(sound);
}

void CMainCharacter::startDeathReaction(SDamage* d, int lifeBefore) {
  using namespace herodeath;
  // A hero alive until this hit gets the first death; one already dying only falls dead.
  if (lifeBefore == 0) {
    absorbShieldTime = adrenalineTime = bounceShieldTime = 0;
    if (partIndex[0] >= 0 && hasModel() && model.model) model.setPartStatus(partIndex[0], true);
    // Death by fire asks for no soft body here, so the hero is not thrown by the hit; the sounds
    // are handled the same way for every damage type.
    if (d->damageType != EDamageType::kFire) applySoftBodyHit(kSoftBodyDead, d);
    if (speechSound && gSound.isPlaying(speechSound)) stopSpeech(this);
    playSoundSetSound(kSoundDie);
    return;
  }
  // A body already in the dead state is neither hit again nor given a second death sound.
  if (softBodyState == kSoftBodyDead) return;
  applySoftBodyHit(kSoftBodyDead, d);
  // The speech channel is off only while the running line is stopped, and is on again before the
  // death sound is requested.
  enableSfxChannel(kSpeechChannel, false);
  stopSpeech(this);
  enableSfxChannel(kSpeechChannel, true);
  playSoundSetSound(kSoundDie);
}

// Moves the soft body into the given state, then turns the damage into either a directed hit or an
// explosion. The old states are read first because setSoftBodyState may change them, and the
// choices below compare before with after. If the change is refused, the hit has no effect.
void CMainCharacter::applySoftBodyHit(int state, SDamage* d) {
  using namespace herodeath;
  const bool wasLimp = softBodyState > 0;
  const int32_t previous = appliedSoftBodyState;
  if (!setSoftBodyState(state, !wasLimp)) return;
  CVector point;
  // Only turned, not moved: the result is an offset from the hero in world axes.
  matrix.transform(point, d->hitPointLocal);
  CVector push = d->vectorA;
  const CVector& start = d->vectorB;
  // A body that was not limp and had not settled is started by one simulation step. Otherwise it
  // is restarted from the model's pose, but only when the hit brings a start vector; with a zero
  // one it carries on as it was.
  if (!wasLimp && previous != kSoftBodySettled) {
    CVector unused;  // the hit's step leaves the hero where it stands
    advanceSoftBody(gGameState.getTimeStep(), state, start, &unused);
  } else if (!isZero(start)) {
    gCharacterSoftBodyCalls.startFromPose(softBody, &model, matrix, start);
  }
  const bool deadNow = appliedSoftBodyState == kSoftBodyDead;
  switch (d->damageType) {
    case EDamageType::kBullet:
      if (d->subType == kSubKindNoCap) {
        // This kind skips the push limit. applyExplosion receives only the push's length, so its
        // direction matters only in the applyHit branch.
        if (deadNow)
          gCharacterSoftBodyCalls.applyHit(softBody, point, push);
        else
          gCharacterSoftBodyCalls.applyExplosion(softBody, point, push.length());
        break;
      }
      push = capSoftBodyPush(push, kSoftBodyPushLimit);
      // The bullet that first makes the body dead still lands as a directed hit; those after it
      // act as explosions. Claws differ: they use the explosion as soon as the body is dead.
      if (previous == kSoftBodyDead && deadNow)
        gCharacterSoftBodyCalls.applyExplosion(softBody, point, push.length());
      else
        gCharacterSoftBodyCalls.applyHit(softBody, point, push);
      break;
    case EDamageType::kClaw:  // claws, bites and flailing
      push = capSoftBodyPush(push, kSoftBodyPushLimit);
      if (deadNow)
        gCharacterSoftBodyCalls.applyExplosion(softBody, point, push.length());
      else
        gCharacterSoftBodyCalls.applyHit(softBody, point, push);
      break;
    case EDamageType::kExplosion:
      // A blast point above the hero's origin is mirrored below it, so a y of 2 becomes -2 and the
      // explosion never starts from above that height.
      if (point.y > 0) point.y *= -1.0f;
      gCharacterSoftBodyCalls.applyExplosion(softBody, point, push.length());
      break;
    default:
      gCharacterSoftBodyCalls.applyExplosion(softBody, point, push.length());
      break;
  }
}

// Spins the body by pushing the thighs in opposite directions along the cross product of the
// spine's and the hips' directions. With the spine along (0, 1, 0), the hips along (1, 0, 0) and
// strength 10, the right thigh gains (0, 0, -10) and the left (0, 0, 10). Tip and base get the
// same velocity, so each thigh moves as a whole. A negative strength reverses the spin.
void CMainCharacter::twistSoftBody(float strength) {
  using namespace herodeath;
  if (!softBody) return;
  SSoftBsim* spine = softBody->roles[kRoleSpine];
  SSoftBsim* hipA = softBody->roles[kRoleLeftThigh];
  SSoftBsim* hipB = softBody->roles[kRoleRightThigh];
  if (!spine || !spine->parent || !hipA || !hipB) return;
  const CVector a = unitOrZero(spine->parent->tip.position.subtract(spine->tip.position));
  const CVector b = unitOrZero(hipB->tip.position.subtract(hipA->tip.position));
  const CVector c = cross(a, b).scaled(strength);
  hipB->tip.velocity.addInPlace(c);
  hipB->base.velocity.addInPlace(c);
  const CVector minus = c.scaled(-1.0f);
  hipA->tip.velocity.addInPlace(minus);
  hipA->base.velocity.addInPlace(minus);
}

void CMainCharacter::onSoftBodyStep(int state) {
  using namespace herodeath;
  switch (state) {
    case kSoftBodyNone:
    case kSoftBodyHurt:
    case kSoftBodyDead:
    case kSoftBodySettled:
      setMotion(this, "standdefault");
      requestState(kHeroStand);
      break;
    case kSoftBodyGetUp:
      setMotion(this, "getupfront");
      requestState(kHeroGetUpBack);
      break;
    default:
      break;
  }
}

// Stands the hero up where his body lies. Pelvis, head and belly directions are read before he is
// set upright, because they describe the lying pose.
void CMainCharacter::onSoftBodyStateEnd(int state) {
  using namespace herodeath;
  const CVector pelvis = getBoneWorldPoint(this, bonePelvis);
  CEulerAngles along;
  vectorToEuler(along, getBoneWorldPoint(this, boneHead).subtract(pelvis));
  // Without a model the forward axis stays as set here, so the belly test falls back on the hero's
  // own matrix.
  CVector local(0, 0, 1.0f), belly;
  if (bonePelvis >= 0 && hasModel() && model.model)
    CXform::transformVector(*model.getBoneMatrix(bonePelvis), local, CVector(0, 0, 1.0f));
  matrix.transform(belly, local);
  // The pelvis's forward axis points up when he lies on his back. His heading is then turned half
  // round from the line between pelvis and head: 0.5 becomes about 3.64 radians.
  const bool onBack = belly.y > 0;
  CEulerAngles upright{0, along.heading + (onBack ? kPi : 0.0f), 0};
  // A copy, so that the call is not given a pointer to the very position it may write.
  const CVector here = position;
  setLocationIfChanged(&here, &upright);
  switch (state) {
    case kSoftBodyHarpoon:
    case kSoftBodyGetUp:
      setMotion(this, onBack ? "getupback" : "getupfront");
      requestState(onBack ? kHeroGetUpBack : kHeroGetUpFront);
      break;
    case kSoftBodyNone:
    case kSoftBodyHurt:
    case kSoftBodyDead:
    case kSoftBodyGrabbed:
    case kSoftBodySettled:
      setMotion(this, "standdefault");
      requestState(kHeroStand);
      break;
    default:
      break;
  }
  if (hasModel() && model.model && model.motionList) {
    // Poses the newly set motion at once, then advances it by this frame's scaled time and passes
    // on the signal that the advance returns.
    model.computePose();
    float step = gGameState.getTimeStep() * speedFactor;
    handleMotionSignal(this, model.advance(step));
  }
}

void CMainCharacter::setBossMode(bool on) {
  using namespace herodeath;
  // The heading is cleared and the matrix rebuilt first, so that the yaw set below starts from a
  // known heading in both modes.
  orientation.heading = 0;
  updateMatrix();
  if (on) {
    heroMode = kHeroModeBoss;
    drones.killAll();
    processOrder = kHeroBossPushWeight;
    pendingYaw = facingSign == -1.0f ? -kPi / 2 : kPi / 2;
    applyTurn();
    aimPitch = 0;
    // A starting value only: updateAimPoint rebuilds the vector from aimPitch, though not while a
    // soft body is active.
    aimVector = CVector(0, 0, 10.0f);
    controls.controlMode = 1;
    return;
  }
  processOrder = kHeroPushWeight;
  facingSign = -1.0f;
  heroMode = kHeroModeNormal;
  pendingYaw = 3 * kPi / 2;  // faces -x
  applyTurn();
  controls.controlMode = 0;
  aimVector = modelBonePoint(this, boneRForeArm);
  aimVector.z = 4.0f;
  aimPitch = 0;
}

void CMainCharacter::setFallMode(bool on) {
  // Fall mode ends through setBossMode (false) or set-up.
  if (!on) return;
  // Shares control mode 1 with boss mode, but leaves the push weight, facing and drones alone, and
  // inBossMode stays false.
  controls.controlMode = 1;
  heroMode = kHeroModeFall;
}
