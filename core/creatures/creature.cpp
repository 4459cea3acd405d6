// The creature's life: creation defaults, setup and respawn, the per-frame order, drawing, the
// motion-state dispatch and its strike windows, damage, death and the corpse.
#include "core/creatures/creature.h"

#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/characters/charfire.h"
#include "core/physics/actorcollide.h"
#include "core/physics/vecops.h"
#include "core/fx/effects.h"
#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/modelexchange.h"
#include "core/state/score.h"
#include "core/world/orvexset.h"
#include "core/sound/sound.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/math/random.h"
#include "engine/model/skeleton.h"

using namespace vecops;

namespace creature {
// Seconds on burnTime after which process takes away whatever hit points are left.
constexpr float kBurnDeathTime = 3.5f;
constexpr float kMaxCorpseBurn = 10.0f;
constexpr float kGravityScale = 4.0f;
// Knockback speed lost per second: a knock of 30 is spent after half a second.
constexpr float kKnockbackDecay = 60.0f;
constexpr float kDeathPush = 5.0f;
constexpr float kDyingTurnOffset = 5.0f;
// Bounds the loop in advanceMotion, so an advance that leaves time over again and again cannot
// hang the frame.
constexpr int kMaxAdvanceRounds = 16;
}  // namespace creature

// A request is a held button in the controls. The index is not checked, so it must lie within the
// buttons array.
void setRequest(SCharacterControls* controls, int request) {
  controls->buttons[request].state = kButtonHeld;
  controls->buttons[request].heldTime = 0;
}

bool isRequestSet(const SCharacterControls* controls, int request) {
  return controls->buttons[request].state == kButtonHeld;
}

// Reads and clears in one step, so a second take returns false until the request is set again.
bool takeRequest(SCharacterControls* controls, int request) {
  if (!isRequestSet(controls, request)) return false;
  controls->buttons[request].state = kButtonIdle;
  return true;
}

namespace {

// Builds the table through which creature code reaches blood, score, sound, effects and lights.
// The leading :: inside the lambdas picks the global functions.
SCreatureCalls gameCreatureCalls() {
  SCreatureCalls c;
  c.bloodBurst = spawnBloodBurst;
  c.addScore = [](int32_t kind) { gScore.addEvent(kind); };
  c.playSound = [](COrvexActor* actor, const char* reference) { return actor->playSound(reference); };
  c.stopSound = [](uint32_t handle) { gSound.stopSfx(handle); };
  c.startEffect = [](const char* name, const CVector& at, const CVector& direction, float limit) {
    const CVector zero(0, 0, 0);
    return ::startEffect(name, at, direction, zero, zero, limit);
  };
  c.isEffectActive = [](uint32_t handle) { return ::isEffectActive(handle); };
  c.stopEffect = [](uint32_t handle) { ::stopEffect(handle); };
  c.setEffectPos = [](uint32_t handle, const CVector& at) { ::setEffectPos(handle, at); };
  c.addLight = [](const CVector& at, float lightRadius, uint32_t colour) {
    gOrvexSet.addDynamicLight(at, lightRadius, colour, 0, 0, 0);
  };
  return c;
}

}  // namespace

SCreatureCalls gCreatureCalls = gameCreatureCalls();

// Puts the game's own functions back after entries of the table have been replaced.
void resetCreatureCalls() { gCreatureCalls = gameCreatureCalls(); }

CCreature::CCreature(const SCreatureClass& creatureClass, SActorType* type) : CCharacter(type), cls(creatureClass) {
  hitPoints = maxHitPoints = cls.hitPoints;
  model.setModelName(cls.modelName);
  radius = cls.radius;
  height = cls.height;
  victimHeight = 200.0f;
  alwaysDraw = 1;  // the burn overlay is drawn in the second pass
  soundSetLetter = 'a';
  goreKind = 2;
  creatureFlag = true;
  kind = ECharacterKind::kCreature;
  // The five traits are drawn here, once per instance; setup and respawn in this class leave them
  // as they are.
  evasiveness = randomFloat(0.5f, 1.0f);
  courage = randomFloat(0.5f, 1.0f);
  marksmanship = randomFloat(0.5f, 1.0f);
  intelligence = randomFloat(0.5f, 1.0f);
  aggression = randomFloat(0.5f, 1.0f);
  burnMaterial.clear();
  snprintf(burnMaterial.base.name, sizeof burnMaterial.base.name, "%s", "inferno.tif");
  // -1 means no bone: boneWorldPosition then answers with the creature's own position.
  for (int32_t& b : bones) b = -1;
}

