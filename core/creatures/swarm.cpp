// The swarm: its members on their loops and falling out of the cloud, the per-frame order, the
// member boxes that take the hits, the damage that drops members, and the goal machine.
#include "core/creatures/swarm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/characters/characterentry.h"
#include "core/fx/gore.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/substeps.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/modelexchange.h"
#include "core/state/worldquery.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/math/spline.h"

using namespace vecops;

SActorType gSwarmType;

namespace swarm {
const char* const kBones[] = {"R_Leg_Fore_Lower", "R_Leg_Mid_Foot", "L_Leg_Mid_Foot"};
const char* const kBurnBones[] = {"R_Leg_Fore_Lower"};
constexpr float kBurnDeathTime = 7.0f;
constexpr float kMaxCorpseBurn = 10.0f;
constexpr float kGravityScale = 4.0f;
constexpr float kWaitingPerception = 0.5f;
constexpr float kEvadeDistance = 10.0f;
constexpr float kEvadeLift = 0.5f;
constexpr float kEvadeMaxHeight = 2.0f;
constexpr float kEvadeZ = 4.0f;
constexpr float kJumpRise = 16.0f;
constexpr float kJumpPause = 2.0f;
constexpr float kRunSpeed = 8.0f, kJumpAirSpeed = 12.0f;
constexpr float kStrikeRadius = 2.0f;
constexpr float kStrikeFrom = 1.0f, kStrikeTo = 2.0f;
constexpr float kMemberLife = 5.0f;
constexpr int kBloodCount = 30;
// runAi's switch writes the same motions as bare numbers, so these values and its cases must
// change together.
constexpr int kWaitState = 2, kJumpState = 5, kAttackState = 6, kStunState = 7;

const SActorTypeRegistration kRegistration(&gSwarmType, "CSwarm", createActorOf<CSwarm>, kSwarmLatestVersion,
                                           &gCharacterType, int32_t(sizeof(CSwarm)));

// Zero gives 0, which fallBack depends on when there is no hero or he stands at the same x.
float sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }
}  // namespace swarm

// clang-format off
const SCreatureClass kSwarmClass = {
    .className = "CSwarm", .modelName = "enemy_swarm.dfm", .hitPoints = 5, .radius = 0.8f, .height = 1.0f,
    .soundBase = "ene_swarm", .footstep = "FOOTSTEP-CLAW-SMALL", .attackRange = 4.0f,
    .boneNames = swarm::kBones, .boneCount = 3, .burnBoneNames = swarm::kBurnBones, .burnBoneCount = 1,
    // No dying motions: the members fall instead.
    .firstDyingState = 1000, .stunState = swarm::kStunState, .stunMin = 1.5f, .stunMax = 2.0f,
    .hurtMin = 0.25f, .hurtMax = 1.0f, .knockMin = 20.0f, .knockMax = 25.0f,
    .knockbackOnFire = true,
    .neverFlees = true,
    .goals = {.ambientWithVictim = true, .patrolChasesVictim = true, .ambientAfterEvade = true,
              .chase = {.onJustLost = kGoalChase, .withinRange = kGoalAttack},
              .attack = {.fallBackWhileEvading = true, .onJustLost = kGoalSearch, .beyondRange = kGoalChase},
              .ledgeRule = false},
};
// clang-format on

CBoundingBox3D CSwarm::swarmBox() { return {{-2.0f, 0, -2.5f}, {2.0f, 4.0f, 2.5f}}; }

CBoundingBox3D CSwarm::memberBox() { return {{-1.0f, -0.5f, -0.5f}, {1.0f, 0.5f, 0.5f}}; }

CSwarm::CSwarm() : CCreature(kSwarmClass, &gSwarmType) {
  awareness = perception = 1.0f;
  const CBoundingBox3D box = swarmBox();
  setBounds(&box);
  for (SFlock& f : members) {
    f.pathTime = randomFloat(0, kLoopLength);
    for (CVector& p : f.controlPoints)
      p = CVector(randomFloat(box.min.x, box.max.x), randomFloat(box.min.y, box.max.y),
                  randomFloat(box.min.z, box.max.z));
    f.state = SFlock::kFlying;
  }
  updateMembers(0);
}

