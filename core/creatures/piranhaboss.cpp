// The piranha boss's life: creation and setup, the per-frame order, the goal machine and the
// attack choice, the motion events, the armour and the damage rule, the corpse and its sounds.
#include "core/creatures/piranhaboss.h"

#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

using namespace vecops;

SActorType gPiranhaBossType;

namespace piranhaboss {
// The order is that of EBone, since bones[kSpineMid] and the like pick a bone by its place here.
// Moving or adding a name needs the same change in the enum, whose kBoneCount is also the length
// given to the class table.
const char* const kBones[] = {"L_Arm_Mid_Hand",
                              "L_Leg_Fore_Foot_Toe1_Upper",
                              "Spine_Mid",
                              "L_Leg_Fore_Lower",
                              "L_Leg_Fore_Foot",
                              "L_Leg_Fore_Foot_Toe2_Upper",
                              "R_Leg_Hind_Lower",
                              "R_Leg_Hind_Foot",
                              "R_Leg_Hind_Foot_Toe1_Upper",
                              "R_Leg_Hind_Foot_Toe1_Lower",
                              "L_Leg_Hind_Lower",
                              "L_Leg_Hind_Foot",
                              "L_Leg_Hind_Foot_Toe1_Upper",
                              "L_Leg_Hind_Foot_Toe1_Lower"};
const char* const kSoundBase = "boss_piranha";
const char* const kWormEffect = "fireWorm.fx";
constexpr float kGuardDistance = 50.0f;
constexpr float kAttackRange = 35.0f;
constexpr float kFirstAttackMin = 3.0f, kFirstAttackMax = 8.0f;
constexpr float kFireChance = 0.5f;
constexpr float kFireIntervalMin = 2.0f, kFireIntervalMax = 4.0f;
constexpr float kLeapIntervalMin = 2.0f, kLeapIntervalMax = 3.5f;
constexpr float kWormDelay = 0.2f;
// Counted from the moment the attack is chosen, not from the start of the held fire, so the motion
// that leads into the hold uses up part of it.
constexpr float kFireTime = 1.5f;
constexpr float kOwnHitGore = 7.0f;
constexpr float kGravityScale = 4.0f;
// The armour's spark: back toward where the shot came from, spread 120 degrees each way.
constexpr float kSparkSpeed = 10.0f;
constexpr float kSparkSpread = 2.0943952f;
constexpr int kSparkKind = 13;
constexpr float kSparkSize = 10.0f;
constexpr float kSparkLife = 5.0f;
constexpr uint32_t kSparkColour = 0xFFFFE6BE;

const SActorTypeRegistration kRegistration(&gPiranhaBossType, "CPiranhaBoss", createActorOf<CPiranhaBoss>,
                                           kPiranhaBossLatestVersion, &gCharacterType,
                                           int32_t(sizeof(CPiranhaBoss)));
}  // namespace piranhaboss

// clang-format off
const SCreatureClass kPiranhaBossClass = {
    .className = "CPiranhaBoss", .modelName = "BOSS_PIRANHA.dfm", .hitPoints = 200, .radius = 2.0f, .height = 4.5f,
    .soundBase = piranhaboss::kSoundBase, .footstep = "FOOTSTEP-BOSS-PIRANHA", .attackRange = piranhaboss::kAttackRange,
    .boneNames = piranhaboss::kBones, .boneCount = CPiranhaBoss::kBoneCount,
    .firstDyingState = CPiranhaBoss::kDying, .stunState = -1,
    .attackSounds = {{1, 3}, {0, 0}, {0, 0}},
    .idleState = CPiranhaBoss::kStand,
    .respawnKeepsBurn = true, .respawnResetsBones = true, .setupKeepsHitPoints = true,
    .goals = {.guard = ECreatureGuard::kKeepVictim, .sighting = ECreatureSighting::kAttack,
              .searchNotFound = kGoalChase, .relaxedSighting = ERelaxedSighting::kAttack, .patrolWakes = false,
              .evades = false, .chaseIsAttack = true, .attack = {.onJustLost = kGoalAttack, .onFound = kGoalAttack},
              .ledgeRule = false},
};
// clang-format on