CCharacter* CCreature::hero() { return heroCharacter(0); }

// The third column of the matrix is the creature's local z axis in world space.
CVector CCreature::forward() const { return CVector(matrix.m[0][2], matrix.m[1][2], matrix.m[2][2]); }

// Without a motion list the answer is 0, which callers cannot tell from a creature really in state
// 0.
int CCreature::currentState() { return model.getMotionList() ? model.getCurrentMotionId() : 0; }

void CCreature::requestState(int state) {
  if (model.getMotionList()) model.setDesiredState(state);
}

// There are six dying states, in three pairs of a fall and the pose it ends in. With
// firstDyingState 10, the falls are 10, 12 and 14 and the dead poses 11, 13 and 15.
bool CCreature::isDyingState(int state) const {
  return state >= cls.firstDyingState && state <= cls.firstDyingState + 5;
}

bool CCreature::isDeadPose(int state) const {
  return isDyingState(state) && (state - cls.firstDyingState) % 2 == 1;
}

// The matrix turns the bone's local point and position is added afterwards. A negative bone or a
// missing motion list leaves the local point at the origin, so the result is position itself.
CVector CCreature::boneWorldPosition(int bone) {
  CVector local(0, 0, 0), world;
  if (bone >= 0 && model.getMotionList()) model.getBonePosition(&local, bone);
  matrix.transform(world, local);
  return world + position;
}

// One bone at full weight makes the point ride rigidly with it; the offset is used as the point's
// position for that bone.
SVertexBone singleBonePoint(int bone, const CVector& offset) {
  SVertexBone v{};
  v.boneCount = 1;
  v.position[0][0] = offset.x;
  v.position[0][1] = offset.y;
  v.position[0][2] = offset.z;
  v.weight[0] = 1.0f;
  v.boneIndex[0] = bone;
  return v;
}

CVector CCreature::vertexBoneWorld(const SVertexBone& point) {
  SVertex out{};
  if (model.getMotionList()) model.evalVertexBone(point, &out);
  CVector world;
  matrix.transform(world, CVector(out.x, out.y, out.z));
  return world + position;
}

// --- Setup ----------------------------------------------------------------------------------

// Each instance finds the class's bones in its own skeleton, so two creatures of one class on
// different models never share indices.
void CCreature::loadBones() {
  if (!hasModel()) return;
  model.preCache();
  CSkeleton* skeleton = model.getSkeleton();
  for (int i = 0; i < cls.boneCount && i < kMaxCreatureBones; i++)
    bones[i] = skeleton->findBone(cls.boneNames[i], true);
  // The pose is computed before the hook, so onModelReady can already read bone positions.
  model.computePose();
  onModelReady();
}

bool CCreature::setup(char* errorText, CStrList* messages) {
  loadBones();
  awareness = perception = 1.0f;
  guardDistance = 64.0f;
  // Classes that set setupKeepsHitPoints enter with the hit points they already hold; the others
  // start full at the class's value.
  if (!cls.setupKeepsHitPoints) hitPoints = maxHitPoints = cls.hitPoints;
  pathSearch.setWalkFlags(64);
  if (hasPatrolPoints()) collectPatrolPoints(pathSearch.getWalkFlags());
  searchMode = 2;
  knockbackSpeed = 0;
  courageMeter = courage;
  knockbackDirection = dyingTurnPoint = CVector(0, 0, 0);
  burnTime = 0;
  stunTimer = 0;
  newSwingAtSetup();
  burnMaterial.clear();
  snprintf(burnMaterial.base.name, sizeof burnMaterial.base.name, "%s", "inferno.tif");
  burnMaterial.cacheTextures();
  beforeCharacterSetup();
  // A failure here returns before burn bones are added and before afterSetup, so work in that hook
  // can rely on a finished character setup.
  if (!CCharacter::setup(errorText, messages)) return false;
  if (hasModel()) {
    CSkeleton* skeleton = model.getSkeleton();
    for (int i = 0; i < cls.burnBoneCount; i++) addBurnBone(this, skeleton->findBone(cls.burnBoneNames[i], true));
  }
  afterSetup();
  return true;
}