void CSwarm::beforeCharacterSetup() {
  initialHeading = 0;
  velocity = CVector(0, 0, 0);
  jumpCooldown = 0;
  deathDelay = 0;
  swingOpen = swingLanded = false;
  poolMe = 0;
  burnedToDeath = false;
  initialHeading = orientation.heading;
}

void CSwarm::afterSetup() {
  knockbackDirection = CVector(0, 0, 0);
  for (SFlock& f : members) f.state = SFlock::kFlying;
}

void CSwarm::respawn(const CVector& newPosition, const CEulerAngles& newOrientation) {
  CCreature::respawn(newPosition, newOrientation);
  jumpCooldown = 0;
}

void CSwarm::exchangeProperties() {
  CCreature::exchangeProperties();
  // Loading skips the motion state for data older than version 2; reading it regardless would
  // consume whatever comes next in that data. Saving writes it in any case.
  if (!isExchangeLoading() || gSwarmType.loadVersionValue >= 2) exchangeMotionState(&model, "motion state");
}

// --- Members --------------------------------------------------------------------------------

int CSwarm::flyingCount() const {
  int n = 0;
  for (const SFlock& f : members) n += f.state == SFlock::kFlying ? 1 : 0;
  return n;
}

void CSwarm::updateMembers(float dt) {
  for (SFlock& f : members) {
    if (f.state == SFlock::kFlying) {
      // One loop a second. The single subtraction is enough for steps up to 1 s; for a longer one
      // the clamp still keeps the segment index within 0 to 3.
      f.pathTime += kLoopLength * dt;
      if (f.pathTime >= kLoopLength) f.pathTime -= kLoopLength;
      const int s = std::min(3, std::max(0, int(f.pathTime)));
      CSplineBasis basis;
      CSplineBasis::compute(&basis, f.pathTime - float(s), 0);
      // Four control points shape the segment, wrapped modulo 4 so the path closes: at pathTime
      // 2.75 the segment is 2, the fraction 0.75 and the points 2, 3, 0 and 1.
      CSplineBasis::evalVector(&basis, &f.offset, &f.controlPoints[s], &f.controlPoints[(s + 1) % 4],
                               &f.controlPoints[(s + 2) % 4], &f.controlPoints[(s + 3) % 4]);
      continue;
    }
    if (f.body.life > 0) {
      f.body.update();
      f.orientation = f.orientation + f.spin * dt;
    } else {
      f.state = SFlock::kLying;
    }
    // The body moves in world space, so the offset is taken afresh and a fallen member stays where
    // it lies while the swarm moves: with the body at x 10 and the swarm going from x 7 to x 8,
    // the offset goes from 3 to 2.
    f.offset = f.body.position - position;
  }
}

// Drops the first flying member in array order, or all of them for an explosion or sonic damage.
// Members therefore fall from the front of the array, and the one at the last index is the last to
// go.
void CSwarm::killMember(SDamage* d) {
  using namespace swarm;
  const bool all = d->damageType == EDamageType::kExplosion || d->damageType == EDamageType::kSonic;
  bool stoppedEarly = false;
  for (int i = 0; i < kMemberCount; i++) {
    SFlock& f = members[i];
    if (f.state != SFlock::kFlying) continue;
    f.state = SFlock::kFalling;
    f.body.clearGround();
    f.body.life = 0;
    f.body.collisionMode = COrvexParticle::kNoCollision;
    f.body.moving = 1;
    const CVector at = position + f.offset;
    const CVector throwVelocity(randomFloat(-10.0f, 10.0f), randomFloat(10.0f, 20.0f), randomFloat(-30.0f, -20.0f));
    f.body.launch(at, &throwVelocity, kMemberLife);
    if (d->pushScale > 0) {
      CGore::sprayBlood(at, &d->push, kBloodCount, goreKind);
      CGore::spawnBloodMist(at, goreKind);
    }
    f.orientation = CVector(orientation.pitch, orientation.heading, orientation.bank);
    f.spin = CVector(randomFloat(2 * kPi, 4 * kPi), randomFloat(2 * kPi, 4 * kPi), 0);
    if (!all) {
      // Felling a member before the last index leaves others flying, and the swarm is just hurt;
      // at the last index the code falls through to the death below.
      stoppedEarly = i < kMemberCount - 1;
      break;
    }
  }
  if (stoppedEarly) {
    playSoundSetSound(kSoundHurt);
    return;
  }
  hitPoints = 0;
  d->pushScale = 0;
  if (d->damageType == EDamageType::kFire || d->damageType == EDamageType::kSonic) burnedToDeath = true;
  deathBlock(d->damageType);
}

