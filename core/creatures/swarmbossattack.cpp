// The swarm boss's attacks: the wait between them, the choice by the hero's side, the claw and
// tail strikes, the claw trails, and the volley of five shots from the tail's tip.
#include <cmath>

#include "core/creatures/swarmboss.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/shotpath.h"
#include "core/physics/vecops.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

using namespace vecops;

namespace swarmboss {
const char* const kShotEffect = "swarmTickle.fx";
constexpr float kClawRadius = 1.5f, kTailRadius = 3.0f;
constexpr float kShotRadius = 2.0f;
constexpr float kShotLife = 1.5f;
constexpr float kShotLight = 10.0f;
constexpr uint32_t kShotColour = 0xAA00B0;
constexpr float kShotLift = 3.0f;   // above hero 0's feet
constexpr float kShotWorldZ = 2.0f;
constexpr float kFlightQueryTime = 999.0f;
constexpr float kSwipeAhead = 15.0f;  // degrees either side of straight ahead
constexpr float kDegrees = 57.29578f;
constexpr float kStrikeGore = 0.4f;
constexpr float kFastestWait = 0.25f;
const float kVolleyOffsets[CSwarmBoss::kProjectileCount] = {0.0f, 16.0f, 8.0f, -8.0f, -16.0f};

struct STip {
  const char* bone;
  CVector offset;
};
// The claw tips 0..3 and the tail's tip, each on one bone.
const STip kTips[CSwarmBoss::kTipCount] = {
    {"R_Arm_Fore_Hand", {-0.064729f, -0.600431f, 0.25388f}},
    {"R_Arm_Fore_Hand01", {0.07077f, -0.599762f, 0.2536f}},
    {"L_Arm_Fore_Hand", {-0.22856f, -0.615848f, 0.17298f}},
    {"L_Arm_Fore_Hand01", {0.24635f, -0.60877f, 0.17063f}},
    {"Tail_3", {0.0f, 0.623713f, -3.8221f}},
};
const int kTipBones[CSwarmBoss::kTipCount] = {CSwarmBoss::kRightForeHand, CSwarmBoss::kRightForeHand01,
                                              CSwarmBoss::kLeftForeHand, CSwarmBoss::kLeftForeHand01,
                                              CSwarmBoss::kTail3};
// The arm bone behind each trail's claw tip.
const int kTrailBases[CSwarmBoss::kTrailCount] = {CSwarmBoss::kRightForeLower, CSwarmBoss::kRightForeLower01,
                                                  CSwarmBoss::kLeftForeLower, CSwarmBoss::kLeftForeLower01};

// A hit of type 100 from the boss, its direction the offset from the boss to hero 0.
SDamage bossHit(CSwarmBoss* boss, const CCharacter* hero, float amount) {
  return boss->swingDamage(EDamageType::kGeneric, amount, hero->position - boss->position, kStrikeGore);
}

// A sphere that only the hero can take, handed to hero 0's own hit test: walls never shield it.
bool hitHero(CSwarmBoss* boss, CCharacter* hero, const CVector& centre, float r, SDamage* d) {
  CCollisionInfo query;
  query.init();
  query.setSphere(centre, r);
  query.ignoreActor(boss);
  query.ignoreClass("!CMainCharacter");
  if (!hero->hitTest(&query)) return false;
  hero->onDamage(d);
  return true;
}
}  // namespace swarmboss

CVector CSwarmBoss::tipWorld(int tip) {
  using namespace swarmboss;
  return vertexBoneWorld(singleBonePoint(bones[kTipBones[tip]], kTips[tip].offset));
}

// --- The wait and the choice ----------------------------------------------------------------

float CSwarmBoss::pissedOffScale() const {
  const float fraction = maxHitPoints > 0 ? hitPoints / maxHitPoints : 1.0f;
  return std::fmin(1.0f, std::fmax(swarmboss::kFastestWait, fraction));
}

bool CSwarmBoss::isReadyToAttack() {
  // The character's timer step lowers it too: it runs at twice the rate while the boss waits.
  float& attackTimer = aiTimers[kAttackTimer];
  attackTimer -= gGameState.getTimeStep();
  CCharacter* h = hero();
  if (h && h->getLifeState() != 0) {
    if (speakTimer() <= 0) {
      playSoundSetSound(kSoundAmbient);
      speakTimer() = randomFloat(1.0f, 2.0f);
    }
    return false;
  }
  if (attackTimer > 0) return false;
  const float scale = pissedOffScale();
  const float wait = randomFloat(2.5f, 3.0f) * scale;
  debugPrintf("Pissed Off Scale: %f\n", scale);
  debugPrintf("Attack Timer: %f\n", wait);
  attackTimer = wait;
  return true;
}

void CSwarmBoss::stepAttack(int m, float dt) {
  (void)dt;
  updateVictim();
  if (!victim) return;
  switch (attackState) {
    case kChoosing:
      if (m != kStand) requestState(kStand);
      if (isReadyToAttack()) chooseAttack();
      break;
    case kTailStrike:
      if (m != kTailMotion) attackState = kChoosing;
      break;
    case kVolley:
      if (m != kVolleyMotion) attackState = kChoosing;
      break;
    case kSwipeAll:
      if (m != kSwipeAllMotion) attackState = kChoosing;
      for (const int trail : {2, 3, 0, 1}) extendTrail(trail);
      break;
    case kSwipeLeft:
      if (m != kSwipeLeftMotion) attackState = kChoosing;
      extendTrail(2);
      extendTrail(3);
      break;
    case kSwipeRight:
      if (m != kSwipeRightMotion) attackState = kChoosing;
      extendTrail(0);
      extendTrail(1);
      break;
    default:
      break;
  }
}