void CCreature::respawn(const CVector& newPosition, const CEulerAngles& newOrientation) {
  // Kept aside because setup zeroes burnTime; it is put back below for classes that go on burning
  // through a respawn.
  const float burning = burnTime;
  setupOrDie();
  if (model.getMotionList()) {
    model.setMotionByName("standdefault", 0);
    model.setDesiredState(0);
  }
  patrolNamePattern[0] = '\0';
  CCharacter::respawn(newPosition, newOrientation);
  awareness = perception = 1.0f;
  burnTime = cls.respawnKeepsBurn ? burning : 0;
  courageMeter = courage;
  if (cls.respawnResetsBones) resetBoneStates();
}

void CCreature::exchangeProperties() {
  CCharacter::exchangeProperties();
  exchangeDeformableModelName(&model, "modelName");
}

const char* CCreature::getFootstepSound() { return cls.footstep; }

bool CCreature::hitTest(CCollisionInfo* query) {
  return cls.boundsHitTest ? collideBounds(this, query) : CCharacter::hitTest(query);
}

int CCreature::getRelationTo(COrvexActor* other) {
  // Without characterAnswers, another creature with its AI active counts 100; a creature without
  // it, or a character of another kind, counts -100. The kind is tested before the cast to
  // CCreature.
  if (cls.characterAnswers) return CCharacter::getRelationTo(other);
  auto* character = static_cast<CCharacter*>(castActor(other, gCharacterType.hash));
  if (!character || character->kind != ECharacterKind::kCreature) return -100;
  return static_cast<CCreature*>(character)->aiActive ? 100 : -100;
}

int CCreature::getPostureClass() {
  if (cls.characterAnswers) return CCharacter::getPostureClass();
  // The result steers other methods: class 3 (state 2) makes move use moveWithCollision, and class
  // 0 (states 1 and 6) makes flinchState choose 6.
  const int m = currentState();
  if (m == 1 || m == 6) return 0;
  if (m == 2) return 3;
  return 2;
}

// --- Drawing --------------------------------------------------------------------------------

int CCreature::render() {
  pushTransform();
  // The box is in local coordinates, so the transform must be pushed before this test.
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) {
    // renderSecondPass compares this stamp with the world frame; without it a burning body would
    // get no overlay.
    stampFrame();
    if (hasModel() && model.model) {
      // The switch is global, so it is saved and put back, or later models would lose their third
      // texture too.
      const int32_t thirdTexture = gThirdTextureEnabled;
      if (cls.noThirdTexture) gThirdTextureEnabled = 0;
      drawModel();
      gThirdTextureEnabled = thirdTexture;
    }
    if (gCharacterDebugDisplay && !gOrvexSet.isRenderingToTexture()) {
      model.drawDebugText(name, localBoxMax.y);
      debugDrawBoxes();
    }
  }
  popTransform();
  return visible ? 1 : 0;
}

// Only over a body drawn in this very frame: a creature outside the view gets no overlay.
int CCreature::renderSecondPass() {
  if (getFrameStamp() != gWorldFrame || !onFire || !hasModel() || !model.model) return 0;
  pushTransform();
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setAlpha(burnOverlayAlpha(burnTime));
  model.render(-1, &burnMaterial);
  CMini3D::setBlendMode(kBlendModeAlpha);
  popTransform();
  return 0;
}

// --- The frame ------------------------------------------------------------------------------

void CCreature::process(float dt) {
  using namespace creature;
  updateSpeechAndGesture(this, dt);
  beforeFire(dt);
  const int fireLives = updateFire(this, dt);
  settleCorpse();
  // A registered corpse on the ground with no fire left on it ends its frame here, without AI,
  // gravity or motion. One that still burns or is in the air goes through the whole frame.
  if (getLifeState() == 2 && !fireLives && poolMe && isOnGround()) {
    burnTime = std::fmin(burnTime + dt, kMaxCorpseBurn);
    return;
  }
  // The turn allowance is for this frame alone, and stepMotion may replace it, so it must be set
  // before the control step.
  turnBudget = baseTurnRate() * dt;
  if (burnTime >= kBurnDeathTime) hitPoints = 0;
  // Catches hit points that ran out without a killing blow, as by the burn limit above. The state
  // test keeps a creature already falling from being killed again.
  if (!isDyingState(currentState()) && hitPoints <= 0) dieWithType(EDamageType::kGeneric);
  decrementTimer(this, &stunTimer, dt);
  lowerOwnTimers(dt);
  updateTimers(this, dt);

  // Read after the death check and then used for both control and movement, so both work on the
  // same state even if the AI requests another in between.
  const int m = currentState();
  controlStep(m, dt);
  afterControl(dt);

  applyGravity(dt, kGravityScale);
  moveAndTurn(m, dt);

  // The advance comes after movement, so any root motion it leaves in the model is picked up by
  // addRootMotion in the next frame.
  advanceAndPose(dt);
  finishPose();
  updatePose(this, dt);
  walkStep = CVector(0, 0, 0);
}