void CSwarm::deathBlock(EDamageType) {
  // Killed while stunned, the swarm gets no new delay, so with deathDelay at 0 getLifeState
  // reports 2 at once instead of passing through 1.
  if (currentState() != swarm::kStunState) deathDelay = kDeathDelay;
  if (speechSound && isSpeaking()) stopSpeech(this);
  playSoundSetSound(kSoundDie);
  gCreatureCalls.addScore(cls.scoreKind);
}

void CSwarm::die(SDamage* d) {
  hitPoints = 0;
  killMember(d);
}

// --- The frame ------------------------------------------------------------------------------

void CSwarm::process(float dt) {
  using namespace swarm;
  // Ahead of the early returns below, so the members of a dead swarm go on falling until they lie.
  updateMembers(dt);
  if (!updateSpeechAndGesture(this, dt)) return;
  updateFire(this, dt);
  settleDeath();
  if (getLifeState() == 2 && poolMe) {
    burnTime = std::fmin(burnTime + dt, kMaxCorpseBurn);
    return;
  }
  turnBudget = 2 * kPi * dt;
  if (burnTime >= kBurnDeathTime) hitPoints = 0;
  // Catches deaths that did not pass through killMember, such as hit points zeroed by burning just
  // above. The test of deathDelay keeps a running delay from being started again.
  if (hitPoints <= 0 && deathDelay == 0 && !poolMe) deathBlock(EDamageType::kGeneric);
  decrementTimer(this, &deathDelay, dt);
  decrementTimer(this, &jumpCooldown, dt);
  decrementTimer(this, &stunTimer, dt);
  updateTimers(this, dt);

  const int m = currentState();
  controlStep(m, dt);
  // Where this step's move and advance begin, for the strike the next step tests.
  lastStepFrom = position;
  lastStepTracked = true;
  lastStepTime = dt;
  lookAtVictim(dt);
  if (currentState() != kWaitState) applyGravity(dt, kGravityScale);
  moveAndTurn(m, dt);
  advanceAndPose(dt);
  updatePose(this, dt);
  const CBoundingBox3D box = swarmBox();
  setBounds(&box);
  walkStep = CVector(0, 0, 0);
}

void CSwarm::runAi(int m, float dt) {
  aiSuspended = true;
  switch (m) {
    case 0:
      turnBudget = 2 * kPi * dt;
      [[fallthrough]];
    case 1:
    case 2:
    case 4:
      aiSuspended = false;
      // The swing is settled first, because a miss sets the evade timer that chooseDestination
      // reads; locomote comes last, because it takes the requests that chooseStrike posts.
      settleSwing();
      updateGoal();
      chooseDestination();
      approachVictim();
      locomote(currentState(), dt);
      break;
    case 3:
    case 5:
    case 6:
      stepMotion(m, dt);
      break;
    case 7:
      endStun();
      break;
    default:
      break;
  }
}

bool CSwarm::stepMotion(int m, float dt) {
  using namespace swarm;
  if (m == kJumpState) {
    // The jump is moved by hand: a forward step at 12 units a second plus velocity, which locomote
    // set to 16 upward and gravity reduces here. The step comes from the game state, not from dt.
    const float step = gGameState.getTimeStep();
    walkStep = walkStep + groundStep(kJumpAirSpeed, step);
    velocity.y -= gGameState.gravity * step;
    walkStep = walkStep + velocity * step;
  }
  (void)dt;
  phaseWindows(m);
  return false;
}

void CSwarm::phaseWindows(int m) {
  using namespace swarm;
  if ((m == 3 || m == 5 || m == 6) && phaseWindowMet(m, kStrikeFrom, kStrikeTo)) strike(m);
}

