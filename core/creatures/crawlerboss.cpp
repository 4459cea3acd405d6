// The crawler boss's life: creation and setup, the per-frame order, the goal machine and the
// choice between a throw and a rockfall, the stomp, the motion events, the trails, drawing, the
// damage rule and the corpse. The chunk and the rocks are in crawlerbossrocks.cpp.
#include "core/creatures/crawlerboss.h"

#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/fx/effects.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/gamecamera.h"
#include "core/state/heroes.h"
#include "core/state/propexchange.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/material.h"

using namespace vecops;

SActorType gCrawlerBossType;

namespace crawlerboss {
const char* const kBones[] = {"R_Arm_Fore_Hand_Finger1_Upper",
                              "L_Arm_Fore_Hand_Finger1_Upper",
                              "R_Leg_Hind_Foot",
                              "L_Leg_Hind_Foot",
                              "Hip_Hind",
                              "R_Arm_Fore_Forearm",
                              "R_Arm_Fore_Lower"};
const char* const kSoundBase = "boss_crawler";
const char* const kProjectileEffect = "CrawlerBossProjectile.fx";
const char* const kDebrisEffect = "debrisCrawler.fx";
constexpr float kGuardDistance = 30.0f;
constexpr float kFirstRockfall = 4.0f;
constexpr float kRockfallMin = 2.5f, kRockfallMax = 4.5f;
constexpr float kFacingDegrees = 5.0f;
constexpr float kTurningRatio = 0.1f;
constexpr float kNearRange = 5.0f, kFarRange = 25.0f, kLedgeHeight = 5.0f;
constexpr float kWeakReach = 8.0f;
constexpr float kHeroHitGore = 0.4f;
constexpr float kOwnHitGore = 7.0f;
constexpr float kStompRadius = 5.0f;
constexpr float kShakeReach = 100.0f, kShakeStrength = 500.0f;
constexpr float kFootstepVolume = 3.0f;
constexpr float kGravityScale = 4.0f;
constexpr int32_t kDyingState = 10, kDeadPose = 11;
constexpr uint32_t kFootTrailColour = 0xE1C58E, kArmTrailColour = 0x833235;
constexpr float kFootTrailFade = 800.0f, kArmTrailFade = 500.0f;
// The corners the stomps turn to, in the boss's frame at setup.
const CVector kCorners[CCrawlerBoss::kCornerCount] = {{10, 0, 14}, {-10, 0, -14}, {-10, 0, 14}, {10, 0, -14}};

struct STrailPoint {
  int bone;
  CVector offset;
};
// Taken in pairs, outer end first: updateTrails joins 0 and 1 for the right foot, 2 and 3 for the
// left, 4 and 5 for the right arm. Each offset is in its own bone's frame.
const STrailPoint kTrailPoints[CCrawlerBoss::kTrailPointCount] = {
    {CCrawlerBoss::kRightHindFoot, {0.53075f, -4.22253f, -0.14159f}},
    {CCrawlerBoss::kRightHindFoot, {0.33782f, -0.26268f, 0.05993f}},
    {CCrawlerBoss::kLeftHindFoot, {-0.53357f, -4.22253f, -0.14159f}},
    {CCrawlerBoss::kLeftHindFoot, {-0.34064f, -0.26268f, 0.05993f}},
    {CCrawlerBoss::kRightForearm, {-0.18562f, -0.522111f, 0.36705f}},
    {CCrawlerBoss::kRightLower, {0.04476f, -0.07399f, 0.54995f}},
};

// The two attack sounds all crawler bosses share.

const SActorTypeRegistration kRegistration(&gCrawlerBossType, "CCrawlerBoss", createActorOf<CCrawlerBoss>,
                                           kCrawlerBossLatestVersion, &gCharacterType,
                                           int32_t(sizeof(CCrawlerBoss)));
}  // namespace crawlerboss

// clang-format off
const SCreatureClass kCrawlerBossClass = {
    .className = "CCrawlerBoss", .modelName = "BOSS_CRAWLER.dfm", .hitPoints = 900, .radius = 2.0f, .height = 4.5f,
    .soundBase = crawlerboss::kSoundBase, .footstep = "FOOTSTEP-CLAW-BIG", .attackRange = crawlerboss::kNearRange,
    .boneNames = crawlerboss::kBones, .boneCount = CCrawlerBoss::kBoneCount,
    .firstDyingState = 10, .stunState = -1,
    .respawnKeepsBurn = true, .respawnResetsBones = true, .noThirdTexture = true,
    .goals = kStandingBossGoals,
};
// clang-format on

