// The parasite boss's life: creation and setup, the per-frame order, the goal machine and the
// choice between spit and lightning, the motion events, the hit flash, the damage rule with its
// caps, the collapse, the getting up and the final death. The attacks are in
// parasitebossattacks.cpp.
#include "core/creatures/parasiteboss.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/characters/characterentry.h"
#include "core/fx/effects.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/eventlist.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "engine/model/skeleton.h"

using namespace vecops;

// Runs a boss that holds its place and has two lives. Each frame process counts the timers down,
// handles a death or a getting up, then runs the control step; in runAi, approachVictim leaves an
// attack request that chooseMotion turns into a motion, and signals from the motions come back
// through onMotionSignal to set the attack off. deathCount carries the life cycle: 0 until the
// collapse comes to rest, 1 while the boss lies there, 2 from the getting up, 3 once the final
// death is counted. die and onDamage read that count, settleDeadPose and process advance it, so
// they must agree on its meaning.
SActorType gParasiteBossType;

namespace parasiteboss {
// The order is a contract: setup stores the bone found for entry i in bones[i], and the rest of
// the code indexes bones by the class's bone constants. Moving a name here without its constant
// sends footsteps and effects to the wrong bone.
const char* const kBones[] = {"Head_6",
                              "R_Head_Mouth",
                              "L_Head_Jaw",
                              "R_Leg_Fore_Foot",
                              "L_Leg_Fore_Foot",
                              "R_Leg_Hind_Foot_Toe1_Lower",
                              "L_Leg_Hind_Foot_Toe1_Lower"};
const char* const kSoundBase = "boss_parasite";
const char* const kEffects[] = {"lightningSphereGreen.fx", "lightningSphereGreen.fx", "ressurect.fx",
                                "SpitAcidParasite.fx", "SpitAcidParasite_splash.fx"};
// Also listed in kEffects, so setup has cached it before the first collapse starts it. A change of
// name belongs in both places.
const char* const kResurrectEffect = "ressurect.fx";
constexpr int kDeadEventExtra = 4;  // the characters "Dead" adds to the name
constexpr float kGuardDistance = 40.0f;
constexpr float kAttackRange = 40.0f;
constexpr float kFirstAttackMin = 3.0f, kFirstAttackMax = 5.0f;
constexpr float kSpitChance = 0.4f;
constexpr float kSpitAttackMin = 2.0f, kSpitAttackMax = 3.0f;
constexpr float kLightningAttackMin = 2.0f, kLightningAttackMax = 5.0f;
// approachVictim starts this delay and kLightningTime together. The first charge waits for 0.1 to
// run out, and the motion is asked to end at 1.3, which leaves about 1.2 for charging.
constexpr float kLightningDelay = 0.1f;
constexpr float kLightningTime = 1.3f;
constexpr float kGetUpDelay = 1.0f;
constexpr float kResurrectHeight = 5.0f;
constexpr float kResurrectLife = 6.0f;
constexpr float kStakeCap = 30.0f;
constexpr float kGetUpStakeCap = 4.0f;
constexpr float kCollapsingCap = 4.0f;
constexpr float kHalfHealth = 0.5f;
constexpr float kOwnHitGore = 7.0f;
constexpr float kFootstepVolume = 3.0f;
constexpr float kDeathPush = 5.0f;

const SActorTypeRegistration kRegistration(&gParasiteBossType, "CParasiteBoss", createActorOf<CParasiteBoss>,
                                           kParasiteBossLatestVersion, &gCharacterType,
                                           int32_t(sizeof(CParasiteBoss)));

// Covers the falling motions as well as the poses at rest. process uses it so that health at zero
// does not start a fresh death each frame while the boss is already going down.
bool dyingOrDead(int m) {
  return CParasiteBoss::isAtDeadPose(m) || m == CParasiteBoss::kDyingA || m == CParasiteBoss::kDyingB || m == CParasiteBoss::kDyingC;
}
}  // namespace parasiteboss

// The class's dying motions start at 7 and each dead pose follows its dying motion.
// clang-format off
const SCreatureClass kParasiteBossClass = {
    .className = "CParasiteBoss", .modelName = "BOSS_PARASITE.dfm", .hitPoints = 675, .radius = 2.0f, .height = 5.5f,
    .soundBase = parasiteboss::kSoundBase, .footstep = "FOOTSTEP-CLAW-BIG", .attackRange = parasiteboss::kAttackRange,
    .boneNames = parasiteboss::kBones, .boneCount = CParasiteBoss::kBoneCount,
    .firstDyingState = CParasiteBoss::kDyingA, .stunState = -1,
    .idleState = CParasiteBoss::kStand,
    .respawnResetsBones = true,
    .goals = {.sighting = ECreatureSighting::kAttack, .searchFound = kGoalAttack, .searchNotFound = kGoalAttack,
              .relaxedSighting = ERelaxedSighting::kAttack, .patrolWakes = false,
              .evades = false, .chaseIsAttack = true, .attack = {.beyondRange = kGoalRelaxed}, .ledgeRule = false},
};
// clang-format on

