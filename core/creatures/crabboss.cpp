// The crab queen's life: registration and defaults, setup, the per-frame order, drawing with the
// trails and the hit flash, the weak point's damage rule, the stagger, death and her sounds.
#include "core/creatures/crabboss.h"

#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/fx/effects.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"

using namespace vecops;

SActorType gCrabBossType;

// Static, so all crab queens share one table; afterSetup fills it with the bone indices of the
// model.
SVertexBone CCrabBoss::limbEdgePoints[CCrabBoss::kLimbPointCount] = {};

namespace crabboss {
// Looked up by position through the bone constants of CCrabBoss, so a name may only move together
// with its constant.
const char* const kBones[] = {"R_Arm_Fore_Hand",
                              "L_Arm_Fore_Hand",
                              "R_Arm_Mid_Hand",
                              "L_Arm_Mid_Hand",
                              "R_Arm_Hind_Hand_Finger1_Lower",
                              "L_Arm_Hind_Hand_Finger1_Lower",
                              "Head_2",
                              "Spine_Hind",
                              "R_Arm_Mid_Forearm",
                              "L_Arm_Mid_Forearm",
                              "R_Arm_Hind_Hand",
                              "L_Arm_Hind_Hand",
                              "R_Arm_Fore_Lower",
                              "L_Arm_Fore_Lower"};
constexpr float kGuardDistance = 40.0f;
constexpr float kGravityScale = 4.0f;
constexpr float kDeathCryDelay = 1.5f;
constexpr float kBossGoreFactor = 7.0f;
// An extra sound kind handled by playSoundSetSound alongside kSoundDie.
constexpr int32_t kSoundSecondCry = 25;
// Offset from the Head_2 bone, which makes the spit's starting point follow the head.
const CVector kMouthOffset(0, -0.0415001f, 0.57398f);

// One trail point: up to two bones with their weights and offsets.
struct SLimbPoint {
  // Indices into the bones array, not into the model itself; -1 marks an unused second slot. The
  // weights of the used slots add up to 1.
  int bones[2];
  float weights[2];
  float offsets[2][3];
};
using B = CCrabBoss;
// Two rows per limb, in the order right mid, left mid, right hind, left hind, right fore, left
// fore. The offsets belong to the bone in the same slot.
const SLimbPoint kLimbPoints[CCrabBoss::kLimbPointCount] = {
    {{B::kRightMidForearm, B::kRightMidHand},
     {0.5f, 0.5f},
     {{3.51386f, -0.8779f, 1.78118f}, {-0.211599f, -0.397599f, -0.30502f}}},
    {{B::kRightMidForearm, -1}, {1.0f, 0}, {{0.84209f, -0.9516f, -0.36837f}, {}}},
    {{B::kLeftMidForearm, B::kLeftMidHand},
     {0.5f, 0.5f},
     {{-3.54159f, -0.8779f, 1.78118f}, {0.1839f, -0.397599f, -0.30502f}}},
    {{B::kLeftMidForearm, -1}, {1.0f, 0}, {{-0.86982f, -0.9516f, -0.36838f}, {}}},
    {{B::kRightHindHand, -1}, {1.0f, 0}, {{3.29424f, -2.3953f, 1.86324f}, {}}},
    {{B::kRightHindHand, -1}, {1.0f, 0}, {{0.76048f, 0.3432f, -0.23699f}, {}}},
    {{B::kLeftHindHand, -1}, {1.0f, 0}, {{-3.32198f, -2.3953f, 1.86324f}, {}}},
    {{B::kLeftHindHand, -1}, {1.0f, 0}, {{-0.78822f, 0.3432f, -0.23699f}, {}}},
    {{B::kRightForeHand, -1}, {1.0f, 0}, {{0.16041f, 0.881802f, 0.45399f}, {}}},
    {{B::kRightForeLower, -1}, {1.0f, 0}, {{-0.45394f, 0.225899f, -0.62598f}, {}}},
    {{B::kLeftForeHand, -1}, {1.0f, 0}, {{-0.18549f, 0.881802f, 0.45399f}, {}}},
    {{B::kLeftForeLower, -1}, {1.0f, 0}, {{0.42886f, 0.225899f, -0.62598f}, {}}},
};

// The version given here is the newest one; exchangeProperties compares the loaded version to know
// which fields the data holds.
const SActorTypeRegistration kRegistration(&gCrabBossType, "CCrabBoss", createActorOf<CCrabBoss>,
                                           kCrabBossLatestVersion, &gCharacterType, int32_t(sizeof(CCrabBoss)));

// The queen's own sounds go through this table of functions instead of straight to gSound, so the
// table can be swapped and later put back by resetCrabBossSounds.
SCrabBossSounds gameSounds() {
  SCrabBossSounds s;
  s.play = [](COrvexActor* actor, const char* reference) { return gSound.playSfx(actor, reference); };
  s.stop = [](uint32_t handle) { gSound.stopSfx(handle); };
  s.isPlaying = [](uint32_t handle) { return gSound.isPlaying(handle); };
  return s;
}
}  // namespace crabboss