CCrawlerBoss::CCrawlerBoss() : CCreature(kCrawlerBossClass, &gCrawlerBossType) {
  chunkModel.setModelName("RUBBLE_SMALL.SMF");
  const char* const rockModels[kRockCount] = {"rubble_beam.smf", "rubble_a.smf", "rubble_b.smf"};
  for (int i = 0; i < kRockCount; i++) {
    rockList[i].model.setModelName(rockModels[i]);
    rockList[i].spinRate = CEulerAngles{kPi * 0.5f, kPi * randomFloat(0.8f, 1.2f), 0};
  }
}

// A hero more than 5 units above or below the boss stretches the range from 5 to 25, so a height
// difference of 6 gives 25; exactly 5, or no hero at all, gives the near range.
float CCrawlerBoss::getAttackRange() {
  using namespace crawlerboss;
  const CCharacter* h = hero();
  return h && std::fabs(h->position.y - position.y) > kLedgeHeight ? kFarRange : kNearRange;
}

// --- Setup ----------------------------------------------------------------------------------

void CCrawlerBoss::onModelReady() {
  char error[256] = "";
  if (!chunkModel.tryCache(error)) debugPrintf("CCrawlerBoss::setup - %s\n", error);
  for (SRock& rock : rockList)
    if (!rock.model.tryCache(error)) debugPrintf("CCrawlerBoss::setup - %s\n", error);
  resetBoneStates();
  model.computePose();
}

void CCrawlerBoss::beforeCharacterSetup() {
  using namespace crawlerboss;
  guardDistance = kGuardDistance;
  rockTimer = kFirstRockfall;
  thrownWhileArmed = 0;
  cacheEffect(kProjectileEffect);
  cacheEffect(kDebrisEffect);
  makeBossFlashMaterial(&gBosses.crawler.flash);
}

void CCrawlerBoss::afterSetup() {
  using namespace crawlerboss;
  if (model.getMotionList()) model.getBonePosition(&weakPoint, bones[kHipHind]);
  hitPoints = maxHitPoints = kCrawlerBossClass.hitPoints;
  for (int i = 0; i < kCornerCount; i++) {
    CVector turned;
    // The corners are turned and placed once, so they stay put in the world however the boss turns
    // later: for an unturned boss at (100, 0, 50) the first lies at (110, 0, 64).
    matrix.transform(turned, kCorners[i]);
    rockCorners[i] = position + turned;
  }
  for (int i = 0; i < kTrailPointCount; i++)
    trailEdgePoints[i] = singleBonePoint(bones[kTrailPoints[i].bone], kTrailPoints[i].offset);
  footTrailA.init(kFootTrailColour, kFootTrailFade);
  footTrailB.init(kFootTrailColour, kFootTrailFade);
  armTrail.init(kArmTrailColour, kArmTrailFade);
}

void CCrawlerBoss::exchangeProperties() {
  CCreature::exchangeProperties();
  // Saves older than version 2 are read without the rocks' start positions, which then keep the
  // values they already have. Writing is not held back by this test.
  if (isExchangeLoading() && gCrawlerBossType.loadVersionValue < 2) return;
  char description[32];
  for (int i = 0; i < kRockCount; i++) {
    snprintf(description, sizeof description, "rockList[%d].startPos", i);
    exchangeVector(&rockList[i].startPos, description);
  }
}

// --- The frame ------------------------------------------------------------------------------