CPiranhaBoss::CPiranhaBoss() : CCreature(kPiranhaBossClass, &gPiranhaBossType) {
  ballModel.setModelName("SPIKED_BALL.SMF");
  // Starting values for a boss not yet set up; afterSetup starts the ribbons again with
  // kStripColour and kStripFade.
  for (CMotionBlurStrip& s : blurStrips) s.init(0xFFFFFF, 2400.0f);
}

// A handle stays in its field after its effect has ended, so a nonzero value alone does not prove
// that the effect still plays; 0 means none was started.
bool CPiranhaBoss::effectLive(uint32_t handle) { return handle && gCreatureCalls.isEffectActive(handle); }

// --- Setup ----------------------------------------------------------------------------------

void CPiranhaBoss::onModelReady() {
  char error[256] = "";
  // A ball model that fails to load is just logged. renderThirdPass tests the model before
  // drawing, so the ball would still fly and hurt, unseen.
  if (!ballModel.tryCache(error)) debugPrintf("CPiranhaBoss::setup - %s\n", error);
  wormPoint = singleBonePoint(bones[kSpineMid], CVector(0.00451496f, -0.430985f, 1.63729f));
  // The 0 is the model's own bone 0, not an entry looked up through bones[] as in the line above.
  ballLaunchPoint = singleBonePoint(0, CVector(0.231798f, -0.67508f, 1.43562f));
  resetBoneStates();
  model.computePose();
}

void CPiranhaBoss::beforeCharacterSetup() {
  using namespace piranhaboss;
  aimPoint = CVector(0, 0, 0);
  flashTimer = 0;
  guardDistance = kGuardDistance;
  cacheEffect(kWormEffect);
  // The material sits in gBosses and is shared by the piranha bosses; each draws with its own
  // flashTimer, so one can flash while another does not.
  makeBossFlashMaterial(&gBosses.piranha.flash);
}

void CPiranhaBoss::afterSetup() {
  using namespace piranhaboss;
  // Holds back the first attack for 3 to 8 seconds; after that approachVictim sets the gaps.
  aiTimers[kAttackTimer] = randomFloat(kFirstAttackMin, kFirstAttackMax);
  // Each ribbon point is two bones at half weight, but strip 1's base, on one bone.
  struct SHalf {
    int bone;
    CVector offset;
  };
  // Rows go in pairs, the tip and then the base of one ribbon: updateStrips reads row 2i as the
  // bright end and row 2i+1 as the clear one. A bone of -1 means the row has no second bone.
  const SHalf halves[2 * kStripCount][2] = {
      {{kLeftForeLower, {0.00451678f, -0.194137f, -1.79518f}}, {kLeftForeFoot, {0.00451725f, -0.179204f, -0.19025f}}},
      {{kLeftForeToe2Upper, {0.00451811f, -0.046044f, 0.56021f}}, {-1, {0, 0, 0}}},
      {{kRightHindLower, {0.313274f, -0.266077f, -1.81564f}}, {kRightHindFoot, {0.242977f, -0.134832f, -0.01106f}}},
      {{kRightHindToe1Upper, {0.11895f, -0.136361f, -1.67835f}},
       {kRightHindToe1Lower, {0.238309f, -0.076932f, -0.0759001f}}},
      {{kLeftHindLower, {-0.263845f, -0.266076f, -1.81564f}}, {kLeftHindFoot, {-0.19355f, -0.134832f, -0.01106f}}},
      {{kLeftHindToe1Upper, {-0.0822999f, -0.136503f, -1.6832f}},
       {kLeftHindToe1Lower, {-0.15878f, -0.088606f, -0.0615401f}}},
  };
  for (int i = 0; i < 2 * kStripCount; i++) {
    SVertexBone& p = stripPoints[i];
    p = singleBonePoint(bones[halves[i][0].bone], halves[i][0].offset);
    if (halves[i][1].bone < 0) continue;
    // singleBonePoint has filled the first slot for a single bone. Adding the second means
    // lowering the first weight to a half as well, so that the two still sum to 1.
    p.boneCount = 2;
    p.weight[0] = p.weight[1] = 0.5f;
    p.boneIndex[1] = bones[halves[i][1].bone];
    p.position[1][0] = halves[i][1].offset.x;
    p.position[1][1] = halves[i][1].offset.y;
    p.position[1][2] = halves[i][1].offset.z;
  }
  for (CMotionBlurStrip& s : blurStrips) s.init(kStripColour, kStripFade);
}