void CSwarm::strikeSpan(int m, float* from, float* to, int* motion) {
  using namespace swarm;
  // A long step can run past the motion's end, and the phase read afterwards would then lie
  // outside the window. If the span that ended meets phases 1 to 2, it is the one tested, with its
  // own motion number.
  if (endedPhaseSpan.state == m && endedPhaseSpan.to >= kStrikeFrom && endedPhaseSpan.from <= kStrikeTo) {
    *from = endedPhaseSpan.from;
    *to = endedPhaseSpan.to;
    *motion = endedPhaseSpan.motion;
    return;
  }
  const float phase = model.getMotionList() ? model.getMotionPhase() : 0.0f;
  const bool spanned = phaseSpan.state == m && phaseSpan.motion == model.currentMotion && phaseSpan.to == phase;
  *from = spanned ? phaseSpan.from : phase;
  *to = phase;
  *motion = model.currentMotion;
}

// Gives the claw's world position at a fraction `part` of the last step. It leaves the model in
// the pose it set, so the caller has to put the real one back.
CVector CSwarm::clawAt(int motion, float phase, float part) {
  CVector local(0, 0, 0), turned;
  if (model.getMotionList() && motion >= 0) {
    model.setPoseFromMotion(motion, model.phaseToFrame(motion, phase), -1);
    model.getBonePosition(&local, bones[kRightForeLower]);
  }
  matrix.transform(turned, local);
  const CVector from = lastStepTracked ? lastStepFrom : position;
  // A step from x 4 to x 6 with part 0.25 puts the swarm at x 4.5, and the turned bone offset is
  // added to that. The current matrix turns the bone for the whole step.
  return from + (position - from) * part + turned;
}

// A step's span of phases that crosses the window is cut into the frames of 1/30 s it stands for;
// the claw is tested at the end of each that meets the window, posed at that phase and placed
// along the step's move (a long step's end lies past the window, nearer the hero where the jump
// lands). A step of 1/30 s or less is tested where it ends, as the pose stands.
bool CSwarm::strike(int m) {
  using namespace swarm;
  float from = 0, to = 0;
  int motion = -1;
  strikeSpan(m, &from, &to, &motion);
  // The claw is tested where each frame of 1/30 s would have ended, so the window holds the same
  // reach at every rate.
  const int parts = physics::stepCount(lastStepTime);
  // The pose the frame stands in is kept and put back once the earlier phases have been posed.
  std::vector<SPoseBone> kept(parts > 1 ? size_t(std::max(0, model.boneCount)) : 0);
  if (!kept.empty()) model.getPose(kept.data());
  bool posed = false;
  // Does nothing unless clawAt has changed the pose, so it can be called both before the last part
  // and after the loop, where a hit in an earlier part leaves the model posed for that part.
  const auto restore = [&] {
    if (!posed) return;
    std::copy(kept.begin(), kept.end(), model.pose);
    model.invalidatePose();
    posed = false;
  };
  bool struck = false;
  for (int k = 1; k <= parts && !struck; k++) {
    // With a span from 0 to 3 and 4 parts the ends are 0.75, 1.5, 2.25 and 3: part 1 ends before
    // the window, part 4 starts at 2.25 beyond it, and parts 2 and 3 are tested.
    const float start = from + (to - from) * float(k - 1) / float(parts);
    const float end = from + (to - from) * float(k) / float(parts);
    if (end < kStrikeFrom || start > kStrikeTo) continue;
    CVector claw;
    if (k < parts) {
      claw = clawAt(motion, end, float(k) / float(parts));
      posed = true;
    } else {
      // The last part ends where the frame stands, so it needs the live pose back before its bone
      // is read.
      restore();
      claw = boneWorldPosition(bones[kRightForeLower]);
    }
    struck = strikeSphere(claw, kStrikeRadius, EDamageType::kGeneric, randomFloat(1.0f, 2.0f));
  }
  restore();
  if (!struck) return false;
  evadeTimer() = randomFloat(2.0f * evasiveness, 3.0f * evasiveness);
  swingLanded = true;
  return true;
}

// Closes a claw swing once the swarm is back in a motion that runs the AI. A miss gets the same
// evade time that strike gives a hit, 2 to 3 times evasiveness, so the timer is set either way. A
// jump does not open a swing.
void CSwarm::settleSwing() {
  if (!swingOpen) return;
  swingOpen = false;
  if (!swingLanded) evadeTimer() = randomFloat(2.0f * evasiveness, 3.0f * evasiveness);
}

// --- Drawing and hits -----------------------------------------------------------------------