SCrabBossSounds gCrabBossSounds = crabboss::gameSounds();

void resetCrabBossSounds() { gCrabBossSounds = crabboss::gameSounds(); }

// Her dying state 13 leads to the dead pose 14; she is never stunned and adds no score.
// clang-format off
const SCreatureClass kCrabBossClass = {
    .className = "CCrabBoss", .modelName = "boss_queen.dfm", .hitPoints = 600, .radius = 4.0f, .height = 17.0f,
    .soundBase = "boss_crab", .attackRange = 25.0f,
    .boneNames = crabboss::kBones, .boneCount = CCrabBoss::kBoneCount,
    .firstDyingState = CCrabBoss::kStateDying, .stunState = -1,
    .stopsShots = true,
    .idleState = CCrabBoss::kStateIdle,
    .goals = {.attack = {.onJustLost = kGoalRelaxed, .beyondRange = kGoalRelaxed}},
};
// clang-format on

CCrabBoss::CCrabBoss() : CCreature(kCrabBossClass, &gCrabBossType) {}

uint32_t CCrabBoss::playOwn(const char* reference) { return gCrabBossSounds.play(this, reference); }

void CCrabBoss::stopOwn(uint32_t handle) {
  // Handle 0 stands for no sound and is never passed on.
  if (handle) gCrabBossSounds.stop(handle);
}

bool CCrabBoss::ownPlaying(uint32_t handle) const { return handle && gCrabBossSounds.isPlaying(handle); }

bool CCrabBoss::spitLive() const { return spitEffect && gCreatureCalls.isEffectActive(spitEffect); }

// --- Setup ----------------------------------------------------------------------------------

void CCrabBoss::onModelReady() {
  // Needs the model's bones in place, as the mouth point stores the index of Head_2.
  resetBoneStates();
  spitMouthPoint = singleBonePoint(bones[kHead2], crabboss::kMouthOffset);
}

void CCrabBoss::beforeCharacterSetup() {
  guardDistance = crabboss::kGuardDistance;
  // Both effects are cached before play; landSpit starts the splash by the same name. The flash
  // material is shared through gBosses, so each queen's setup makes it again.
  cacheEffect("SpitAcidQueen.fx");
  cacheEffect("SpitAcidQueen_splash.fx");
  makeBossFlashMaterial(&gBosses.crab.flash);
}