void CCreature::decayKnockback(float dt) {
  // The direction vector carries the speed as its length, so it is scaled anew each time. The
  // decay runs before the step: a knock of 20 with dt 0.05 drops to 17 and moves the creature
  // 0.85.
  knockbackSpeed = std::fmax(0.0f, knockbackSpeed - creature::kKnockbackDecay * dt);
  knockbackDirection = unit(knockbackDirection) * knockbackSpeed;
}

void CCreature::moveAndTurn(int m, float dt) {
  decayKnockback(dt);
  addRootMotion();
  walkStep = walkStep + knockbackDirection * dt;
  move(m, dt);
  applyTurn();
}

void CCreature::controlStep(int m, float dt) {
  // 0 hands the creature to its AI, 1 to followMotion with true, and anything else to the script
  // walk and then followMotion with false.
  switch (followActor(dt)) {
    case 0:
      aiActive = true;
      // While enemies are frozen, a creature with no patrol, script victim or victim is sent to
      // its idle state instead of thinking.
      if (hasPatrolPoints() || scriptVictim || !gGameState.enemiesFrozen || victim) {
        // A motion that ended within the last advance has its windows met once more.
        if (endedPhaseSpan.state >= 0 && endedPhaseSpan.state != m) {
          // Without this, a strike window crossed in the last stretch of a motion would be lost,
          // as runAi gets the new state. A motion that looped into the same state is left to
          // runAi, since phaseWindowMet looks at the ended span too.
          phaseWindows(endedPhaseSpan.state);
          endedPhaseSpan = SPhaseSpan();
        }
        runAi(m, dt);
      } else
        requestState(cls.idleState);
      break;
    case 1:
      aiActive = false;
      followMotion(m, dt, true);
      break;
    default:
      followScriptWalk();
      followMotion(m, dt, false);
      break;
  }
}

void CCreature::advanceMotion(float time) {
  openPhaseSpan();
  // One advance may stop at a signal or a motion's end with time left over, so it repeats until
  // the time is used up. Each signal is handled before the next stretch, while the model still
  // stands at that point.
  for (int round = 0; round < creature::kMaxAdvanceRounds && time > 0 && model.getMotionList(); round++)
    if (const int signal = advanceTracked(time)) onMotionSignal(signal);
}

void CCreature::openPhaseSpan() {
  // The ended span lives from one advance to the next, which lets the following frame's control
  // step still see it.
  endedPhaseSpan = SPhaseSpan();
  if (!model.getMotionList()) {
    phaseSpan = SPhaseSpan();
    return;
  }
  const float phase = model.getMotionPhase();
  phaseSpan = SPhaseSpan{currentState(), model.currentMotion, phase, phase};
}

int CCreature::advanceTracked(float& time) {
  const int signal = model.advance(time);
  const float phase = model.getMotionPhase();
  // Same motion and a phase that has not gone back: the span simply grows. Otherwise the motion
  // has changed or looped.
  if (model.currentMotion == phaseSpan.motion && phase >= phaseSpan.to) {
    phaseSpan.to = phase;
    return signal;
  }
  // Within an advance a motion gives way only at its end (or starts again, looping).
  if (phaseSpan.state >= 0) {
    endedPhaseSpan = phaseSpan;
    // The ended motion is taken to have run through its last key. With keyCount 3 and a span
    // opened at 2.6, the ended span is 2.6 to 4, and the new one begins at 0.
    endedPhaseSpan.to = float(model.getMotionList()->motion(phaseSpan.motion)->keyCount + 1);
  }
  phaseSpan = SPhaseSpan{currentState(), model.currentMotion, 0.0f, phase};
  return signal;
}