void CCrawlerBoss::process(float dt) {
  using namespace crawlerboss;
  updateSpeechAndGesture(this, dt);
  const int fireLives = updateFire(this, dt);
  keepChargeAtHand();
  settleBossCorpse(this);
  // A corpse with no fire left on it and poolMe set needs no more of the frame. Speech, fire and
  // settling stand above this line so that they still run for it.
  if (getLifeState() == 2 && !fireLives && poolMe) return;
  // Half a turn per second, which is 5 degrees in a frame of 1/36 s, as wide as kFacingDegrees. It
  // is set before controlStep because stepMotion replaces it for the stomp, and applyTurn comes
  // after both.
  turnBudget = kPi * dt;
  decrementTimer(this, &flashTimer, dt);
  decrementTimer(this, &chargeDelay, dt);
  decrementTimer(this, &throwDelay, dt);
  rockTimer -= dt;
  // The flag is set again on each frame while the timer is at or below zero, so code that clears
  // rocksArmed must also restart rockTimer, as chooseAttack does; clearing the flag alone would
  // last one frame.
  if (rockTimer <= 0) rocksArmed = 1;
  for (SRock& rock : rockList) decrementTimer(this, &rock.fallTimer, dt);
  updateTimers(this, dt);

  const int m = currentState();
  controlStep(m, dt);
  updateChunk(dt);
  updateRocks(dt);

  applyGravity(dt, kGravityScale);
  moveByVelocity(dt);
  applyTurn();
  advanceMotion(dt * speedFactor);

  if (model.getMotionList()) {
    // finishPose multiplies the root translation, so it needs a freshly computed pose each time.
    // The weak point and the trails read bone positions, so they come later and match the doubled
    // model.
    model.computePose();
    finishPose();
  }
  updatePose(this, dt);
  if (model.getMotionList()) model.getBonePosition(&weakPoint, bones[kHipHind]);
  model.motionDelta = CVector(0, 0, 0);
  walkStep = CVector(0, 0, 0);
  updateTrails(dt);
}

// Drawn at twice the model's size; its radius and height stay as they are.
void CCrawlerBoss::finishPose() {
  model.setBoneScale(0, CVector(kDrawScale, kDrawScale, kDrawScale));
  SPoseBone root = *model.getBoneTransform(0);
  // The bone scale does not cover the root's own translation: without this step a root 3 units up
  // would stay at 3 while the body around it doubled, instead of rising to 6.
  root.translation = root.translation * kDrawScale;
  model.setBoneTransform(0, root);
}

void CCrawlerBoss::phaseWindows(int m) {
  // Only state 3 deals its blow through a phase window; the throw of state 2 lets go on motion
  // signal 700.
  if (m == 3 && phaseWindowMet(m, 1.0f, 2.0f, EPhaseEnds::kOpenLow)) strike();
}

bool CCrawlerBoss::stepMotion(int m, float dt) {
  aiSuspended = true;
  if (m == 0 || m == 1 || m > 11) {
    aiSuspended = false;
    // Goal, attack and motion go in this order within one frame: chooseAttack reads the goal just
    // set, and chooseMotion takes the request it left. The destination is the boss's own position,
    // so this step sends it nowhere.
    updateGoal();
    setDestination(position);
    chooseAttack();
    chooseMotion();
    return true;
  }
  if (m == 3) {
    // Replaces the budget set in process, giving the stomp a full turn per second.
    turnBudget = 2.0f * kPi * dt;
    phaseWindows(m);
  } else if (m == 4 || m == 5 || m == 7 || m == 8 || m == 9) {
    chargeThrow();
  }
  return false;
}

// No distance decides between the two attacks: an armed rockfall waits for its corner to come
// into the facing cone; otherwise a victim in the cone draws a throw. Once armed, the boss draws
// one throw at most before its rockfall: it finds the victim in the cone again on its return to
// the stand only where a frame's turn toward the corner is narrower than the cone (frames shorter
// than 1/36 s), so on a fast machine each of those frames would put the rockfall off by a throw.
void CCrawlerBoss::chooseAttack() {
  using namespace crawlerboss;
  takeAttackSnapshot();
  const CVector& corner = rockCorners[cornerIndex];
  if ((goal == kGoalChase || goal == kGoalAttack) && snapVictim && snapStatus == kVictimFound) {
    if (rocksArmed && isFacingPoint(corner, kFacingDegrees)) {
      setRequest(&controls, kRockfallRequest);
      rockTimer = randomFloat(kRockfallMin, kRockfallMax);
      rocksArmed = 0;
      thrownWhileArmed = 0;
      // Steps to the next corner and wraps back to 0 after the last. The facing test above used
      // the old corner, and as rocksArmed is now clear, the turn at the end of this method goes to
      // the victim.
      cornerIndex = (cornerIndex + 1) % kCornerCount;
      playSoundSetSound(kSoundAttackFar);
    } else if (!(rocksArmed && thrownWhileArmed) && isFacingPoint(snapVictim->position, kFacingDegrees)) {
      // Records whether a rockfall was already due at this throw: 0 if not, so throws may follow
      // one another freely; 1 if so, which shuts this branch until the rockfall clears it.
      thrownWhileArmed = rocksArmed;
      setRequest(&controls, kThrowRequest);
      swingId = nextDamageId();
      playSoundSetSound(kSoundAttack);
      startThrow();
    }
  }
  // An armed boss turns to its corner even with no victim in the snapshot, so it may already be
  // facing it when one is found.
  if (rocksArmed)
    turnTowards(rockCorners[cornerIndex]);
  else if (snapVictim)
    turnTowards(snapVictim->position);
}

