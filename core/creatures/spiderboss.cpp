// The spider boss's life: creation and setup, the per-frame order, the goal machine and the choice
// between the webs and the throw, the motion events, drawing, the damage rule and the corpse. The
// webs and the shot are in spiderbossattacks.cpp.
#include "core/creatures/spiderboss.h"

#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/fx/effects.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

using namespace vecops;

SActorType gSpiderBossType;

namespace spiderboss {
// The names follow EBone entry by entry, since the code looks bones up as bones[kTail2] and so on;
// a name added or moved here needs the same change in the enum, whose kBoneCount gives boneCount.
const char* const kBones[] = {"R_Arm_Mid_Hand_Finger2_Upper",
                              "L_Arm_Mid_Hand_Finger2_Upper",
                              "R_Arm_Hind_Lower",
                              "R_Leg_Fore_Lower",
                              "R_Leg_Mid_Lower",
                              "L_Arm_Hind_Lower",
                              "L_Leg_Fore_Lower",
                              "L_Leg_Mid_Lower",
                              "Head_1",
                              "Head_5",
                              "Tail_2",
                              "Head_3",
                              "Shoulder_Fore"};
const char* const kSoundBase = "boss_spider";
// Both effect names are spelled again in spiderbossattacks.cpp, which starts the effects; change
// them in both places, or beforeCharacterSetup caches a different effect from the one shown.
const char* const kWebEffect = "fx_web.fx";
const char* const kProjectileEffect = "SpiderBossProjectile.fx";
constexpr float kGuardDistance = 40.0f;
constexpr float kAttackRange = 35.0f;
constexpr float kFirstAttackMin = 1.5f, kFirstAttackMax = 3.0f;
constexpr float kAttackMin = 2.0f, kAttackMax = 3.5f;
constexpr float kSpeakMin = 3.0f, kSpeakMax = 5.0f;
constexpr float kFacingDegrees = 5.0f;
constexpr float kTurningRatio = 0.1f;
constexpr float kWebChance = 0.4f;
// Both waits start together when the webs are chosen, so the first touch test can come no earlier
// than 0.2 s after the webs' own wait ends (0.85 - 0.65).
constexpr float kWebDelay = 0.65f;
constexpr float kFirstWebTest = 0.85f;
constexpr float kOwnHitGore = 2.0f;
constexpr float kFootstepVolume = 3.0f;
constexpr float kGravityScale = 4.0f;

const SActorTypeRegistration kRegistration(&gSpiderBossType, "CSpiderBoss", createActorOf<CSpiderBoss>,
                                           kSpiderBossLatestVersion, &gCharacterType,
                                           int32_t(sizeof(CSpiderBoss)));
}  // namespace spiderboss

// clang-format off
const SCreatureClass kSpiderBossClass = {
    .className = "CSpiderBoss", .modelName = "BOSS_SPIDER.dfm", .hitPoints = 600, .radius = 2.5f, .height = 2.51f,
    .soundBase = spiderboss::kSoundBase, .footstep = "FOOTSTEP-CLAW-MED", .attackRange = spiderboss::kAttackRange,
    .boneNames = spiderboss::kBones, .boneCount = CSpiderBoss::kBoneCount,
    .firstDyingState = CSpiderBoss::kDying, .stunState = -1,
    .idleState = CSpiderBoss::kStand,
    .respawnKeepsBurn = true, .respawnResetsBones = true,
    .goals = {.guard = ECreatureGuard::kClearVictimAndRelax, .sighting = ECreatureSighting::kAttack,
              .relaxedSighting = ERelaxedSighting::kAttack, .patrolWakes = false,
              .chase = {.onJustLost = kGoalRelaxed, .withinRange = kGoalAttack},
              .attack = {.onJustLost = kGoalChase, .beyondRange = kGoalChase}, .ledgeRule = false},
};
// clang-format on

CSpiderBoss::CSpiderBoss() : CCreature(kSpiderBossClass, &gSpiderBossType) {}

bool CSpiderBoss::effectRunning(uint32_t handle) { return handle && gCreatureCalls.isEffectActive(handle); }

// --- Setup ----------------------------------------------------------------------------------