// Tests whether the stretch played overlaps the window, not just where the phase stands now, so a
// long frame cannot jump over it. A span from 0.8 to 2.3 meets both 1 to 2 and 2 to 3. With
// kOpenHigh, a span that starts exactly at 2 no longer meets 1 to 2.
bool CCreature::phaseWindowMet(int state, float lo, float hi, EPhaseEnds ends) {
  const auto meets = [&](float from, float to) {
    const bool reached = ends == EPhaseEnds::kOpenLow ? to > lo : to >= lo;
    const bool notPast = ends == EPhaseEnds::kOpenHigh ? from < hi : from <= hi;
    return reached && notPast;
  };
  if (endedPhaseSpan.state == state && meets(endedPhaseSpan.from, endedPhaseSpan.to)) return true;
  if (!model.getMotionList() || currentState() != state) return false;
  const float phase = model.getMotionPhase();
  // A span is the motion's only while nothing has moved the motion since the advance.
  const bool spanned = phaseSpan.state == state && phaseSpan.motion == model.currentMotion && phaseSpan.to == phase;
  // If something else has moved the motion since the advance, the span is stale and the present
  // phase is tested as a single point.
  return meets(spanned ? phaseSpan.from : phase, phase);
}

float CCreature::timeSincePhase(float phase) {
  if (!model.getMotionList()) return 0;
  const SMotion* m = model.getCurrentMotion();
  const float since = model.currentFrame - model.phaseToFrame(model.currentMotion, phase);
  // A phase not yet reached gives 0, and so does a motion without a positive rate, which also
  // avoids the division.
  if (since <= 0 || m->rate <= 0) return 0;
  // Playback is scaled by speedFactor, so it is divided out to give real seconds: 6 frames past
  // the phase at rate 30 and factor 2 is 0.1.
  return since / m->rate / (speedFactor > 0 ? speedFactor : 1.0f);
}

void CCreature::advanceAndPose(float dt) {
  advanceMotion(dt * speedFactor);
  if (model.getMotionList()) model.computePose();
}

void CCreature::lookAtVictim(float dt) {
  if (aiSuspended)
    updateLookTarget(this, dt, kLookAtNothing, nullptr);
  else
    updateLookTarget(this, dt, nullptr, victim);
}

void CCreature::runAi(int m, float dt) {
  aiSuspended = false;
  // False means the motion owns the creature this frame, as in a strike, flinch, stun or fall, and
  // no goal or path is worked out.
  if (!stepMotion(m, dt)) return;
  updateGoal();
  chooseDestination();
  approachVictim();
  // The state is read again because the steps above may have requested another one.
  locomote(currentState(), dt);
}

void CCreature::addRootMotion() {
  walkStep = walkStep + model.motionDelta;
  // Cleared once taken, or the same step would be walked again next frame.
  model.motionDelta = CVector(0, 0, 0);
}

void CCreature::move(int, float dt) {
  if (getPostureClass() == 3) {
    moveWithCollision(walkStep);
    return;
  }
  // Collision off and at once on again: the characters it overlaps now go on its ignore list.
  setCharacterNoCollision(this, true);
  moveByVelocity(dt);
}

void CCreature::onMotionSignal(int signal) {
  // Signal 2001 in a motion starts a new swing with its own damage id.
  if (signal == 2001) swingId = nextDamageId();
}

void CCreature::phaseWindows(int m) {
  if (m != 2 && m != 4) return;
  // The first claw's window leaves out phase 2, which belongs to the second. A frame that plays
  // from 1.8 to 2.1 meets both windows and calls both strikes.
  if (phaseWindowMet(m, 1.0f, 2.0f, EPhaseEnds::kOpenHigh)) clawStrike(m, 0);
  if (phaseWindowMet(m, 2.0f, 3.0f)) clawStrike(m, 1);
}

bool CCreature::stepMotion(int m, float dt) {
  // Suspended is the default; the cases that return true switch it off again.
  aiSuspended = true;
  switch (m) {
    case 0:
    case 1:
    case 3:
      // In these states the budget becomes half a turn a second, about 0.063 radians for a dt of
      // 0.02, in place of the class's own rate.
      turnBudget = kPi * dt;
      aiSuspended = false;
      return true;
    case 2:
    case 4:
      phaseWindows(m);
      return false;
    case 5:
      if (model.getMotionPhase() >= 1.0f && aiActive) requestState(0);
      return false;
    case 6:
    case 7:
      return false;
    case 8:
      endStun();
      return false;
    default:
      break;
  }
  // While falling, the body turns towards the point standardDeath chose. The yaw is worked out
  // each frame from where it now stands; a point equal to its position gives no turn.
  if (isDyingState(m) && !isDeadPose(m)) {
    CVector local;
    matrix.transformTransposed(local, dyingTurnPoint - position);
    CEulerAngles e;
    pendingYaw = lengthSquared(local) > 0 ? vectorToEuler(e, local).heading : 0.0f;
    return false;
  }
  aiSuspended = false;
  return true;
}