void CCrawlerBoss::chooseMotion() {
  const bool turning = controls.turn > crawlerboss::kTurningRatio || controls.turn < -crawlerboss::kTurningRatio;
  // A request wins over turning, and a strike and a throw both play state 2. With no request, a
  // turn of up to 0.1 either way counts as standing, so small corrections do not start state 1.
  const int state = takeRequestedState({{kStrikeRequest, 2}, {kThrowRequest, 2}, {kRockfallRequest, 3}});
  requestState(state >= 0 ? state : turning ? 1 : 0);
}

bool CCrawlerBoss::strike() {
  return hitHero(boneWorldPosition(bones[kLeftHindFoot]), crawlerboss::kStompRadius, EDamageType::kGeneric,
                 randomFloat(10.0f, 15.0f));
}

bool CCrawlerBoss::hitHero(const CVector& centre, float sphereRadius, EDamageType damageType, float amount) {
  return hitHeroAlong(centre, centre, sphereRadius, damageType, amount);
}

bool CCrawlerBoss::hitHeroAlong(const CVector& from, const CVector& to, float sphereRadius, EDamageType damageType,
                                float amount) {
  CCharacter* h = hero();
  if (!h) return false;
  // The path test only answers whether a sphere along it touched the hero, so the damage below is
  // dealt once however many points overlap. Its push runs from the boss to the hero, whatever the
  // path's direction.
  const bool touched = alongShotPath(from, to, sphereRadius, [&](const CVector& at) {
    CCollisionInfo query;
    query.setSphere(at, sphereRadius);
    query.ignoreActor(this);
    query.ignoreClass("!CMainCharacter");
    return h->hitTest(&query);
  });
  if (!touched) return false;
  SDamage d = swingDamage(damageType, amount, h->position - position, crawlerboss::kHeroHitGore);
  h->onDamage(&d);
  return true;
}

// --- Motion events and trails ---------------------------------------------------------------

void CCrawlerBoss::onMotionSignal(int signal) {
  using namespace crawlerboss;
  // The clips time the attacks: 700 throws the chunk, 900 places the rocks and 950 releases them.
  // Moving one of these signals in a clip therefore shifts the attack itself, not just a sound or
  // a camera shake.
  switch (signal) {
    case 1:
      playFootstepAtBone(bones[kLeftHand], kFootstepVolume, "footstep-claw-big");
      break;
    case 7:
      playFootstepAtBone(bones[kRightHand], kFootstepVolume, "footstep-claw-big");
      break;
    case 11:
      playFootstepAtBone(bones[kLeftHindFoot], kFootstepVolume, "footstep-claw-med");
      break;
    case 77:
      playFootstepAtBone(bones[kRightHindFoot], kFootstepVolume, "footstep-claw-med");
      break;
    case 700:
      throwChunk();
      break;
    case 900:
      placeRocks();
      shakeCameras();
      break;
    case 950:
      releaseRocks();
      shakeCameras();
      break;
    case 1200:
      shakeCameras();
      break;
    default:
      break;
  }
}

void CCrawlerBoss::shakeCameras() {
  const CVector at = boneWorldPosition(bones[kLeftHindFoot]);
  for (int i = 0; i < gGameCameras.count; i++)
    if (gGameCameras.cameras[i]) gGameCameras.cameras[i]->shake(at, crawlerboss::kShakeReach, crawlerboss::kShakeStrength);
}