int CSwarm::render() {
  pushTransform();
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  popTransform();
  if (!visible) return 0;
  stampFrame();
  if (hasModel() && model.model) {
    for (const SFlock& f : members) {
      if (f.state != SFlock::kFlying) continue;
      const CVector at = position + f.offset;
      CMini3D::pushMatrix3x3(&matrix, &at);
      drawModel();
      CMini3D::popMatrix();
    }
    // This overwrites the shared pose, so it has to follow the loop that draws the flying members.
    // The others are drawn in this one fixed pose and tumble by their own orientation.
    if (model.getMotionList()) model.setPoseFromMotion(0, 0, 0);
    for (const SFlock& f : members) {
      if (f.state == SFlock::kFlying) continue;
      const CVector at = position + f.offset;
      const CEulerAngles turned{f.orientation.x, f.orientation.y, f.orientation.z};
      CMini3D::pushMatrix(&turned, &at);
      model.render(-1, nullptr);
      CMini3D::popMatrix();
    }
  }
  if (gCharacterDebugDisplay && !gOrvexSet.isRenderingToTexture()) {
    pushTransform();
    model.drawDebugText(name, localBoxMax.y);
    debugDrawBoxes();
    popTransform();
  }
  return 1;
}

// Each member is hit where it is drawn: its box about the swarm's position plus its offset, turned
// as the swarm is turned.
bool CSwarm::hitTest(CCollisionInfo* q) {
  auto* mover = static_cast<CCharacter*>(castActor(gCurrentActor, gCharacterType.hash));
  if (mover && !mover->canCollideWith(this)) return false;
  if (q->queryClass == 9) return false;
  const CBoundingBox3D box = memberBox();
  // Falling and lying members are tested as well, and the first box touched in array order ends
  // the search, which need not be the nearest.
  for (const SFlock& f : members) {
    const CVector origin = position + f.offset;
    CCollisionInfo* local = q->toLocalFrameScratch(origin, matrix);
    const bool hit = local->testBox(&box);
    if (hit) {
      // The hit is written to the scratch copy and carried back to q before popCopy gives the copy
      // up. The pop has to run on a miss too, so it stands ahead of the return.
      local->actor = this;
      q->fromLocalFrame(origin, matrix, *local);
    }
    CCollisionInfo::popCopy(local);
    if (hit) return true;
  }
  return false;
}

// --- Damage and life ------------------------------------------------------------------------

void CSwarm::onDamage(SDamage* d) {
  using namespace swarm;
  // A swarm not processed recently takes nothing but explosion, stake and sonic damage; for other
  // kinds even the base handling is skipped.
  if (!wasProcessedRecently() && d->damageType != EDamageType::kExplosion && d->damageType != EDamageType::kStake && d->damageType != EDamageType::kSonic)
    return;
  CCharacter::onDamage(d);
  if (d->damageType == EDamageType::kIgnored || d->attacker == this || getLifeState() != 0) return;
  // Sonic damage that gets this far stuns and drops no member. A swarm already in the stun motion
  // keeps its running timer, so repeated hits do not lengthen it.
  if (d->damageType == EDamageType::kSonic) {
    if (currentState() != kStunState) {
      requestState(kStunState);
      stunTimer = randomFloat(cls.stunMin, cls.stunMax);
    }
    return;
  }
  killMember(d);
  hitsTaken++;
  knockBack(d->push, randomFloat(cls.knockMin, cls.knockMax));
  d->dealtAmount = d->amount;
  d->notifySource(this);
}

int CSwarm::getLifeState() const {
  if (createStatus != CREATE_ACTIVE) return 2;
  // Being alive takes both hit points and a flying member. Otherwise the state is 1 while the
  // death delay runs, and 2 after it or once poolMe is set.
  if (hitPoints > 0 && flyingCount() != 0) return 0;
  return poolMe || deathDelay <= 0 ? 2 : 1;
}

// A swarm with none of its members flying is dead; once its death delay has run out, the step
// lays its corpse.
void CSwarm::settleDeath() {
  if (createStatus != CREATE_ACTIVE) return;
  if (flyingCount() == 0) hitPoints = 0;
  if (hitPoints > 0 || deathDelay > 0 || poolMe) return;
  hitPoints = 0;
  layCorpse();
}

