// The roach boss's life: creation and setup, the per-frame order, the pacing between its four
// waypoints, the charge and the shield, its siblings, damage, the corpse, drawing and sounds.
#include "core/creatures/roachboss.h"

#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/characters/face.h"
#include "core/fx/effects.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/worldquery.h"
#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "engine/model/skeleton.h"

using namespace vecops;

// Each frame process reads the motion state once, and runAi then either steps an attack under way
// or goes through goal, destination, attack choice and walking in that order. These steps pass
// their decisions on through goal, moveOn, the request pairs and the timers, while a motion signal
// launches the shot. hurtCooldown() ties damage to the AI: an unshielded hit starts it, a positive
// value picks the shield over the charge, and its end lowers the shield. setup has to come first,
// as it finds the bones and lays out the waypoints.
SActorType gRoachBossType;

namespace roachboss {
// The order matches EBone: setup fills bones[i] from entry i and the other methods index by the
// enum, so a change here needs the same change there.
const char* const kBones[] = {"Tail_1", "Head_1", "Hip_Fore", "Thorax_Fore", "R_Leg_Fore_Foot", "L_Leg_Fore_Foot"};
const char* const kSoundBase = "boss_roach";
const char* const kChargeEffect = "lightningSphere.fx";
const char* const kHurtShotEffect = "hurtProjectile.fx";
const char* const kAbsorbEffect = "absorb.fx";
const char* const kShieldEffect = "shield.fx";
const char* const kShieldGlowEffect = "lightningSphereGreen.fx";
constexpr float kGuardDistance = 40.0f;
constexpr float kGravityScale = 4.0f;
constexpr float kTrackStep = 7.0f;
constexpr float kReachWidth = 1.0f, kReachHeight = 3.0f;
constexpr float kPaceInput = 0.25f;
constexpr float kSlowSpeed = 1.8f, kFastSpeed = 6.0f;
constexpr float kAttackPause = 1.5f;  // moveTimer and holdTimer
constexpr float kEffectDelay = 0.2f;
// Both lengths go into the one hurt timer. A wound sets 5 s, during which the boss prefers the
// shield; the raised shield sets it again to 2.5 s, which is then how long it stays up.
constexpr float kShieldTime = 5.0f, kRaisedShieldTime = 2.5f;
constexpr float kGlowLimit = 2.8f, kChargeGlowLimit = 1.3f, kAbsorbLimit = 1.0f;
constexpr float kOwnHitGore = 7.0f;
constexpr float kFootstepVolume = 3.0f;
constexpr float kSiblingReach = 100.0f;
constexpr int kMaxFound = 256;
// Sound-set kinds of its own.
constexpr int kSoundFall = 10, kSoundImpact = 12;
// Motion signals.
enum : int { kStepLeft = 1, kStepRight = 7, kFallSound = 300, kShotA = 700, kShotB = 1400 };

const SActorTypeRegistration kRegistration(&gRoachBossType, "CRoachBoss", createActorOf<CRoachBoss>,
                                           kRoachBossLatestVersion, &gCharacterType,
                                           int32_t(sizeof(CRoachBoss)));

// The handle keeps its value after the stop, so code that uses it later has to ask effectLive
// first.
void stopEffect(uint32_t* handle) {
  if (CRoachBoss::effectLive(*handle)) gCreatureCalls.stopEffect(*handle);
}
}  // namespace roachboss

// clang-format off
const SCreatureClass kRoachBossClass = {
    .className = "CRoachBoss", .modelName = "BOSS_ROACH.dfm", .hitPoints = 600, .radius = 2.0f, .height = 6.0f,
    .soundBase = roachboss::kSoundBase, .footstep = "FOOTSTEP-BOSS-ROACH", .attackRange = 30.0f,
    .boneNames = roachboss::kBones, .boneCount = CRoachBoss::kBoneCount,
    .firstDyingState = CRoachBoss::kDying, .stunState = -1,
    .attackSounds = {{1, 3}, {1, 2}, {0, 0}},
    .idleState = CRoachBoss::kStand,
    .respawnKeepsBurn = true,
};
// clang-format on

CRoachBoss::CRoachBoss() : CCreature(kRoachBossClass, &gRoachBossType) { shotModel.setModelName("roach_bullet.smf"); }

// Zero means no effect was started. Any other handle may belong to an effect that has since ended,
// hence the second question.
bool CRoachBoss::effectLive(uint32_t handle) { return handle && gCreatureCalls.isEffectActive(handle); }

// --- Setup ----------------------------------------------------------------------------------

