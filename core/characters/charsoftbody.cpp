// A character falls limp into its soft body and comes back out of it: the states and their
// switching, the tuning list of each state, the push a hit gives and the per-frame step that
// moves the character with its simulated body.
#include "core/characters/charsoftbody.h"

#include <strings.h>

#include <cmath>

#include "core/characters/characterentry.h"
#include "core/physics/substeps.h"
#include "core/fx/gore.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "engine/base/fatal.h"
#include "engine/softbody/softbsim.h"

namespace charsoftbody {

constexpr int kHurtSound = 30;
constexpr float kShareVictimRadius = 30.0f;
constexpr int kHoldSlot = 3;  // the upper spine
constexpr int32_t kSubKindNoCap = 14;
// By state; none names the set's first list, the default.
const char* const kListNames[] = {nullptr, "harpoon", "hurt", "dead", "grabbed", "getup"};

SSoftBsimValuesList* findList(const char* setName, const char* listName) {
  return getSoftBsimValuesList(setName, listName);
}
void bindToModel(CSoftBSimList* sim, CDeformableModelInstance* pose, SSoftBsimValuesList* list) {
  sim->bindToModel(pose, list, gSoftBsimBendLimits, nullptr, nullptr, 0);
}
void applyValues(CSoftBSimList* sim, SSoftBsimValuesList* list) { sim->applyValues(list); }
void reset(CSoftBSimList* sim) { sim->reset(); }
void startFromPose(CSoftBSimList* sim, CDeformableModelInstance* pose, const CMatrix& orientation,
                   const CVector& velocity) {
  // The offset the simulation hands back is dropped here; the character is not moved by it.
  CVector taken;
  sim->startFromPose(&taken, pose, orientation, velocity);
}
void setPosition(CSoftBSimList* sim, CDeformableModelInstance* pose, const CMatrix* orientation,
                 const CVector& position) {
  sim->setPosition(pose, orientation, position);
}
void followCharacter(CSoftBSimList* sim, CDeformableModelInstance* pose, const CMatrix& orientation,
                     const CVector& predicted, float dt) {
  sim->followCharacter(pose, orientation, predicted, dt);
}
void setAnimatedTargets(CSoftBSimList* sim, CDeformableModelInstance* pose) { sim->setAnimatedTargets(pose); }
// The body's own step covers at most 1/30 s: a longer frame is walked in as many even slices, each
// from where the last one left the body (and with the frame's floor), so a limp body falls, rests
// and gets up in the frame's time at any frame rate instead of slowing with the frames.
CVector step(CSoftBSimList* sim, float dt, CDeformableModelInstance* pose, const CVector& position,
             const CMatrix* matrix, COrvexActor* character) {
  const int slices = physics::stepCount(dt);
  const float slice = dt / float(slices);
  const float floor = sim->floorHeight;
  CVector moved(0, 0, 0);
  for (int i = 0; i < slices; i++) {
    // Set again before each slice, so a height that a step may leave behind does not carry over
    // into the next one.
    sim->floorHeight = floor;
    const CVector at = position.add(moved);
    CVector out(0, 0, 0);
    sim->step(&out, slice, pose, &at, matrix, 0, character);
    // The offsets add up, and the sum is what the caller moves the character by. With three slices
    // a frame of 0.09 s takes steps of 0.03 s, the second starting where the first ended.
    moved.addInPlace(out);
  }
  return moved;
}
bool isSettled(CSoftBSimList* sim) { return sim->settled != 0; }
bool simulatesPelvis(CSoftBSimList* sim) { return sim->roles[kRolePelvis] != nullptr; }
void setFloor(CSoftBSimList* sim, float height) { sim->floorHeight = height; }
void hold(CSoftBSimList* sim, int slot, const SSoftBsimGripSource* source) { sim->addConstraint(slot, source); }
void release(CSoftBSimList* sim, int slot) { sim->removeConstraint(slot); }
void applyHit(CSoftBSimList* sim, const CVector& point, const CVector& impulse) { sim->applyHit(point, impulse); }
void applyExplosion(CSoftBSimList* sim, const CVector& centre, float strength) {
  sim->applyExplosion(centre, strength);
}

// The entries are matched to the table's fields by position. isSettled and simulatesPelvis have
// the same signature, so swapping them would compile without a word.
const SCharacterSoftBodyCalls kGameCalls = {
    findList, bindToModel, applyValues,     reset,    startFromPose, setPosition, followCharacter, setAnimatedTargets,
    step,     isSettled,   simulatesPelvis, setFloor, hold,          release,     applyHit,        applyExplosion};

bool isZero(const CVector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// Changes the wanted state and leaves appliedSoftBodyState behind, which is the difference
// syncSoftBodyState looks for.
void setState(CCharacter* c, int32_t state) {
  if (state != c->softBodyState)
    debugPrintf("CHARACTER: %s soft body state %d -> %d\n", c->name, c->softBodyState, state);
  c->softBodyState = state;
}

// Used when the simulation already matches the state or has nothing to do for it, so that
// syncSoftBodyState finds no work.
void setBoth(CCharacter* c, int32_t state) {
  setState(c, state);
  c->appliedSoftBodyState = state;
}

// Every constraint record in use leaves the simulation.
void freeConstraints(CCharacter* c) {
  for (SSoftBodyConstraint& k : c->constraints) {
    // An index of -1 marks a free record. Marking each one after its release keeps a second call
    // from releasing the same slot again.
    if (k.index == -1) continue;
    if (c->softBody) gCharacterSoftBodyCalls.release(c->softBody, k.index);
    k.index = -1;
  }
}

CMatrix identityMatrix() {
  CMatrix m;
  m.identity();
  return m;
}

// Advances the motion by the time given and hands the signal it stops at to the pose code; the
// time not used is left in step.
void advanceMotion(CCharacter* c, float& step) {
  if (!c->model.motionList || !c->model.model) {
    // Without a motion no time may be left over, or the second advance in advanceSoftBody would be
    // handed it again.
    step = 0;
    return;
  }
  handleMotionSignal(c, c->model.advance(step));
}

void computePose(CCharacter* c) {
  if (c->hasModel() && c->model.model) c->model.computePose();
}

void moveBy(CCharacter* c, const CVector& offset) {
  // Goes through setLocation with no orientation, so just the position changes.
  const CVector p = c->position.add(offset);
  c->setLocation(&p, nullptr);
}

// Hero 0's hold point; without a hero the target stays where it was.
void followHeroHoldPoint(CCharacter* c) {
  if (gHeroes.heroes[0]) heroCharacter(0)->getHoldPoint(c->holdTarget);
}

// Harpoon and grabbed: the hold follows its target while the body hangs there.
void stepHeld(CCharacter* c, float dt) {
  c->matrix.identity();
  // A character with health left keeps playing its motion as targets for the body; one without
  // hangs with no new targets.
  if (c->hitPoints > 0) {
    float left = dt * c->speedFactor;
    advanceMotion(c, left);
    computePose(c);
    gCharacterSoftBodyCalls.setAnimatedTargets(c->softBody, &c->model);
  }
  // The grip must be at the target before the step, or the body would hang a frame behind. For a
  // harpoon updateSoftBody has just refreshed the target.
  c->holdGrip.position = c->holdTarget;
  const CVector offset = gCharacterSoftBodyCalls.step(c->softBody, dt, &c->model, c->position, nullptr, c);
  moveBy(c, offset);
  c->playSoundSetSound(kHurtSound);
  c->shareVictimWithAllies(kShareVictimRadius);
}

}  // namespace charsoftbody

// Calls in this code go through this table rather than straight to the wrappers, so replacing an
// entry redirects each of its uses.
SCharacterSoftBodyCalls gCharacterSoftBodyCalls = charsoftbody::kGameCalls;

void resetCharacterSoftBodyCalls() { gCharacterSoftBodyCalls = charsoftbody::kGameCalls; }

CVector capSoftBodyPush(const CVector& v, float limit) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // The zero test counts for a negative limit, where the scaling would otherwise divide by zero.
  // As an example, (0.9, 0, 0) with limit 0.45 is scaled by 0.5 to (0.45, 0, 0).
  if (length <= limit || length == 0) return v;
  return v.scaled(limit / length);
}