CParasiteBoss::CParasiteBoss() : CCreature(kParasiteBossClass, &gParasiteBossType) {
  projectileModel.setModelName("roach_bullet.smf");
}

// A zero handle means no effect was started, and it is ruled out before the effect system is
// asked.
bool CParasiteBoss::effectLive(uint32_t handle) { return handle && gCreatureCalls.isEffectActive(handle); }

// A boss of any other name collapses and gets up as the first does and dies once in its final
// dying motion.
bool CParasiteBoss::isAtDeadPose(int motion) {
  return motion == kDeadPoseA || motion == kDeadPoseB || motion == kDeadPoseC;
}

// The comparison is exact, so the actor's name in the level decides how it dies. ParasiteBoss1
// collapses in A and ends in C, while ParasiteBoss2 uses B for both, which is why die and
// settleDeadPose tell the two deaths apart by deathCount and not by the motion.
CParasiteBoss::SDeathMotions CParasiteBoss::deathMotionsFor(const char* actorName) {
  if (strcmp(actorName, "ParasiteBoss1") == 0) return {kDyingA, kGetUpA, kDyingC};
  if (strcmp(actorName, "ParasiteBoss2") == 0) return {kDyingB, kGetUpB, kDyingB};
  return {kDyingA, kGetUpA, kDyingA};
}

// --- Setup ----------------------------------------------------------------------------------

bool CParasiteBoss::setup(char* errorText, CStrList* messages) {
  using namespace parasiteboss;
  // The final death raises "<name>Dead": a name that leaves no room for it fails here, at load.
  if (strlen(name) + kDeadEventExtra >= size_t(kEventNameSize)) {
    // The longest name that passes has kEventNameSize - 5 characters: four are kept for "Dead" and
    // one for the terminator. settleDeadPose cuts the name at the same length, so a name accepted
    // here reaches its event whole.
    snprintf(errorText, 256, "CParasiteBoss::setup - name '%s' too long for its event '%sDead' (%d characters at most)",
             name, name, kEventNameSize - 1 - kDeadEventExtra);
    return false;
  }
  if (hasModel()) {
    model.preCache();
    char error[256] = "";
    // A projectile model that fails to load is only logged; setup goes on and the boss is still
    // created.
    if (!projectileModel.tryCache(error)) debugPrintf("CParasiteBoss::setup - %s\n", error);
    CSkeleton* skeleton = model.getSkeleton();
    for (int i = 0; i < kBoneCount; i++) bones[i] = skeleton->findBone(kBones[i], true);
    resetBoneStates();
    model.computePose();
  }
  hitPoints = maxHitPoints = kParasiteBossClass.hitPoints;
  awareness = perception = 1.0f;
  guardDistance = kGuardDistance;
  pathSearch.setWalkFlags(64);
  if (hasPatrolPoints()) collectPatrolPoints(pathSearch.getWalkFlags());
  hurtFlash = 0;
  chargeEffect = projectileEffect = resurrectEffect = 0;
  projectileSound = 0;
  courageMeter = courage;
  newSwingAtSetup();
  for (const char* fx : kEffects) cacheEffect(fx);
  // Both the count and the two flags must start at zero together: a leftover halfHealthPassed
  // would skip the collapse, and a leftover resurrectPending would make a healthy boss read as
  // dying.
  deathCount = 0;
  resurrectPending = halfHealthPassed = 0;
  makeBossFlashMaterial(&gBosses.parasite.flash);
  if (!CCharacter::setup(errorText, messages)) return false;
  // The first attack waits for a random 3 to 5 on this timer, so bosses set up together do not
  // strike in step.
  aiTimers[kAttackTimer] = randomFloat(kFirstAttackMin, kFirstAttackMax);
  return true;
}

// --- The frame ------------------------------------------------------------------------------