void CSpiderBoss::onModelReady() {
  resetBoneStates();
  model.computePose();
}

void CSpiderBoss::beforeCharacterSetup() {
  using namespace spiderboss;
  guardDistance = kGuardDistance;
  for (CVector& d : webDirections) d = CVector(0, 0, 0);
  cacheEffect(kWebEffect);
  cacheEffect(kProjectileEffect);
  // The flash material sits in the global gBosses.spider, not in the boss; what belongs to the one
  // boss is flashTimer, which renderSecondPass passes along with it.
  makeBossFlashMaterial(&gBosses.spider.flash);
}

void CSpiderBoss::afterSetup() {
  using namespace spiderboss;
  hitPoints = maxHitPoints = kSpiderBossClass.hitPoints;
  aiTimers[kAttackTimer] = randomFloat(kFirstAttackMin, kFirstAttackMax);
}

// --- The frame ------------------------------------------------------------------------------

void CSpiderBoss::process(float dt) {
  using namespace spiderboss;
  updateSpeechAndGesture(this, dt);
  const int fireLives = updateFire(this, dt);
  // Webs, glow and shot are moved ahead of the early return below, so a shot already in flight
  // goes on after the boss has become a corpse. followWebs also has to come before this frame's
  // web test, which sweeps along webDirections.
  followWebs();
  if (effectRunning(chargeEffect)) gCreatureCalls.setEffectPos(chargeEffect, boneWorldPosition(bones[kTail2]));
  updateShot(dt);
  settleBossCorpse(this);
  if (getLifeState() == 2 && !fireLives && poolMe) return;
  // Half a turn a second, 6 degrees at a step of 1/30 s. Set before controlStep, because runAi
  // zeroes it for the web motion and a later assignment would undo that.
  turnBudget = kPi * dt;
  decrementTimer(this, &flashTimer, dt);
  decrementTimer(this, &webTickTimer, dt);
  decrementTimer(this, &webDelay, dt);
  updateTimers(this, dt);

  const int m = currentState();
  controlStep(m, dt);
  lookAtVictim(dt);

  // The boss is moved with collision on: no character it overlaps goes on its ignore list.
  applyGravity(dt, kGravityScale);
  moveByVelocity(dt);
  // Asked again instead of using m, since the control step may have changed the motion; the body
  // is not turned while the webs are out.
  if (currentState() != kWebAttack) applyTurn();
  advanceMotion(dt * speedFactor);
  // Posed after the motion has advanced, so the bones that followWebs reads at the start of the
  // next frame are those of this frame's pose.
  if (model.getMotionList()) model.computePose();
  updatePose(this, dt);
  model.motionDelta = CVector(0, 0, 0);
  walkStep = CVector(0, 0, 0);
}

// The web motion runs its own tests, and motions 3 to 6 do nothing here with the AI suspended: the
// throw fires from its motion signal. In the other motions the order counts: updateGoal settles
// the goal that approachVictim checks, and approachVictim posts the requests that chooseMotion
// takes.
void CSpiderBoss::runAi(int m, float) {
  aiSuspended = true;
  if (m == kWebAttack) {
    turnBudget = 0;
    phaseWindows(m);
  } else if (m < kWebAttack || m > kDeadPose) {
    aiSuspended = false;
    updateGoal();
    setDestination(position);
    approachVictim();
    chooseMotion();
  }
}