SSoftBsimValuesList* CCharacter::getSoftBodyValuesList(int state) {
  if (!hasModel()) FATAL("Invalid character model");
  const char* set = getSoftBodySetName();
  // A set name of NULL in any letter case counts as no set. The null list then makes
  // setSoftBodyState end in the failed state.
  if (!set || strcasecmp(set, "NULL") == 0) return nullptr;
  if (state < 0 || state > 5) {
    debugPrintf("getSoftBodyValuesList() - unknown state requested\n");
    return nullptr;
  }
  return gCharacterSoftBodyCalls.findList(set, charsoftbody::kListNames[state]);
}

void CCharacter::resetSoftBody() {
  using namespace charsoftbody;
  // Constraints are released before the simulation is reset, while their slots still belong to the
  // running body.
  if (softBodyState != -1) freeConstraints(this);
  if (softBody) gCharacterSoftBodyCalls.reset(softBody);
  setBoth(this, kSoftBodyNone);
}

// Brings the simulation to a state and returns false when there is no list or no body. With reset
// the body is first cleared to none, so the binding below takes place even for the state it was
// in.
bool CCharacter::setSoftBodyState(int state, bool reset) {
  using namespace charsoftbody;
  if (reset) resetSoftBody();
  // The simulation already runs this state, so the wanted state catches up and the body is neither
  // bound again nor disturbed.
  if (state == appliedSoftBodyState && !reset) {
    setState(this, state);
    return true;
  }
  // A body at rest is woken by harpoon, hurt or dead alone. Other states are just recorded and
  // leave the simulation as it lies.
  if (appliedSoftBodyState == kSoftBodySettled && state != kSoftBodyHarpoon && state != kSoftBodyHurt &&
      state != kSoftBodyDead) {
    setBoth(this, state);
    return true;
  }
  SSoftBsimValuesList* list = getSoftBodyValuesList(state);
  if (!list || !softBody) {
    // Failed is below zero, so advanceSoftBody and updateSoftBody pass the body over and the next
    // hit treats it as idle and starts afresh.
    setBoth(this, kSoftBodyFailed);
    return false;
  }
  // A list is reapplied only to a body that runs: one never bound is bound first.
  const int32_t previous = softBodyState;
  // Example: wanted 3 with applied 2, as syncSoftBodyState can pass on, swaps the values in the
  // running body. Wanted 3 with applied 0 binds, and so does a direct change from 2 to 3.
  if ((previous == kSoftBodyHurt || previous == kSoftBodyDead) && state == previous && appliedSoftBodyState > 0)
    gCharacterSoftBodyCalls.applyValues(softBody, list);
  else
    gCharacterSoftBodyCalls.bindToModel(softBody, &model, list);
  setBoth(this, state);
  const bool captured = state == kSoftBodyGrabbed && captor;
  // The captor is cast unchecked, so it has to be a character. A grabbed state without a captor
  // gets no hold.
  if (captured) holdTarget = getBoneWorldPoint(static_cast<CCharacter*>(captor), 1);
  if (state == kSoftBodyHarpoon) followHeroHoldPoint(this);
  if (captured || state == kSoftBodyHarpoon) {
    holdGrip.position = holdTarget;
    gCharacterSoftBodyCalls.hold(softBody, kHoldSlot, &holdGrip);
  }
  freeConstraints(this);
  return true;
}