void CCreature::endStun() {
  // A stun is not recovered from: when the timer runs out the creature dies with the sonic type.
  if (stunTimer > 0) return;
  hitPoints = 0;
  dieWithType(EDamageType::kSonic);
}

void CCreature::dieWithType(EDamageType type) {
  // Deaths without a blow still need a damage record for die, so one is made up with its hit point
  // at the creature's position and a push of 5 along its facing.
  SDamage d;
  d.init();
  d.damageType = type;
  d.hitPointLocal = position;
  d.push = forward() * creature::kDeathPush;
  die(&d);
}

// --- Damage and death -----------------------------------------------------------------------

void CCreature::followScriptWalk() {
  switch (scriptWalkState) {
    case kWalkDone:
    case kWalkEnded:
      scriptWalkDest = nullptr;
      clearCharacterControls(&controls);
      break;
    case kWalkWalking:
      // The walk request is renewed in each frame the script walk goes on.
      setRequest(&controls, kWalkRequest);
      break;
    case kWalkFailed:
      debugPrintf("%s confused while walking to scriptDest!\n", name);
      break;
    default:
      break;
  }
}

int CCreature::flinchState() { return getPostureClass() != 0 ? 7 : 6; }

void CCreature::onDamage(SDamage* d) {
  // A creature outside the view takes only blasts, nails and the sonic wave.
  if (!wasProcessedRecently() && d->damageType != EDamageType::kExplosion && d->damageType != EDamageType::kStake &&
      d->damageType != EDamageType::kSonic)
    return;
  CCharacter::onDamage(d);
  // The base handler has already run by now. Ignored damage, the creature's own and hits on a
  // dying or dead one go no further.
  if (d->damageType == EDamageType::kIgnored || d->source == this || getLifeState() != 0) return;
  if (d->damageType == EDamageType::kSonic) {
    // The sonic wave takes no hit points here. Further waves during the stun do not lengthen it,
    // as the timer is set only on entering the state.
    if (currentState() != cls.stunState) {
      requestState(cls.stunState);
      stunTimer = cls.stunMin == cls.stunMax ? cls.stunMin : randomFloat(cls.stunMin, cls.stunMax);
    }
    return;
  }
  if (cls.stopsShots) d->flagA = 1;
  // Filled in before the source is told, and both come before sufferHit, so the source hears of
  // the killing hit as well.
  d->dealtAmount = d->amount;
  d->notifySource(this);
  emitHitGore(d);
  if (!sufferHit(d)) return;
  float& hurt = aiTimers[kHurtTimer];
  // While the hurt timer runs, hits still cost hit points but cause no knock or flinch, so rapid
  // fire cannot hold the creature in its flinch. Fire without knockbackOnFire leaves the timer
  // untouched.
  if (hurt > 0 || (d->damageType == EDamageType::kFire && !cls.knockbackOnFire)) return;
  hurt = randomFloat(cls.hurtMin, cls.hurtMax);
  knockBack(d->push, randomFloat(cls.knockMin, cls.knockMax));
  requestState(flinchState());
}

bool CCreature::sufferHit(SDamage* d, bool restartBurn) {
  hitPoints -= d->amount;
  hitsTaken++;
  // Fire is caught before the death test, so a killing blast also sets the body alight.
  catchFire(d, restartBurn);
  if (hitPoints <= 0) {
    // Overkill is cut off: 10 hit points hit for 15 end at 0, not -5. The false return tells
    // onDamage to skip the flinch, which would otherwise replace the dying state.
    hitPoints = 0;
    die(d);
    return false;
  }
  playSoundSetSound(kSoundHurt);
  return true;
}

void CCreature::knockBack(const CVector& push, float speed) {
  knockbackSpeed = speed;
  // The push is turned into the creature's own frame, where the walk step is summed. Its length is
  // dropped; the speed argument alone sets the strength.
  matrix.transformTransposed(knockbackDirection, push);
  knockbackDirection = unit(knockbackDirection) * knockbackSpeed;
}