uint32_t CSwarm::playSoundSetSound(int kind) {
  if (kind != kSoundDie) return playNamedSoundSetSound(this, cls.soundBase, kind);
  if (speechSound && gSound.isPlaying(speechSound)) gSound.stopSfx(speechSound);
  speechSound = gSound.playSfx(this, "ene_swarm-die-a-01.wav");
  return speechSound;
}

// --- Goals ----------------------------------------------------------------------------------

void CSwarm::updateGoal() {
  perception = currentState() == swarm::kWaitState ? swarm::kWaitingPerception : 1.0f;
  CCreature::updateGoal();
}

void CSwarm::fallBack() {
  using namespace swarm;
  if (!isUnsetPoint(destination)) return;
  if (position.y - collisionProbe() <= kEvadeMaxHeight) {
    CCharacter* h = hero();
    // Away along x alone: at x 3 with the hero at x 5 the sign is -1 and the point lies at x -7.
    // With no hero the difference is 0 and the point keeps the swarm's x.
    const float away = sign(position.x - (h ? h->position.x : position.x));
    const CVector point(position.x + kEvadeDistance * away, position.y, kEvadeZ);
    SProbe line = SProbe::ray(position + CVector(0, kEvadeLift, 0), point + CVector(0, kEvadeLift, 0));
    line.worldOnly = true;
    line.anyHit = true;
    line.queryClass = 1;
    SProbeHit hit;
    if (!worldQuery()->sweep(line, &hit)) {
      setDestination(point);
      setGoal(kGoalEvading);
      return;
    }
    setDestination(position);
  }
  // Reached when the way is blocked or the swarm is too high, and the wait is halved. In the high
  // case the destination is still unset, which chooseDestination turns into Relaxed.
  evadeTimer() *= 0.5f;
  setGoal(kGoalEvading);
}

void CSwarm::chooseDestination() {
  using namespace swarm;
  switch (goal) {
    case kGoalSearch:
    case kGoalRelaxed:
    case kGoalSearchArea:
      setDestination(position);
      break;
    case kGoalFallBack:
      fallBack();
      break;
    case kGoalEvading:
      // Without a destination evading ends at once. With one, the timer must have run out and the
      // point be in reach, so a swarm that arrives early waits there.
      if (isUnsetPoint(destination))
        setGoal(kGoalRelaxed);
      else if (evadeTimer() <= 0 && isPointInReach(destination, getGoalReachDistance(), height))
        setGoal(kGoalRelaxed);
      break;
    default:
      // Patrol, Return to Post, Chase and Attack as every creature.
      CCreature::chooseDestination();
      break;
  }
}

void CSwarm::chooseStrike() {
  if (onFire || !facingVictim()) return;
  const float range = getAttackRange();
  if (snapDistance > range) {
    // With the class's range of 4, a leap is chosen from beyond 4 up to 12 units once the cooldown
    // is over; unlike the claw, it does not ask for a clear attack line.
    if (jumpCooldown > 0 || snapDistance > 3 * range) return;
    setRequest(&controls, kLeapRequest);
  } else {
    if (!attackLineClear()) return;
    setRequest(&controls, kClawRequest);
  }
  playSoundSetSound(kSoundAttack);
  startSwing(2.0f * evasiveness, 2.5f * evasiveness);
}

void CSwarm::locomote(int m, float dt) {
  using namespace swarm;
  const bool turning = driveAndStep(kRunSpeed, dt);
  (void)turning;
  if (takeRequest(&controls, kClawRequest)) {
    swingOpen = true;
    swingLanded = false;
    requestState(kAttackState);
  } else if (takeRequest(&controls, kLeapRequest)) {
    // The jump starts with this frame: its time is flown at the jump's speed, not the run's, so a
    // long frame does not leave the swarm short of where the jump carries it at 30 frames a second.
    walkStep = walkStep + groundStep(kJumpAirSpeed, dt) - groundStep(kRunSpeed, dt);
    velocity = CVector(0, kJumpRise, 0);
    jumpCooldown = kJumpPause;
    requestState(kJumpState);
  } else if (m == kWaitState) {
    requestState(victim ? 0 : kWaitState);
  } else {
    requestState(isPointInReach(destination, getGoalReachDistance(), 4.0f) ? 0 : 1);
  }
}