// Catches up after softBodyState was changed on its own. Harpoon, hurt, dead and get up need the
// simulation and go through setSoftBodyState; the others are copied. A hurt body that settles, for
// instance, leaves wanted 0 and applied 2, and the copy makes both 0.
void CCharacter::syncSoftBodyState() {
  if (softBodyState == appliedSoftBodyState) return;
  const int s = softBodyState;
  if (s == kSoftBodyHarpoon || s == kSoftBodyHurt || s == kSoftBodyDead || s == kSoftBodyGetUp) {
    if (setSoftBodyState(s, false)) appliedSoftBodyState = s;
    return;
  }
  appliedSoftBodyState = s;
}

// Steps the body along with a character that moves itself. The result goes to newPosition and the
// caller decides whether to use it; when no body runs the answer is false and newPosition is not
// written.
bool CCharacter::advanceSoftBody(float dt, int state, const CVector& moveVelocity, CVector* newPosition) {
  using namespace charsoftbody;
  if (softBodyState <= 0 || !softBody) return false;
  computePose(this);
  // The body is placed on the old pose before the motion advances, so that followCharacter then
  // carries it from there to the new pose and the predicted position.
  gCharacterSoftBodyCalls.setPosition(softBody, &model, &matrix, position);
  float left = dt * speedFactor;
  advanceMotion(this, left);
  computePose(this);
  // A velocity of 3 along one axis over 0.02 s predicts a place 0.06 further on.
  const CVector predicted = position.add(moveVelocity.scaled(dt));
  gCharacterSoftBodyCalls.followCharacter(softBody, &model, matrix, predicted, dt);
  onSoftBodyStep(state);
  computePose(this);
  // Spends the time left when the first advance stopped at a signal, after that signal and the
  // onSoftBodyStep hook have had their say.
  advanceMotion(this, left);
  if (state != kSoftBodyGrabbed && state != kSoftBodyHarpoon)
    gCharacterSoftBodyCalls.setAnimatedTargets(softBody, &model);
  if (gCharacterSoftBodyCalls.simulatesPelvis(softBody)) matrix.identity();
  *newPosition = position.add(gCharacterSoftBodyCalls.step(softBody, dt, &model, position, &matrix, this));
  return true;
}