// --- The frame ------------------------------------------------------------------------------

void CPiranhaBoss::process(float dt) {
  using namespace piranhaboss;
  if (!updateSpeechAndGesture(this, dt)) return;
  const int fireLives = updateFire(this, dt);
  // The worm is started at a fixed place, so it has to be carried along with the mouth. The pose
  // read here is still that of the last frame, as advanceAndPose comes later.
  if (effectLive(wormEffect)) gCreatureCalls.setEffectPos(wormEffect, vertexBoneWorld(wormPoint));
  // approachVictim drops a ball in flight by clearing ballAlive alone; its flame and its sound are
  // stopped here, on the next frame.
  if (!ballAlive && effectLive(ballEffect)) {
    gCreatureCalls.stopEffect(ballEffect);
    if (ballSound) gSound.stopSfx(ballSound);
  }
  settleBossCorpse(this);
  // A pooled corpse skips the rest of the frame, but not while it still burns, which is why
  // updateFire has to run first.
  if (getLifeState() == 2 && !fireLives && poolMe) return;
  // A quarter turn a second: a frame of 0.02 s allows 1.8 degrees. It is set before controlStep,
  // where approachVictim asks for the turn.
  turnBudget = kPi / 2 * dt;
  decrementTimer(this, &flashTimer, dt);
  decrementTimer(this, &fireTimer, dt);
  decrementTimer(this, &wormDelay, dt);
  updateTimers(this, dt);

  const int m = currentState();
  controlStep(m, dt);
  lookAtVictim(dt);
  updateBall(dt);
  // Runs after controlStep, so an attack chosen in this frame used the companion scale of the
  // frame before.
  updateCompanions();

  // The boss moves only by its motions' root displacement, which the velocity step adds.
  applyGravity(dt, kGravityScale);
  moveByVelocity(dt);
  applyTurn();
  advanceAndPose(dt);
  updatePose(this, dt);
  model.motionDelta = CVector(0, 0, 0);
  walkStep = CVector(0, 0, 0);
  // Comes after the posing, so that the ribbon points are taken from this frame's pose.
  updateStrips(dt);
}

// Leap, fire and held fire run attackStep alone, and the fire's end, the dying motion and the dead
// pose play out undisturbed. In the other motions the goal is settled first, because
// approachVictim reads it before it may set a request, and that request then becomes the motion.
void CPiranhaBoss::runAi(int m, float) {
  aiSuspended = true;
  if (m == kLeap || m == kFire || m == kFireHeld) {
    attackStep(m);
  } else if (m != kFireEnd && m != kDying && m != kDeadPose) {
    aiSuspended = false;
    updateGoal();
    // Its destination is the place where it stands, so the hunt never walks it toward the victim.
    setDestination(position);
    approachVictim();
    controls.forward = 0;
    // Passing false looks at the request without taking it, so it is still there for followMotion.
    requestState(requestedAttackState(false));
  }
}

// With led true the request is used up; otherwise it is just looked at and will be found again on
// the next call.
void CPiranhaBoss::followMotion(int, float, bool led) {
  controls.forward = 0;
  requestState(requestedAttackState(led));
}

// Fire is tested before the leap, so it wins if both are set, and the leap request then stays for
// a later call. With neither set the boss idles.
int CPiranhaBoss::requestedAttackState(bool take) {
  auto held = [&](int request) {
    return take ? takeRequest(&controls, request) : isRequestSet(&controls, request);
  };
  if (held(kSpecialRequest)) return kFire;
  if (held(kLeapRequest)) return kLeap;
  return kIdle;
}

// The motions themselves time the throw and the armour: onDamage goes by vulnerable, which keeps
// its value from one signal to the next. The throw passes on the current motion because fireBall
// adds speed in a leap.
void CPiranhaBoss::onMotionSignal(int signal) {
  switch (signal) {
    case kThrowSignal:
      fireBall(currentState());
      break;
    case kOpenSignal:
      vulnerable = 1;
      break;
    case kCloseSignal:
      vulnerable = 0;
      break;
    default:
      break;
  }
}

// --- The AI ---------------------------------------------------------------------------------