void CCrabBoss::afterSetup() {
  updateWeakPoint();
  hitPoints = maxHitPoints = cls.hitPoints;
  for (int i = 0; i < kLimbPointCount; i++) {
    const crabboss::SLimbPoint& p = crabboss::kLimbPoints[i];
    SVertexBone v{};
    // Stops at the first -1. A one-bone row thus ends with boneCount 1 and a zeroed second slot, a
    // two-bone row with 2.
    for (int k = 0; k < 2 && p.bones[k] >= 0; k++) {
      v.boneIndex[k] = bones[p.bones[k]];
      v.weight[k] = p.weights[k];
      for (int a = 0; a < 3; a++) v.position[k][a] = p.offsets[k][a];
      v.boneCount = k + 1;
    }
    limbEdgePoints[i] = v;
  }
  limbTrailA.init(kTrailColour, kTrailFade);
  limbTrailB.init(kTrailColour, kTrailFade);
}

void CCrabBoss::respawn(const CVector& newPosition, const CEulerAngles& newOrientation) {
  CCharacter::respawn(newPosition, newOrientation);
}

void CCrabBoss::exchangeProperties() {
  CCreature::exchangeProperties();
  // Data loaded from version 1 holds no motion state, and reading one there would put the rest of
  // the exchange out of step. Saving always writes it.
  if (!isExchangeLoading() || gCrabBossType.loadVersionValue >= 2) exchangeMotionState(&model, "motion state");
}

void CCrabBoss::updateWeakPoint() {
  CVector spine(0, 0, 0);
  // Without the bone or a motion list the spine counts as the origin, so the weak point is then
  // just the lift above it.
  if (bones[kSpineHind] >= 0 && model.getMotionList()) model.getBonePosition(&spine, bones[kSpineHind]);
  weakPoint = spine + CVector(0, 0, kWeakPointLift);
}

// --- The frame ------------------------------------------------------------------------------

void CCrabBoss::process(float dt) {
  updateSpeechAndGesture(this, dt);
  // Moves a running spit effect with the mouth; the handle is checked first because the effect can
  // end on its own.
  if (spitLive()) gCreatureCalls.setEffectPos(spitEffect, vertexBoneWorld(spitMouthPoint));
  if (puddleActive) {
    if (puddleTimer > 0)
      strike(kPuddleStrike);
    else
      puddleActive = 0;
  }
  // The landing is settled when its timer has run out, and landSpit clears the flag so that it
  // happens once per spit.
  if (landingPending && landingTimer <= 0) landSpit();
  // Fire is updated before the exit below, which needs to know whether any still burns.
  const int fireLives = updateFire(this, dt);
  // True only in the step that turns her into a corpse, so the impact sound belongs to that one
  // moment.
  if (settleBossCorpse(this)) {
    if (ownPlaying(hitSound)) stopOwn(hitSound);
    hitSound = playOwn("boss_crab_dieimpact-a-02.wav");
  }
  // A dead queen still burning goes on with motion and pose; without fire the frame ends here.
  if (getLifeState() == 2 && !fireLives) return;
  turnBudget = kPi * 0.5f * dt;
  const int now = currentState();
  // Covers hit points that ran out by some way other than onDamage. The two state tests keep a
  // dying motion already running from being started over.
  if (now != kStateDying && now != kStateDead && hitPoints <= 0) startDying();
  for (float* t : {&staggerTimer, &spitSweepTimer, &landingTimer, &puddleTimer, &flashTimer, &deathSoundTimer})
    decrementTimer(this, t, dt);
  updateTimers(this, dt);

  // Read again, since startDying may have asked for another state above.
  const int m = currentState();
  controlStep(m, dt);
  // The second cry follows the first by kDeathCryDelay, 1.5 seconds on this timer.
  if (deathSoundPending && deathSoundTimer <= 0) {
    playSoundSetSound(crabboss::kSoundSecondCry);
    deathSoundPending = 0;
  }

  // Gravity and root motion are gathered before moveByVelocity. The motion then advances and the
  // pose is computed, and only after that are the weak point and trails updated, because both
  // depend on where the bones now are. Moved earlier, they would lag a frame behind the body.
  applyGravity(dt, crabboss::kGravityScale);
  addRootMotion();
  moveByVelocity(dt);
  applyTurn();
  advanceWithImpacts(dt * speedFactor);
  if (model.getMotionList()) model.computePose();
  updatePose(this, dt);
  walkStep = CVector(0, 0, 0);
  updateWeakPoint();
  updateTrails(dt);
}