// It never moves, turns or falls: no gravity, no walk, no turn.
void CParasiteBoss::process(float dt) {
  using namespace parasiteboss;
  // When this returns false the rest of the frame is skipped, timers and death handling included.
  if (!updateSpeechAndGesture(this, dt)) return;
  updateFire(this, dt);
  followEffects();
  updateSplash();
  decrementTimer(this, &hurtFlash, dt);
  decrementTimer(this, &lightningDelay, dt);
  decrementTimer(this, &lightningTime, dt);
  decrementTimer(this, &getUpDelay, dt);
  decrementTimer(this, &splashLandTimer, dt);
  decrementTimer(this, &splashTime, dt);
  updateTimers(this, dt);

  const SDeathMotions motions = deathMotionsFor(name);
  // The lying time is over. The count goes to 2 so that the next die picks the final motion, and
  // poolMe is cleared because settleDeadPose would otherwise refuse to count the final dead pose.
  if (deathCount == 1 && getUpDelay <= 0) {
    deathCount = 2;
    poolMe = 0;
    playSoundSetSound(kSoundResurrect);
    requestState(motions.getUp);
  } else if (hitPoints <= 0 && !dyingOrDead(currentState())) {
    // Health can be at zero with no dying motion running, for instance when a get-up motion
    // follows a collapse that used up the last health. A generic damage record at the boss's own
    // position, pushing forward, then stands in for a hit.
    SDamage d;
    d.init();
    d.damageType = EDamageType::kGeneric;
    d.hitPointLocal = position;
    d.push = forward() * kDeathPush;
    die(&d);
  }
  // Runs before the control step, so a dead pose reached by last frame's motion is counted before
  // this frame's control.
  settleDeadPose();
  turnBudget = 0;

  const int m = currentState();
  controlStep(m, dt);

  updateProjectiles(dt);

  advanceAndPose(dt);
  updatePose(this, dt);
  // Whatever travel the motion produced is dropped after posing, so an animation that shifts the
  // root cannot carry the boss away from its place.
  model.motionDelta = CVector(0, 0, 0);
  walkStep = CVector(0, 0, 0);
}

// What runs depends on the current motion. Lightning waits out its delay and its total time, the
// snap tests for a hit every frame, and standing goes through the goal, the attack choice and the
// motion request in that order, since approachVictim reads the goal and chooseMotion reads the
// requests. The destination is the boss's own position, so it never sets out for anywhere.
void CParasiteBoss::runAi(int m, float) {
  switch (m) {
    case kLightning:
    case kLightningHold:
      // projectilesFlying keeps a new charge from starting while the last volley is still out;
      // signal 1400 is the other way into startCharge.
      if (lightningDelay <= 0 && !projectilesFlying) startCharge();
      if (lightningTime <= 0) requestState(kLightningEnd);
      break;
    case kSnap:
      strike(kSnapStrike);
      break;
    case kStand:
    case kGetUpB:
      updateGoal();
      setDestination(position);
      approachVictim();
      chooseMotion();
      break;
    default:
      // Past the model's named states the AI chooses as it does standing.
      if (m > kDeadPoseC) {
        updateGoal();
        setDestination(position);
        approachVictim();
        chooseMotion();
      }
      break;
  }
}

// Requests are tried in a fixed order and the first one found wins, lightning before spit before
// snap. With none waiting, standing is requested, so an idle boss settles back into kStand.
void CParasiteBoss::chooseMotion() {
  controls.forward = 0;
  int state = kStand;
  if (takeRequest(&controls, kLightningRequest))
    state = kLightning;
  else if (takeRequest(&controls, kSpitRequest))
    state = kSpit;
  else if (takeRequest(&controls, kSnapRequest))
    state = kSnap;
  requestState(state);
}

// Once the attack timer has run out, a found victim draws the spit (four times in ten) or the
// lightning.
void CParasiteBoss::approachVictim() {
  using namespace parasiteboss;
  // Refreshes snapVictim and snapStatus, which the tests below rely on; it has to come first.
  takeAttackSnapshot();
  if ((goal != kGoalChase && goal != kGoalAttack) || !snapVictim) return;
  if (snapStatus != kVictimFound) {
    // Reached every frame while the victim is not found. The ambient case of playSoundSetSound
    // returns early while its sound still plays, which keeps this from restarting it.
    playSoundSetSound(kSoundAmbient);
    return;
  }
  // A reference into aiTimers, so the assignments below restart the real timer. It starts with the
  // request and not at the end of the attack, so the attack's own length counts toward the wait.
  float& attackTimer = aiTimers[kAttackTimer];
  if (attackTimer > 0) return;
  if (randomChance(kSpitChance)) {
    setRequest(&controls, kSpitRequest);
    attackTimer = randomFloat(kSpitAttackMin, kSpitAttackMax);
    playSoundSetSound(kSoundAttackFar);
  } else {
    setRequest(&controls, kLightningRequest);
    lightningDelay = kLightningDelay;
    lightningTime = kLightningTime;
    // The lightning takes a new damage id here, once per attack, so its hits can be told from
    // those of an earlier one.
    swingId = nextDamageId();
    attackTimer = randomFloat(kLightningAttackMin, kLightningAttackMax);
    playSoundSetSound(kSoundAttack);
  }
}