// Half the time the tail or the volley; otherwise a swipe by the side hero 0 stands on.
void CSwarmBoss::chooseAttack() {
  using namespace swarmboss;
  if (randomChance(0.5f)) {
    attackState = randomInt(kTailStrike, kVolley);
  } else {
    const CCharacter* h = hero();
    CVector local(0, 0, 1);
    if (h) matrix.transformTransposed(local, h->position - position);
    const float heading = std::atan2(local.x, local.z) * kDegrees;
    attackState = heading > -kSwipeAhead && heading < kSwipeAhead ? kSwipeAll
                  : heading > kSwipeAhead                         ? kSwipeRight
                                                                  : kSwipeLeft;
    playSoundSetSound(kSoundAttack);
  }
  swingId = nextDamageId();
  switch (attackState) {
    case kSwipeAll:
      requestState(kSwipeAllMotion);
      break;
    case kSwipeLeft:
      requestState(kSwipeLeftMotion);
      break;
    case kSwipeRight:
      requestState(kSwipeRightMotion);
      break;
    case kTailStrike:
      requestState(kTailMotion);
      playSoundSetSound(kSoundAttack);
      break;
    default:
      requestState(kVolleyMotion);
      playSoundSetSound(kSoundAttackFar);
      break;
  }
  strikeLanded = 0;
}

// One segment from the claw tip (alpha 0.5) to the arm bone behind it (alpha 0).
void CSwarmBoss::extendTrail(int trail) {
  using namespace swarmboss;
  clawTrails[trail].addSegment(tipWorld(trail), 0.5f, boneWorldPosition(bones[kTrailBases[trail]]), 0.0f);
}

// --- The strikes ----------------------------------------------------------------------------

bool CSwarmBoss::strike(int m) {
  using namespace swarmboss;
  const bool claws = m == kSwipeAllMotion || m == kSwipeRightMotion || m == kSwipeLeftMotion || m == kClawMotion;
  if ((!claws && m != kTailMotion) || strikeLanded) return false;
  CCharacter* h = hero();
  if (!h) return false;
  SDamage d = bossHit(this, h, randomFloat(18.0f, 20.0f));
  if (claws) {
    for (int tip = 0; tip < kTrailCount; tip++) {
      if (!hitHero(this, h, tipWorld(tip), kClawRadius, &d)) continue;
      strikeLanded = 1;
      return true;
    }
    return false;
  }
  if (!hitHero(this, h, tipWorld(kTailTip), kTailRadius, &d)) return false;
  strikeLanded = 1;
  return true;
}

// --- The volley -----------------------------------------------------------------------------

void SSwarmBossProjectile::launch(const CVector& from, const CVector& newVelocity, const CVector& newAcceleration) {
  using namespace swarmboss;
  // A shot still flying from the last volley would leave its effect running for good.
  if (effect != kNoSwarmBossEffect && gCreatureCalls.isEffectActive(effect)) gCreatureCalls.stopEffect(effect);
  active = 1;
  position = from;
  velocity = newVelocity;
  acceleration = newAcceleration;
  life = kShotLife;
  // Every launched shot flies straight: its path is the line along its velocity.
  SProbe flight = SProbe::ray(from, from + velocity * kFlightQueryTime);
  flight.worldOnly = true;
  SProbeHit hit;
  if (worldQuery() && worldQuery()->sweep(flight, &hit)) life = hit.fraction * kFlightQueryTime;
  effect = gCreatureCalls.startEffect(kShotEffect, position, CVector(0, 0, 0), 0);
}

void CSwarmBoss::launchVolley() {
  using namespace swarmboss;
  const CVector tail = tipWorld(kTailTip);
  const CCharacter* h = hero();
  const float targetY = (h ? h->position.y : position.y) + kShotLift;
  for (int i = 0; i < kProjectileCount; i++) {
    const CVector target(tail.x + kVolleyOffsets[i], targetY, kShotWorldZ);
    const CVector toTarget = target - tail;
    const float length = toTarget.length();
    const CVector velocity = length > 0 ? toTarget * (randomFloat(40.0f, 45.0f) / length) : CVector(0, 0, 0);
    projectiles[i].launch(tail, velocity, CVector(0, 0, 0));
  }
}

void CSwarmBoss::stepProjectiles(float dt) {
  using namespace swarmboss;
  CCharacter* h = hero();
  SDamage d;
  if (h) d = bossHit(this, h, randomFloat(10.0f, 15.0f));
  for (SSwarmBossProjectile& p : projectiles) {
    const CVector from = p.position;
    if (p.active) {
      p.life -= dt;
      if (p.life >= 0) {
        p.position = p.position + p.velocity * dt;
        p.velocity = p.velocity + p.acceleration * dt;
        gCreatureCalls.addLight(p.position, kShotLight, kShotColour);
        if (p.effect != kNoSwarmBossEffect) gCreatureCalls.setEffectPos(p.effect, p.position);
      } else {
        p.active = 0;
        if (p.effect != kNoSwarmBossEffect) gCreatureCalls.stopEffect(p.effect);
        p.effect = kNoSwarmBossEffect;
      }
    }
    if (!p.active || !h) continue;
    // It ends in the next frame.
    if (alongShotPath(from, p.position, kShotRadius,
                      [&](const CVector& at) { return hitHero(this, h, at, kShotRadius, &d); }))
      p.life = -1.0f;
  }
}