void CCrabBoss::runAi(int m, float dt) {
  aiSuspended = false;
  if (!stepMotion(m, dt)) return;
  updateGoal();
  // She is given her own position as destination, replacing whatever point the goal step chose,
  // before an attack is picked.
  setDestination(position);
  chooseAttack();
  // The state is asked for anew rather than taken from m, as chooseAttack may have changed it.
  chooseMotion(currentState());
}

// Turns a spit in flight into a puddle that strikes for 1.5 seconds. One new damage id is drawn
// for the whole puddle, not one for each frame in which process strikes with it.
void CCrabBoss::landSpit() {
  splashEffect = gCreatureCalls.startEffect("SpitAcidQueen_splash.fx", landingPoint, CVector(0, 1, 0), 1.5f);
  gCreatureCalls.bloodBurst(landingPoint, 2);
  if (!ownPlaying(impactSound)) impactSound = playOwn("boss_crab-spit-sizzle.wav");
  landingPending = 0;
  puddleActive = 1;
  puddleTimer = 1.5f;
  swingId = nextDamageId();
}

// --- Drawing --------------------------------------------------------------------------------

int CCrabBoss::render() {
  const int visible = CCreature::render();
  const CVector origin(0, 0, 0);
  // The model is drawn at her own place; the trails need the world origin, or they would be
  // shifted by it.
  CMini3D::setPosition(&origin);
  limbTrailA.render();
  limbTrailB.render();
  return visible;
}

int CCrabBoss::renderSecondPass() {
  // The timer itself is the strength: a fresh hit sets 0.4, drawn at alpha 0.2, and the flash
  // fades as process counts it down.
  drawBossHitFlash(this, &gBosses.crab.flash, flashTimer);
  return 0;
}

// --- Damage and death -----------------------------------------------------------------------

bool CCrabBoss::hitTest(CCollisionInfo* query) {
  if (!CCharacter::hitTest(query)) return false;
  query->groundType = 5;
  return true;
}

// A cube around the weak point, edges included, tested in the space of hitPointLocal. It moves
// with the spine because updateWeakPoint runs each living frame.
bool CCrabBoss::onWeakPoint(const CVector& p) const {
  return std::fabs(p.x - weakPoint.x) <= kWeakPointReach && std::fabs(p.y - weakPoint.y) <= kWeakPointReach &&
         std::fabs(p.z - weakPoint.z) <= kWeakPointReach;
}

int32_t CCrabBoss::stageOf(float h, int32_t stage) {
  // Above 675 the stage stays as it was. Below, the first band whose lower limit lies under h is
  // returned, so stages rise from 1 to 9 as hit points fall, and one heavy hit can skip several.
  if (h > 675.0f) return stage;
  for (int32_t band = 1; band <= 8; band++)
    if (h > 675.0f - kStageBand * float(band)) return band;
  return 9;
}