// Steps a body that moves the character, one branch per state. None, failed and settled do nothing
// here.
void CCharacter::updateSoftBody(float dt) {
  using namespace charsoftbody;
  if (!softBody) return;
  switch (softBodyState) {
    case kSoftBodyHarpoon:
      followHeroHoldPoint(this);
      stepHeld(this, dt);
      break;
    case kSoftBodyHurt: {
      // The floor comes before the step, which reads it once and uses it for all its slices.
      gCharacterSoftBodyCalls.setFloor(softBody, collisionProbe());
      gCharacterSoftBodyCalls.setAnimatedTargets(softBody, &model);
      moveBy(this, gCharacterSoftBodyCalls.step(softBody, dt, &model, position, &matrix, this));
      // Sets the wanted state alone; the applied one stays at hurt until syncSoftBodyState or
      // another state change brings it along.
      if (gCharacterSoftBodyCalls.isSettled(softBody)) setState(this, kSoftBodyNone);
      break;
    }
    case kSoftBodyDead: {
      matrix.identity();
      limp = 1;
      gCharacterSoftBodyCalls.setFloor(softBody, collisionProbe());
      moveBy(this, gCharacterSoftBodyCalls.step(softBody, dt, &model, position, nullptr, this));
      if (!gCharacterSoftBodyCalls.isSettled(softBody)) break;
      hitPoints = 0;
      // A hit can wake a settled corpse and let it settle again; this flag keeps the blood burst
      // to the first time.
      if (deathDone != 1) {
        if (!noBloodFlag) CGore::spawnBloodBurst(getBoneWorldPoint(this, 0), goreKind);
        limp = 1;
        deathDone = 1;
      }
      // Both states are set, so the resting body is not bound again and setSoftBodyState can
      // recognise it as settled.
      setBoth(this, kSoftBodySettled);
      break;
    }
    case kSoftBodyGrabbed:
      stepHeld(this, dt);
      break;
    case kSoftBodyGetUp:
      matrix.identity();
      moveBy(this, gCharacterSoftBodyCalls.step(softBody, dt, &model, position, nullptr, this));
      if (gCharacterSoftBodyCalls.isSettled(softBody)) {
        // The hook runs while the state is still get up. A state it set itself would be
        // overwritten by the next line.
        onSoftBodyStateEnd(kSoftBodyGetUp);
        setBoth(this, kSoftBodyNone);
      }
      break;
    default:
      break;
  }
}