bool CRoachBoss::setup(char* errorText, CStrList* messages) {
  using namespace roachboss;
  if (hasModel()) {
    model.preCache();
    char error[256] = "";
    // A shot model that fails to load is only reported. Setup carries on, and renderThirdPass
    // draws no model when there is none.
    if (!shotModel.tryCache(error)) debugPrintf("CRoachBoss::setup - %s\n", error);
    CSkeleton* skeleton = model.getSkeleton();
    for (int i = 0; i < kBoneCount; i++) bones[i] = skeleton->findBone(kBones[i], true);
    model.computePose();
  }
  guardDistance = kGuardDistance;
  awareness = perception = 1.0f;
  hitPoints = maxHitPoints = kRoachBossClass.hitPoints;
  newSwingAtSetup();
  // Set before the patrol points are collected, because that call reads the flags back.
  pathSearch.setWalkFlags(8);
  if (hasPatrolPoints()) collectPatrolPoints(pathSearch.getWalkFlags());
  searchMode = 2;
  footstepSound = 0;
  shieldEffect = chargeEffect = shieldGlowEffect = shotEffect = hurtShotEffect = 0;
  shieldClockStarted = 0;
  courageMeter = courage;
  for (const char* fx : {kChargeEffect, kHurtShotEffect, kAbsorbEffect, kShieldEffect, kShieldGlowEffect})
    cacheEffect(fx);
  makeBossFlashMaterial(&gBosses.roach.flash);
  waypointIndex = 0;
  // The offsets along z are 0, 7, 14 and 7, so stepping through the indices in a ring goes out in
  // two legs and back in two. The index starts at 0, where the boss stands, which makes waypoint 1
  // the first destination.
  for (int i = 0; i < kWaypointCount; i++)
    waypoints[i] = position + CVector(0, 0, kTrackStep * float(i == 3 ? 1 : i));
  return CCharacter::setup(errorText, messages);
}

CVector CRoachBoss::tailPointWorld() {
  return vertexBoneWorld(singleBonePoint(bones[kTail1], CVector(0, -0.11524f, 0.65658f)));
}

// The point hangs half on each of two neighbouring bones, with its own offset in each, so it stays
// between them as the body bends. The two weights must add up to 1.
CVector CRoachBoss::bodyPointWorld() {
  SVertexBone point = singleBonePoint(bones[kHipFore], CVector(0, -0.62902f, 1.13863f));
  point.boneCount = 2;
  point.weight[0] = point.weight[1] = 0.5f;
  point.boneIndex[1] = bones[kThoraxFore];
  point.position[1][0] = 0;
  point.position[1][1] = -0.2992f;
  point.position[1][2] = 1.1824f;
  return vertexBoneWorld(point);
}

// Class 2 is also what process takes as falling: it turns gravity on and the walk off. Another
// state added here would drop the boss as well.
int CRoachBoss::getPostureClass() {
  const int m = currentState();
  return m == kFalling || m == kDeadPose ? 2 : 3;
}

// --- The frame ------------------------------------------------------------------------------

void CRoachBoss::process(float dt) {
  using namespace roachboss;
  updateSpeechAndGesture(this, dt);
  const int fireLives = updateFire(this, dt);
  // The effects do not follow the bones by themselves, so each live one is moved to its point
  // every frame.
  if (effectLive(shieldEffect)) gCreatureCalls.setEffectPos(shieldEffect, boneWorldPosition(bones[kThoraxFore]));
  if (effectLive(chargeEffect)) gCreatureCalls.setEffectPos(chargeEffect, bodyPointWorld());
  if (effectLive(shieldGlowEffect)) gCreatureCalls.setEffectPos(shieldGlowEffect, tailPointWorld());
  // A falling or dead boss drops under gravity by velocity x dt, once a frame, until it rests.
  const bool falling = getPostureClass() == 2;
  if (falling) {
    applyGravity(dt, kGravityScale);
    moveByVelocity(dt);
  }
  if (settleBossCorpse(this)) playSoundSetSound(kSoundImpact);
  // A corpse that has its pool and no longer burns ends its frame here, before the timers, the AI
  // and the posing.
  if (getLifeState() == 2 && !fireLives && poolMe) return;
  turnBudget = 0;
  decrementTimer(this, &holdTimer, dt);
  decrementTimer(this, &effectDelay, dt);
  decrementTimer(this, &moveTimer, dt);
  decrementTimer(this, &flashTimer, dt);
  updateTimers(this, dt);

  // Read once, so that the shield clock's reset and the control step work from the same state even
  // if the step asks for another.
  const int m = currentState();
  if (m != kShieldUp) shieldClockStarted = 0;
  controlStep(m, dt);
  updateShot(dt);
  updateSiblings();
  // Only the walk moves it: its motions' root displacement is not added.
  if (!falling) moveWithCollision(walkStep);

  advanceAndPose(dt);
  updatePose(this, dt);
  // locomote adds to walkStep instead of setting it and does not run during an attack, so a step
  // left over would be walked again in the next frame.
  walkStep = CVector(0, 0, 0);
  model.motionDelta = CVector(0, 0, 0);
}