void CCrabBoss::onDamage(SDamage* d) {
  // Written back to the hit before CCharacter::onDamage sees it. The later bossDamageAmount fixes
  // the amount a second time with the same result: a rocket's 75 stays 75.
  d->amount = bossFixedAmount(*d);
  const bool onTarget = onWeakPoint(d->hitPointLocal);
  const int m = currentState();
  // While she staggers or rests every hit is dropped; during a stagger each restarts its time.
  if ((m >= kStateStagger && m <= kStateStaggerEnd) || m == kStateRest || m == 12) {
    // This also applies to a hit in the rest state or state 12, where the timer is set though no
    // stagger runs.
    staggerTimer = kStaggerTime;
    return;
  }
  // Hits elsewhere on the body end here, with no damage, gore or flash.
  if (!onTarget) return;
  d->flagA = 1;
  CCharacter::onDamage(d);
  if (getLifeState() != 0) {
    // Once she is dying or dead, bullets still draw blood but no hit points are taken.
    if (d->damageType == EDamageType::kBullet) emitHitGore(d);
    return;
  }
  if (d->damageType == EDamageType::kIgnored || d->source == this) return;
  flashTimer = kBossHitFlashTime;
  // With 60 hit points left and hero 0 down, a sonic hit of 100 takes 55 and leaves 5, so she does
  // not die of it.
  const float amount = bossDamageAmount(*d, hitPoints);
  d->dealtAmount = amount;
  d->notifySource(this);
  d->pushScale = crabboss::kBossGoreFactor;
  emitHitGore(d);
  hitPoints -= amount;
  hitsTaken++;
  const int32_t stage = stageOf(hitPoints, damageStage);
  // Compared before damageStage is overwritten; otherwise no hit would ever count as reaching a
  // new stage.
  const bool newStage = stage != damageStage;
  damageStage = stage;
  if (hitPoints <= 0) {
    hitPoints = 0;
    startDying();
    return;
  }
  if (!ownPlaying(hitSound)) {
    char reference[64];
    snprintf(reference, sizeof reference, "boss_crab_hitimpact-a-0%d.wav", randomInt(1, 4));
    hitSound = playOwn(reference);
  }
  playSoundSetSound(kSoundHurt);
  // Besides a new stage, a sonic hit staggers her every time. The roar is kept in attackSound, so
  // attack sounds are held back until it ends.
  if (newStage || d->damageType == EDamageType::kSonic) {  // the heavy hit
    requestState(kStateStagger);
    staggerTimer = kStaggerTime;
    if (!ownPlaying(attackSound)) attackSound = playOwn("boss_crab-ambient-a-01.wav");
  }
}

// Called from onDamage and from process. It only starts the first cry and arms the second, which
// process plays when the timer runs out.
void CCrabBoss::startDying() {
  playSoundSetSound(kSoundDie);
  deathSoundPending = 1;
  deathSoundTimer = crabboss::kDeathCryDelay;
  requestState(kStateDying);
}

int CCrabBoss::getLifeState() const {
  // The cast is needed because currentState is not const. In the dying state she still counts as
  // 1; only the dead pose gives 2.
  return bossLifeState(this, const_cast<CCrabBoss*>(this)->currentState() == kStateDead);
}

// Ambient, attack and hurt sounds each have their own handle and return 0 while the last one
// plays. The two death cries share the hurt handle but stop whatever it holds, so the second cry
// can cut the first.
uint32_t CCrabBoss::playSoundSetSound(int kind) {
  char reference[64];
  switch (kind) {
    case kSoundAmbient:
      if (ownPlaying(ambientHandle)) return 0;
      snprintf(reference, sizeof reference, "boss_crab-ambient-a-0%d.wav", randomInt(1, 5));
      return ambientHandle = playOwn(reference);
    case kSoundAttack:
      if (ownPlaying(attackSound)) return 0;
      snprintf(reference, sizeof reference, "boss_crab-attacksuccess-a-0%d.wav", randomInt(1, 5));
      return attackSound = playOwn(reference);
    case kSoundHurt:
      if (ownPlaying(soundSetHandle)) return 0;
      snprintf(reference, sizeof reference, "boss_crab-hurt-a-0%d.wav", randomInt(1, 3));
      return soundSetHandle = playOwn(reference);
    case kSoundDie:
    case crabboss::kSoundSecondCry:
      if (ownPlaying(soundSetHandle)) stopOwn(soundSetHandle);
      // The first cry uses recording 2 and the delayed one recording 1.
      snprintf(reference, sizeof reference, "boss_crab-die-a-0%d.wav", kind == kSoundDie ? 2 : 1);
      return soundSetHandle = playOwn(reference);
    default:
      return playNamedSoundSetSound(this, cls.soundBase, kind);
  }
}