void CCrawlerBoss::trailSegment(CMotionBlurStrip* strip, int outer, int inner) {
  strip->addSegment(vertexBoneWorld(trailEdgePoints[outer]), 0.5f, vertexBoneWorld(trailEdgePoints[inner]), 0.0f);
}

void CCrawlerBoss::updateTrails(float dt) {
  using namespace crawlerboss;
  const int m = currentState();
  auto clear = [](CMotionBlurStrip* strip, uint32_t colour, float fadeRate) {
    // Only a strip that still holds segments is set up again, which empties it once its state has
    // ended, so the next swing starts a new ribbon.
    if (strip->count > 0) strip->init(colour, fadeRate);
  };
  if (m == 3 && model.getMotionList()) {
    trailSegment(&footTrailA, 0, 1);
    trailSegment(&footTrailB, 2, 3);
  } else {
    clear(&footTrailA, kFootTrailColour, kFootTrailFade);
    clear(&footTrailB, kFootTrailColour, kFootTrailFade);
  }
  if (m == 2 && model.getMotionList())
    trailSegment(&armTrail, 4, 5);
  else
    clear(&armTrail, kArmTrailColour, kArmTrailFade);
  footTrailA.fade(dt);
  footTrailB.fade(dt);
  armTrail.fade(dt);
}

// --- Drawing --------------------------------------------------------------------------------

int CCrawlerBoss::render() {
  const int drawn = CCreature::render();
  const CVector origin(0, 0, 0);
  // The strips hold world positions, so the drawing position goes back to the origin first; any
  // other value would shift the ribbons by that much.
  CMini3D::setPosition(&origin);
  footTrailA.render();
  footTrailB.render();
  armTrail.render();
  return drawn;
}

int CCrawlerBoss::renderSecondPass() { return drawBossHitFlash(this, &gBosses.crawler.flash, flashTimer) ? 1 : 0; }

// --- Damage and the corpse ------------------------------------------------------------------

void CCrawlerBoss::onDamage(SDamage* d) {
  using namespace crawlerboss;
  CCharacter::onDamage(d);
  // The base call above sees every hit, but ignored damage, the boss's own hits and those on a
  // boss no longer alive go no further.
  if (d->damageType == EDamageType::kIgnored || d->source == this || getLifeState() != 0) return;
  float amount = bossFixedAmount(*d);
  const CVector off = d->hitPointLocal - weakPoint;
  // The reach is a box, 8 units on each axis: a hit off by (7, 7, 7) counts in full though it lies
  // about 12 away, while one off by (9, 0, 0) has its 20 points cut to 10.
  if (std::fabs(off.x) > kWeakReach || std::fabs(off.y) > kWeakReach || std::fabs(off.z) > kWeakReach)
    amount *= 0.5f;
  flashTimer = kBossHitFlashTime;
  amount = bossKeptAmount(amount, hitPoints);
  if (takeBossHit(this, d, amount, kOwnHitGore)) return;
  startBossDeath(this, *d, kDyingState);
}

int CCrawlerBoss::getLifeState() const {
  // The cast lets a const method call currentState. Only state 11 is passed on as the dead pose,
  // so the dying motion of state 10 is not.
  auto* self = const_cast<CCrawlerBoss*>(this);
  return bossLifeState(this, self->currentState() == crawlerboss::kDeadPose);
}

uint32_t CCrawlerBoss::playSoundSetSound(int kind) {
  using namespace crawlerboss;
  const SBossSounds sounds{kSoundBase, "", &ambientSound, &hurtSound, &gBosses.crawler.attackSounds};
  switch (kind) {
    case kSoundAmbient: return playBossAmbient(this, sounds);
    // The cries come from separate numbers, 1 to 3 here for the throw and 4 to 6 below for the
    // rockfall, matching the kinds chooseAttack asks for.
    case kSoundAttack: return playBossAttack(this, sounds, randomInt(1, 3));
    case kSoundAttackFar: return playBossAttack(this, sounds, randomInt(4, 6));
    case kSoundHurt: return playBossHurt(this, sounds);
    case kSoundDie: return playBossDeathCry(this, sounds, 1);
    default: return playNamedSoundSetSound(this, kSoundBase, kind);
  }
}