// Once the attack timer has run out, a victim straight ahead within range draws the webs or the
// throw; the boss turns toward its victim whatever it chose.
void CSpiderBoss::approachVictim() {
  using namespace spiderboss;
  takeAttackSnapshot();
  if (goal == kGoalRelaxed) return;
  if ((goal == kGoalChase || goal == kGoalAttack) && snapVictim && snapStatus == kVictimFound) {
    float& attackTimer = aiTimers[kAttackTimer];
    if (attackTimer <= 0) {
      // If the victim is out of range or more than 5 degrees off, the timer stays run out, so the
      // attack comes in the first step where both conditions hold, not after another wait.
      if (isFacingPoint(snapVictim->position, kFacingDegrees) && snapDistance <= getAttackRange()) {
        if (randomChance(kWebChance)) {
          setRequest(&controls, kSpecialRequest);
          playSoundSetSound(kSoundAttackFar);
          webDelay = kWebDelay;
          webTickTimer = kFirstWebTest;
        } else {
          setRequest(&controls, kShotRequest);
          playSoundSetSound(kSoundAttack);
        }
        // One id for the whole attack, taken here and not per hit, so that the webs' repeated
        // tests all report the same swing.
        swingId = nextDamageId();
        attackTimer = randomFloat(kAttackMin, kAttackMax);
      }
    } else if (speakTimer() <= 0) {
      playSoundSetSound(kSoundAmbient);
      speakTimer() = randomFloat(kSpeakMin, kSpeakMax);
    }
  }
  if (snapVictim) turnTowards(snapVictim->position);
}

// The boss never walks: it attacks, turns or stands.
void CSpiderBoss::chooseMotion() {
  int state = kStand;
  if (takeRequest(&controls, kSpecialRequest))
    state = kWebAttack;
  else if (takeRequest(&controls, kShotRequest))
    state = kThrow;
  else if (controls.turn > spiderboss::kTurningRatio || controls.turn < -spiderboss::kTurningRatio)
    state = kTurn;
  requestState(state);
}

// --- Motion events --------------------------------------------------------------------------

void CSpiderBoss::onMotionSignal(int signal) {
  using namespace spiderboss;
  switch (signal) {
    case 1:
    case 11:
    case 111:
      playFootstepAtBone(bones[kLeftMidLeg], kFootstepVolume, getFootstepSound());
      break;
    case 7:
    case 77:
    case 777:
      playFootstepAtBone(bones[kRightMidLeg], kFootstepVolume, getFootstepSound());
      break;
    case 700:
      // launchShot returns without firing if the victim has gone since the throw was chosen.
      launchShot();
      break;
    case 1400:
      // stepWeb starts the webs too, once webDelay has run out; startAttackEffects adds no webs
      // while one of them is running, so whichever call comes second does not double them.
      startAttackEffects();
      break;
    default:
      break;
  }
}

// --- Drawing --------------------------------------------------------------------------------

int CSpiderBoss::renderSecondPass() {
  drawBossHitFlash(this, &gBosses.spider.flash, flashTimer);
  return 0;
}

// --- Damage and the corpse ------------------------------------------------------------------

// Every kind of hit counts, drawn or not. The record is never marked as taken, so a bullet goes
// on through the boss.
void CSpiderBoss::onDamage(SDamage* d) {
  using namespace spiderboss;
  CCharacter::onDamage(d);
  // CCharacter's handling has already run by this point; ignored damage, the boss's own and hits
  // after death end here, without the flash or the boss's damage rule.
  if (d->damageType == EDamageType::kIgnored || d->source == this || getLifeState() != 0) return;
  flashTimer = kBossHitFlashTime;
  const float amount = bossDamageAmount(*d, hitPoints);
  if (takeBossHit(this, d, amount, kOwnHitGore)) return;
  startBossDeath(this, *d, kDying);
}

int CSpiderBoss::getLifeState() const {
  auto* self = const_cast<CSpiderBoss*>(this);
  return bossLifeState(this, self->currentState() == kDeadPose);
}

uint32_t CSpiderBoss::playSoundSetSound(int kind) {
  using namespace spiderboss;
  // The helpers are given the addresses of the boss's own sound handles. Numbers rolled from 1 to
  // 4 go with the throw and from 5 to 6 with the webs, matching the kinds approachVictim asks for.
  const SBossSounds sounds{kSoundBase, "", &ambientSound, &voiceSound, &attackSounds};
  switch (kind) {
    case kSoundAmbient: return playBossAmbient(this, sounds);
    case kSoundAttack: return playBossAttack(this, sounds, randomInt(1, 4));
    case kSoundAttackFar: return playBossAttack(this, sounds, randomInt(5, 6));
    case kSoundHurt: return playBossHurt(this, sounds);
    case kSoundDie: return playBossDeathCry(this, sounds, 1);
    default: return playNamedSoundSetSound(this, kSoundBase, kind);
  }
}