// --- Motion events --------------------------------------------------------------------------

void CParasiteBoss::onMotionSignal(int signal) {
  using namespace parasiteboss;
  const int m = currentState();
  switch (signal) {
    case 1:
      playFootstepAtBone(bones[kLeftForeFoot], kFootstepVolume, getFootstepSound());
      break;
    case 7:
      playFootstepAtBone(bones[kRightForeFoot], kFootstepVolume, getFootstepSound());
      break;
    case 700:
      launchProjectiles();
      break;
    // One signal number serves two attacks, so the current motion decides what it means; in other
    // motions it does nothing.
    case 1400:
      if (m == kSpit)
        spit();
      else if (m == kLightning || m == kLightningHold)
        startCharge();
      break;
    default:
      break;
  }
}

void CParasiteBoss::followEffects() {
  if (effectLive(chargeEffect))
    gCreatureCalls.setEffectPos(chargeEffect, bonePointWorld(bones[kRightHindToe], CVector(-1.5f, 0, 0)));
  if (effectLive(spitEffect)) gCreatureCalls.setEffectPos(spitEffect, boneWorldPosition(bones[kJaw]));
}

// --- Drawing --------------------------------------------------------------------------------

int CParasiteBoss::renderSecondPass() {
  drawBossHitFlash(this, &gBosses.parasite.flash, hurtFlash);
  return 0;
}

// --- Damage, the collapse and the final death -----------------------------------------------

// Fixed amounts by kind, with the boss's own caps: nails take at most 30 (4 while it gets up) and
// every hit at most 4 while it collapses. Lying in the collapse's dead pose it takes nothing.
// Bullets go on through it.
void CParasiteBoss::onDamage(SDamage* d) {
  using namespace parasiteboss;
  CCharacter::onDamage(d);
  if (d->damageType == EDamageType::kIgnored || d->source == this) return;
  // A collapsing boss has life state 1 yet still takes hits, hence the exception for
  // resurrectPending. The next test is needed as well: once the collapse is counted
  // resurrectPending is clear and the life state is 0 again, though the boss still lies there.
  if (!resurrectPending && getLifeState() != 0) return;
  if (deathCount == 1) return;
  // The fixed amounts but for nails, which are capped instead (a rocket's too).
  float amount = d->amount;
  if (d->damageType == EDamageType::kExplosion) amount = 50.0f;
  // The tests run in order and a later match replaces an earlier one: an explosion carrying this
  // ammo costs 75, not 50.
  if (d->subType == kBossRocketAmmo) amount = 75.0f;
  if (d->damageType == EDamageType::kSonic) amount = 100.0f;
  if (d->damageType == EDamageType::kStake) {
    const int m = currentState();
    amount = std::fmin(amount, m == kGetUpA || m == kGetUpB ? kGetUpStakeCap : kStakeCap);
  }
  // Comes after the fixed amounts so that it overrides them: a sonic hit worth 100 takes 4 during
  // the collapse.
  if (resurrectPending) amount = std::fmin(amount, kCollapsingCap);
  hurtFlash = kBossHitFlashTime;
  amount = bossKeptAmount(amount, hitPoints);
  // Set before the source is notified, so the source finds the amount after caps and not the raw
  // one.
  d->dealtAmount = amount;
  d->notifySource(this);
  d->pushScale = kOwnHitGore;
  emitHitGore(d);
  hitPoints -= amount;
  hitsTaken++;
  // Tested before zero health, so the first hit to cross half leads to the collapse however hard
  // it was. With 675 at full, a rocket at 400 leaves 325, a share of about 0.48, and the boss goes
  // down. halfHealthPassed makes this happen once per setup.
  if (!halfHealthPassed && hitPoints / maxHitPoints <= kHalfHealth) {
    resurrectPending = halfHealthPassed = 1;
    die(d);
  } else if (hitPoints <= 0) {
    hitPoints = 0;
    die(d);
  } else {
    playSoundSetSound(kSoundHurt);
  }
}