// aiSuspended starts out true and is cleared only in the two branches that act. Lowering the
// shield and throwing are in neither, so nothing is requested while those motions play.
void CRoachBoss::runAi(int m, float dt) {
  aiSuspended = true;
  // A killed boss asks for nothing more: its dying motion leads on to the fall by itself.
  if (hitPoints <= 0) return;
  // During these states only stepAttack runs: no new waypoint, attack or walking step can cut into
  // a charge or a raised shield.
  if (m == kSpareAttack || m == kShieldRaise || m == kShieldUp || m == kChargeStart || m == kChargeHold) {
    aiSuspended = false;
    stepAttack(m);
  } else if (m != kShieldDown && m != kChargeThrow && m != kDying && m != kDeadPose) {
    aiSuspended = false;
    updateGoal();
    chooseDestination();
    approachVictim();
    locomote(m, dt);
  }
}

void CRoachBoss::onMotionSignal(int signal) {
  using namespace roachboss;
  switch (signal) {
    case kStepLeft:
      playFootstepAtBone(bones[kLeftForeFoot], kFootstepVolume, getFootstepSound());
      break;
    case kStepRight:
      playFootstepAtBone(bones[kRightForeFoot], kFootstepVolume, getFootstepSound());
      break;
    case kFallSound:
      playSoundSetSound(kSoundFall);
      break;
    // Both signals lead to the same launch, which tells the two kinds of shot apart by the motion
    // state. There is one shot slot, so a second signal during a flight replaces the shot in the
    // air.
    case kShotA:
    case kShotB:
      launchShot();
      break;
    default:
      break;
  }
}

// --- Siblings -------------------------------------------------------------------------------

void CRoachBoss::findSiblings() {
  using namespace roachboss;
  // Static, so all bosses share the one buffer. Its contents count only until the loop below has
  // copied what it needs into siblings.
  static COrvexActor* found[kMaxFound];
  siblings[0].clear();
  siblings[1].clear();
  if (!worldQuery()) return;
  const int count = worldQuery()->findActorsInSphere(position, kSiblingReach, found, kMaxFound, "CRoachBoss");
  int filled = 0;
  for (int i = 0; i < count && filled < 2; i++) {
    // The type check is what lets updateSiblings cast the references to CCharacter without testing
    // them again.
    if (found[i] == this || !castActor(found[i], gRoachBossType.hash)) continue;
    siblings[filled++] = found[i];
  }
}

void CRoachBoss::updateSiblings() {
  // With either reference empty, both are sought again each frame and the factor stays at 1.0,
  // even if the one known sibling is dead.
  if (!siblings[0] || !siblings[1]) {
    findSiblings();
    shotSpeedFactor = 1.0f;
    return;
  }
  int dead = 0;
  for (CActorRef& s : siblings) dead += static_cast<CCharacter*>(s.get())->hitPoints <= 0 ? 1 : 0;
  // A shot drawn at 20 units a second leaves at 20 with both siblings alive, at 25 with one dead
  // and at 30 with both dead.
  shotSpeedFactor = dead == 0 ? 1.0f : dead == 1 ? 1.25f : 1.5f;
}

// --- The AI ---------------------------------------------------------------------------------

void CRoachBoss::updateGoal() {
  refreshVictim();
  switch (goal) {
    case kGoalRelaxed:
      if (victim) {
        setGoal(kGoalChase);
        playSoundSetSound(kSoundAmbient);
        // Permission for chooseDestination, later in the same frame, to pick the next waypoint.
        // Without it the boss would have no leg to walk.
        moveOn = 1;
      }
      break;
    case kGoalChase:
      if (isPointInReach(destination, roachboss::kReachWidth, roachboss::kReachHeight)) setGoal(kGoalAttack);
      break;
    case kGoalAttack:
      if (!victim || victimStatus == kVictimJustLost) {
        setGoal(kGoalChase);
        moveOn = 1;
      }
      break;
    default:
      break;
  }
}