// A hero within the guard distance is taken as the victim; once taken it stays at any distance.
// Once the attack timer is out a found victim draws the fire or the leap, at any distance; the
// interval grows while both companions live.
void CPiranhaBoss::approachVictim() {
  using namespace piranhaboss;
  takeAttackSnapshot();
  if (goal == kGoalRelaxed) return;
  float& attackTimer = aiTimers[kAttackTimer];
  if ((goal == kGoalChase || goal == kGoalAttack) && snapVictim && snapStatus == kVictimFound && attackTimer <= 0) {
    // A scale of 0.5 (both companions alive) gives k = 2, so the fire's gap becomes 4 to 8
    // seconds. A scale of 0.75 gives 1.33, cut to 1, so one death already brings back the normal
    // pace. The test for zero guards the division.
    const float k = companionScale != 0 ? std::trunc(1.0f / companionScale) : 1.0f;
    if (randomChance(kFireChance)) {
      setRequest(&controls, kSpecialRequest);
      attackTimer = k * randomFloat(kFireIntervalMin, kFireIntervalMax);
    } else {
      setRequest(&controls, kLeapRequest);
      attackTimer = k * randomFloat(kLeapIntervalMin, kLeapIntervalMax);
    }
    swingId = nextDamageId();
    playSoundSetSound(kSoundAttack);
    // These arm attackStep for the new attack: the worm waits out its delay, and clearing
    // wormStarted lets it start once more.
    wormDelay = kWormDelay;
    fireTimer = kFireTime;
    wormStarted = 0;
    ballAlive = 0;  // a ball still in flight vanishes
  }
  if (!isVectorNotTiny(walkStep) && snapVictim) turnTowards(snapVictim->position);
}

// --- Damage and the corpse ------------------------------------------------------------------

// Armoured, any hit is one spark thrown back toward where it came from, and the shot stops there;
// inside the open window the fixed amounts apply and bullets go on through.
void CPiranhaBoss::onDamage(SDamage* d) {
  using namespace piranhaboss;
  CCharacter::onDamage(d);
  // Stops before the armour test, so a dying or dead boss throws no sparks, and neither do ignored
  // hits or its own.
  if (d->damageType == EDamageType::kIgnored || d->source == this || getLifeState() != 0) return;
  if (!vulnerable) {
    d->flagA = 1;
    CVector hit;
    matrix.transform(hit, d->hitPointLocal);
    hit = hit + position;
    const CVector back = d->hitPosition - hit;
    // When hitPosition falls on the hit point itself there is no direction to take, so the base
    // velocity is zero and unit is not asked to scale a zero vector.
    const CVector base = lengthSquared(back) > 0 ? unit(back) * kSparkSpeed : CVector(0, 0, 0);
    CVector velocity;
    randomVectorInCone(velocity, base, kSparkSpread);
    gFire.spawnDebris(hit, velocity, kSparkKind, kSparkSize, 0, kSparkLife, kSparkColour, 1.0f, 0);
    return;
  }
  const float amount = bossDamageAmount(*d, hitPoints);
  flashTimer = kBossHitFlashTime;
  // True means the hit has been dealt with and the boss lives on; false leads to its death through
  // the dying motion.
  if (takeBossHit(this, d, amount, kOwnHitGore)) return;
  startBossDeath(this, *d, kDying);
}

int CPiranhaBoss::getLifeState() const {
  auto* self = const_cast<CPiranhaBoss*>(this);
  // currentState is not a const method, hence the cast above; nothing is changed through it.
  return bossLifeState(this, self->currentState() == kDeadPose);
}

uint32_t CPiranhaBoss::playSoundSetSound(int kind) {
  using namespace piranhaboss;
  // Holds the addresses of this boss's own sound handles, so the helpers work on its fields and
  // not on copies.
  const SBossSounds sounds{kSoundBase, "", &ambientSound, &speechSound, &attackSounds};
  switch (kind) {
    case kSoundAmbient: return playBossAmbient(this, sounds);
    case kSoundAttack: return playBossAttack(this, sounds, randomInt(1, 3));
    case kSoundHurt: return playBossHurt(this, sounds);
    case kSoundDie: return playBossDeathCry(this, sounds, randomInt(1, 2));
    default: return playNamedSoundSetSound(this, kSoundBase, kind);
  }
}