// Starts a death motion but does not advance deathCount; settleDeadPose does that when the pose is
// reached. With the count at 1 and health left, no motion is requested. The fire flag set here
// later suppresses the blood burst.
void CParasiteBoss::die(SDamage* d) {
  if (d->damageType == EDamageType::kFire) burnedToDeath = true;
  playSoundSetSound(kSoundDie);
  const SDeathMotions motions = deathMotionsFor(name);
  if (deathCount == 0)
    requestState(motions.collapse);
  else if (deathCount == 2 || hitPoints <= 0)
    requestState(motions.finalDeath);
}

// Returns 0 for alive, 1 for dying and 2 for dead or not active. During the collapse the boss
// counts as dying although it has health left, because resurrectPending is set.
int CParasiteBoss::getLifeState() const {
  if (createStatus != CREATE_ACTIVE) return 2;
  if (hitPoints > 0 && !resurrectPending) return 0;
  return isAtDeadPose(const_cast<CParasiteBoss*>(this)->currentState()) ? 2 : 1;
}

// Each dead pose is counted once: the collapse's starts the resurrection glow and the wait to get
// up; the final one raises "<name>Dead". A pose the boss is already leaving (a get-up asked for but
// not yet playing) is not counted again.
void CParasiteBoss::settleDeadPose() {
  using namespace parasiteboss;
  // getLifeState also gives 2 for an actor that is not active, so the status is tested separately.
  // poolMe marks a pose already counted.
  if (poolMe || getLifeState() != 2 || createStatus != CREATE_ACTIVE) return;
  const int m = currentState();
  const int32_t desired = model.getMotionList() ? model.desiredState : -1;
  if (desired >= 0 && desired != m) return;
  if (!burnedToDeath) gCreatureCalls.bloodBurst(boneWorldPosition(0), goreKind);
  getUpDelay = kGetUpDelay;
  resurrectPending = 0;
  poolMe = 1;
  // The old value tells which death this is: 0 for the collapse, 2 for the final one, since
  // process moved 1 to 2 at the getting up. The final death leaves 3, so the delay set above
  // starts no further get-up.
  const int32_t before = deathCount++;
  if (before == 0 && !effectLive(resurrectEffect)) {
    CVector above;
    matrix.transform(above, CVector(0, kResurrectHeight, 0));
    resurrectEffect = gCreatureCalls.startEffect(kResurrectEffect, position + above, forward(), kResurrectLife);
  }
  if (before == 2) {
    char event[kEventNameSize];
    // The precision limits the name so that "Dead" always fits: ParasiteBoss1 raises
    // ParasiteBoss1Dead.
    snprintf(event, sizeof event, "%.*sDead", kEventNameSize - 1 - kDeadEventExtra, name);
    gEventList.setPersistentEvent(event, 1);
  }
}

uint32_t CParasiteBoss::playSoundSetSound(int kind) {
  using namespace parasiteboss;
  const SBossSounds sounds{kSoundBase, "", &ambientSound, &speechSound, nullptr};
  char reference[64];
  switch (kind) {
    case kSoundAmbient:
      if (ambientSound && gSound.isPlaying(ambientSound)) return 0;
      snprintf(reference, sizeof reference, "%s-ambient-a-0%d.wav", kSoundBase, randomInt(1, 4));
      return ambientSound = gSound.playSfx(this, reference);
    // Both attack kinds share one handle, so a new cry cuts off the last; the kind only selects
    // the range of recordings, 1 to 3 or 4 to 5.
    case kSoundAttack:
    case kSoundAttackFar:
      if (attackSound && gSound.isPlaying(attackSound)) gSound.stopSfx(attackSound);
      snprintf(reference, sizeof reference, "%s-attacksuccess-a-0%d.wav", kSoundBase,
               kind == kSoundAttack ? randomInt(1, 3) : randomInt(4, 5));
      return attackSound = gSound.playSfx(this, reference);
    // The spit borrows the ambient handle: it silences the ambient sound, and ambient requests are
    // turned down until the spit has finished.
    case kSoundSpit:
      if (ambientSound && gSound.isPlaying(ambientSound)) gSound.stopSfx(ambientSound);
      snprintf(reference, sizeof reference, "%s-spit.wav", kSoundBase);
      return ambientSound = gSound.playSfx(this, reference);
    case kSoundHurt: return playBossHurt(this, sounds);
    case kSoundDie: return playBossDeathCry(this, sounds, randomInt(1, 2));
    // Uses the attack handle, so getting up cuts short an attack cry still playing, and the next
    // attack cuts short this sound.
    case kSoundResurrect:
      if (attackSound && gSound.isPlaying(attackSound)) gSound.stopSfx(attackSound);
      snprintf(reference, sizeof reference, "%s-ressurect.wav", kSoundBase);
      return attackSound = gSound.playSfx(this, reference);
    default:
      return 0;
  }
}