void CRoachBoss::chooseDestination() {
  // moveOn asks for a new leg and moveTimer holds it back, so the request stays pending until the
  // pause is over.
  if (!moveOn || moveTimer > 0) return;
  waypointIndex = (waypointIndex + 1) % kWaypointCount;
  setDestination(waypoints[waypointIndex]);
  moveOn = 0;
  setGoal(kGoalChase);
  playSoundSetSound(kSoundAmbient);
}

void CRoachBoss::approachVictim() {
  using namespace roachboss;
  takeAttackSnapshot();
  // The boss attacks only from a waypoint it has reached, and only with a victim in the snapshot
  // that counts as found.
  if (goal != kGoalAttack || !snapVictim || snapStatus != kVictimFound) return;
  // The shield comes first and needs no range. It leaves moveOn alone, so the boss stays at this
  // waypoint and can still charge from it afterwards.
  if (hurtCooldown() > 0) {
    setRequest(&controls, kShieldRequest);
    // The hurt shot that ends the shield is a new hit: the last sphere's id may have landed.
    swingId = nextDamageId();
  } else if (snapDistance <= getAttackRange()) {
    setRequest(&controls, kChargeRequest);
    holdTimer = kAttackPause;
    effectDelay = kEffectDelay;
    swingId = nextDamageId();
    playSoundSetSound(kSoundAttack);
    // One charge per waypoint: the next leg is booked now. moveTimer and holdTimer start at the
    // same 1.5 s, so the pause has run out by the time the sphere is thrown.
    moveOn = 1;
    moveTimer = kAttackPause;
  }
}

void CRoachBoss::locomote(int, float dt) {
  using namespace roachboss;
  float forwardInput = 0;
  // Waypoints 1 and 2 are the way out, walked backward, and 3 and 0 the way back, walked forward,
  // so the boss need not turn. Outside the chase the input is zero.
  if (goal == kGoalChase) forwardInput = waypointIndex == 1 || waypointIndex == 2 ? -kPaceInput : kPaceInput;
  const float sideInput = 0;
  const float e = std::fmin(std::fmax(std::fmax(std::fabs(sideInput), std::fabs(forwardInput)), 0.0f), 1.0f);
  // Blends slow and fast by the size of the input. The pace of 0.25 gives 0.75 x 1.8 + 0.25 x 6.0
  // = 2.85 units a second.
  const float speed = (1.0f - e) * kSlowSpeed + e * kFastSpeed;
  walkStep = walkStep + unit(CVector(sideInput, 0, forwardInput)) * (speed * dt);
  int state;
  // Requests go before standing and walking, or an attack chosen at a waypoint would lose to the
  // stand state there.
  if (takeRequest(&controls, kShieldRequest)) {
    state = kShieldRaise;
  } else if (takeRequest(&controls, kChargeRequest)) {
    state = kChargeStart;
  } else if (isPointInReach(destination, getGoalReachDistance(), height)) {
    state = kStand;
  } else if (forwardInput <= 0) {
    state = kWalkBackward;
  } else {
    state = kWalkForward;
  }
  requestState(state);
}

void CRoachBoss::stepAttack(int m) {
  // The frame whose hold runs out throws: a charge glow that went out with the hold is not lit
  // again there, to hang over the throw. Glow and hold end together by design, so which of the two
  // a frame sees first is only where its end falls.
  const bool holdEnds = m == kChargeHold && holdTimer <= 0;
  // Runs before the shield's end is tested. The first raised frame can thus set the clock to 2.5 s
  // even if the wound's 5 s ran out during the raise; the other way round the shield would drop at
  // once.
  if (effectDelay <= 0 && !holdEnds) startAttackEffects(m);
  if (m == kShieldUp && hurtCooldown() <= 0) {
    requestState(kShieldDown);
    roachboss::stopEffect(&shieldEffect);
  }
  if (m == kChargeHold && holdTimer <= 0) requestState(kChargeThrow);
}

void CRoachBoss::startAttackEffects(int m) {
  using namespace roachboss;
  const CVector none(0, 0, 0);
  if (m == kShieldUp) {
    if (!effectLive(shieldGlowEffect))
      shieldGlowEffect = gCreatureCalls.startEffect(kShieldGlowEffect, tailPointWorld(), forward(), kGlowLimit);
    // The clock starts with the first glow of a raise, not with each: a glow that cannot start (every
    // effect slot taken) or dies early would otherwise hold the shield up for good.
    if (!shieldClockStarted) {
      hurtCooldown() = kRaisedShieldTime;
      shieldClockStarted = 1;
    }
    if (!effectLive(shieldEffect))
      shieldEffect = gCreatureCalls.startEffect(kShieldEffect, boneWorldPosition(bones[kThoraxFore]), none, 0);
  } else if (m == kChargeStart || m == kChargeHold) {
    if (!effectLive(chargeEffect))
      chargeEffect = gCreatureCalls.startEffect(kChargeEffect, bodyPointWorld(), forward(), kChargeGlowLimit);
  }
}