void CCharacter::applySoftBodyHit(int state, SDamage* d) {
  using namespace charsoftbody;
  // These three are read before setSoftBodyState changes them: whether a body has to be started,
  // whether it lay settled, and whether it was already dead.
  const bool wasIdle = softBodyState < 1;
  const int32_t previous = appliedSoftBodyState;
  const int32_t before = softBodyState;
  if (!setSoftBodyState(state, wasIdle)) return;
  CVector point;
  // Turned into world axes with no position added, so the point stays relative to the character's
  // origin.
  matrix.transform(point, d->hitPointLocal);
  // An empty impulse falls back to the push. It is written into the damage record, so the caller
  // sees the change too.
  if (isZero(d->vectorA)) d->vectorA = d->push;
  const CVector impulse = d->vectorA;
  const CVector& knock = d->vectorB;
  // A body just started takes one step at once, with the knock as its velocity, so that it stands
  // in the current pose before the hit lands. One already running is restarted from the pose only
  // if there is a knock to give it.
  if (wasIdle && previous != kSoftBodySettled) {
    CVector unused;  // the hit's step leaves the character where it stands
    advanceSoftBody(gGameState.getTimeStep(), state, knock, &unused);
  } else if (!isZero(knock)) {
    gCharacterSoftBodyCalls.startFromPose(softBody, &model, matrix, knock);
  }
  const bool dead = state == kSoftBodyDead;
  const float knockLength = knock.length();
  // The blast and the codes around it that no producer here deals push as the creatures' claws, bites and slams.
  const int32_t code = damageTypeCode(d->damageType);
  const bool strikeLike = code >= 116 && code <= 120;
  switch (strikeLike ? EDamageType::kClaw : d->damageType) {
    case EDamageType::kBullet:
      // This sub kind keeps its full impulse; other bullets are cut to kSoftBodyPushLimit.
      if (d->subType != kSubKindNoCap) {
        const CVector v = capSoftBodyPush(impulse, kSoftBodyPushLimit);
        // Only a body that was dead before this hit takes the blast form. The shot that kills
        // still lands as a directed hit.
        if (dead && before == kSoftBodyDead)
          gCharacterSoftBodyCalls.applyExplosion(softBody, point, v.length());
        else
          gCharacterSoftBodyCalls.applyHit(softBody, point, v);
      } else if (dead) {
        gCharacterSoftBodyCalls.applyHit(softBody, point, impulse);
      } else {
        gCharacterSoftBodyCalls.applyExplosion(softBody, point, impulse.length());
      }
      break;
    case EDamageType::kBlade:
    case EDamageType::kClaw:  // claws, bites and the flail of a falling body
      // A corpse gets the knock's length as strength, up to the limit: a knock of (3, 0, 4) has
      // length 5 and counts as 0.45. A living body takes the whole knock with its direction.
      if (dead)
        gCharacterSoftBodyCalls.applyExplosion(softBody, point,
                                               knockLength < kSoftBodyPushLimit ? knockLength : kSoftBodyPushLimit);
      else
        gCharacterSoftBodyCalls.applyHit(softBody, point, knock);
      break;
    case EDamageType::kExplosion:
      // Mirrors the centre so that it does not lie above the origin: a height of 2 becomes -2, and
      // -2 stays.
      if (point.y > 0) point.y *= -1.0f;
      gCharacterSoftBodyCalls.applyExplosion(softBody, point, knockLength);
      break;
    default:
      // Other damage keeps its centre where the hit was, with the knock's length as uncapped
      // strength.
      gCharacterSoftBodyCalls.applyExplosion(softBody, point, knockLength);
      break;
  }
}