void CCreature::catchFire(const SDamage* d, bool restartBurn) {
  // A creature already on fire is not lit again, so its burnTime runs on. Fire, explosions and
  // subType 10 can light it.
  if (onFire || (d->damageType != EDamageType::kFire && d->damageType != EDamageType::kExplosion && d->subType != 10)) return;
  ignite();
  // With restartBurn false, time burned earlier still counts towards kBurnDeathTime.
  if (restartBurn) burnTime = 0;
  if (cls.igniteFleeTime > 0) evadeTimer() = cls.igniteFleeTime;
}

void CCreature::onDamageDealt(COrvexActor* victimHit, SDamage* damage) {
  hitsDealt++;
  CCharacter::onDamageDealt(victimHit, damage);
}

void CCreature::die(SDamage* d) { standardDeath(d, !cls.dyingStill); }

void CCreature::standardDeath(SDamage* d, bool turns) {
  if (d->damageType == EDamageType::kFire) burnedToDeath = true;
  if (speechSound && isSpeaking()) stopSpeech(this);
  playSoundSetSound(kSoundDie);
  const int k = randomInt(1, 3);
  // Picks one of the three falls: with firstDyingState 10 and k 2 this is state 12, whose dead
  // pose is 13.
  requestState(cls.firstDyingState + 2 * (k - 1));
  // A turn point at its own position means no turn; the third fall and classes with dyingStill
  // keep it so.
  dyingTurnPoint = position;
  if (!turns || k == 3) return;
  // The point lies 5 along world x on the side it already faces, so the body ends facing along
  // that axis. Facing slightly towards positive x at x 100 gives 105.
  dyingTurnPoint.x += forward().x > 0 ? creature::kDyingTurnOffset : -creature::kDyingTurnOffset;
  CVector local;
  matrix.transformTransposed(local, dyingTurnPoint - position);
  CEulerAngles e;
  pendingYaw = vectorToEuler(e, local).heading;
}

int CCreature::getLifeState() const {
  // 0 is alive, 1 dying, 2 a corpse or a creature not active. Dying lasts until the motion reaches
  // a corpse pose, not just until hit points run out.
  if (createStatus != CREATE_ACTIVE) return 2;
  if (hitPoints > 0) return 0;
  return isCorpsePose(const_cast<CCreature*>(this)->currentState()) ? 2 : 1;
}

void CCreature::settleCorpse() {
  // poolMe, set in layCorpse, makes this happen once per death: without it the blood and the score
  // would be repeated every frame.
  if (createStatus != CREATE_ACTIVE || hitPoints > 0 || poolMe || !isCorpsePose(currentState())) return;
  hitPoints = 0;
  registerCorpse();
}

void CCreature::layCorpse() {
  // Bone 0 is the skeleton's own index, not the first entry of the class's bone list. A burned
  // body gives no blood.
  if (!burnedToDeath) gCreatureCalls.bloodBurst(boneWorldPosition(0), goreKind);
  poolMe = 1;
  aiSuspended = true;
}

void CCreature::registerCorpse() {
  layCorpse();
  // The score is added when the corpse comes to rest, not at the killing blow.
  gCreatureCalls.addScore(cls.scoreKind);
  onCorpseRegistered();
}

uint32_t CCreature::playSoundSetSound(int soundKind) {
  const int row = soundKind == kSoundAttack ? 0 : soundKind == kSoundAttackFar ? 1 : soundKind == kSoundBite ? 2 : -1;
  // An upper number of 0 means the class has no recordings for that attack, so the shared sound
  // set is used, as it is for the other kinds.
  if (row < 0 || cls.attackSounds[row][1] == 0) return playNamedSoundSetSound(this, cls.soundBase, soundKind);
  char reference[64];
  // A range of 1 to 3 yields endings 01 to 03. The 0 is fixed text, so numbers above 9 would come
  // out with three digits.
  snprintf(reference, sizeof reference, "%s-attacksuccess-a-0%d.wav", cls.soundBase,
           randomInt(cls.attackSounds[row][0], cls.attackSounds[row][1]));
  // The last attack sound is cut off first, so a creature's own attack sounds do not overlap.
  if (attackSound) gCreatureCalls.stopSound(attackSound);
  attackSound = gCreatureCalls.playSound(this, reference);
  return attackSound;
}