// --- Damage and the corpse ------------------------------------------------------------------

void CRoachBoss::onDamage(SDamage* d) {
  using namespace roachboss;
  // The base handling runs for every hit, including those the next line turns away from the boss's
  // own rules.
  CCharacter::onDamage(d);
  if (d->damageType == EDamageType::kIgnored || d->source == this || getLifeState() != 0) return;
  float amount = bossFixedAmount(*d);
  flashTimer = kRoachBossHitFlashTime;
  d->flagA = 1;
  const int m = currentState();
  // Only a fully raised shield soaks up damage, and the sum stops at kChargeCap: a charge of 45
  // hit for 10 becomes 50. shotHitTest later adds this charge to the shot's damage.
  if (m == kShieldUp && hurtCooldown() > 0) {
    charge = std::fmin(charge + amount, kChargeCap);
    CVector at;
    matrix.transform(at, d->hitPointLocal);
    gCreatureCalls.startEffect(kAbsorbEffect, at + position, CVector(0, 0, 0), kAbsorbLimit);
  }
  // Raising and lowering protect the boss too, though hits then add nothing to the charge.
  if (m == kShieldRaise || m == kShieldUp || m == kShieldDown) return;
  // An open wound makes the shield the next attack and drops whatever an earlier shield had soaked
  // up.
  hurtCooldown() = kShieldTime;
  charge = 1.0f;
  amount = bossDamageAmount(*d, hitPoints);
  if (takeBossHit(this, d, amount, kOwnHitGore)) return;
  startBossDeath(this, *d, kDying);
}

int CRoachBoss::getLifeState() const {
  return bossLifeState(this, const_cast<CRoachBoss*>(this)->currentState() == kDeadPose);
}

// --- Drawing and sounds ---------------------------------------------------------------------

int CRoachBoss::renderSecondPass() {
  drawBossHitFlash(this, &gBosses.roach.flash, flashTimer);
  return 0;
}

uint32_t CRoachBoss::playFootstepAtBone(int bone, float volume, const char* name) {
  const CVector at = boneWorldPosition(bone);
  // Without a name the previous step's sound is left to play on. With one it is stopped first, so
  // a boss has one footstep sounding at a time.
  if (!name) return 0;
  char reference[96];
  formatC(reference, sizeof reference, "%s-mt-?.wav @ %f", name, double(volume));
  if (footstepSound) gSound.stopSfx(footstepSound);
  footstepSound = gSound.playSfxAt(this, reference, &at);
  return footstepSound;
}

uint32_t CRoachBoss::playSoundSetSound(int kind) {
  using namespace roachboss;
  // The helpers get the addresses of this boss's sound handles, so the handles stay with the boss
  // between calls.
  const SBossSounds sounds{kSoundBase, "", &ambientHandle, &speechSound, &attackSounds};
  char reference[64];
  switch (kind) {
    case kSoundAmbient: return playBossAmbient(this, sounds);
    case kSoundAttack: return playBossAttack(this, sounds, randomInt(1, 3));
    case kSoundHurt: return playBossHurt(this, sounds);
    case kSoundDie: return playBossDeathCry(this, sounds, 1);
    // The fall uses the speech handle and so cuts off speech still playing. The impact has a
    // handle of its own and leaves the fall sound alone.
    case kSoundFall:
      if (speechSound && gSound.isPlaying(speechSound)) gSound.stopSfx(speechSound);
      snprintf(reference, sizeof reference, "%s-fall-a-01.wav", kSoundBase);
      return speechSound = gSound.playSfx(this, reference);
    case kSoundImpact:
      if (impactSound && gSound.isPlaying(impactSound)) gSound.stopSfx(impactSound);
      snprintf(reference, sizeof reference, "%s-impact-a-01.wav", kSoundBase);
      return impactSound = gSound.playSfx(this, reference);
    case kSoundAttackFar:
      if (attackSound && gSound.isPlaying(attackSound)) gSound.stopSfx(attackSound);
      snprintf(reference, sizeof reference, "%s-projectile-start-%d.wav", kSoundBase, randomInt(1, 2));
      return attackSound = gSound.playSfx(this, reference);
    default:
      return playNamedSoundSetSound(this, kSoundBase, kind);
  }
}
