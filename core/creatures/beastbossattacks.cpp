// The beast boss's fighting: its goal machine, the strike choice where it stands, the motion for
// each request, the strike windows and the charge glow, the leap under the ceiling, the volley of
// three projectiles and the sphere tests against the hero.
#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/creatures/beastboss.h"
#include "core/physics/actorcollide.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/shotpath.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

using namespace vecops;

namespace beastbossattacks {
const char* const kProjectileEffect = "beastBossProjectile.fx";
constexpr float kHeroHigh = 4.0f;
constexpr float kLeapSpeed = 80.0f;
constexpr float kLeapDelay = 0.15f;
constexpr float kLeapChargeDelay = 0.3f;
constexpr float kGroundChargeDelay = 0.2f;
constexpr float kAttackMin = 1.0f, kAttackMax = 1.5f;
constexpr float kProjectileLife = 1.0f;
constexpr float kProjectileLight = 10.0f;
constexpr uint32_t kProjectileColour = 0xF9D81E;
// The aim: 35 ahead, the first projectile 25 to the left, each next one i x 25 further right.
constexpr float kAimLeft = -25.0f, kAimAhead = 35.0f, kAimStep = 25.0f;
constexpr float kCeilingAimAbove = 35.0f, kCeilingAimBelow = 45.0f;
constexpr float kGroundAimAbove = 45.0f, kGroundAimBelowBoss = -3.0f;
constexpr float kTurnDeadZone = 0.05f;

struct SStrikeRow {
  int bone;  // -1: the projectile's position
  float radius;
  bool modelParts;  // the hero's model parts answer; else its bounds box
  float minAmount, maxAmount;
};
const SStrikeRow kTailStrike = {CBeastBoss::kTail2, 4.0f, true, 12.0f, 20.0f};
const SStrikeRow kHeadStrike = {CBeastBoss::kHead3, 3.0f, false, 10.0f, 15.0f};
const SStrikeRow kProjectileStrike = {-1, 1.0f, false, 6.0f, 14.0f};
}  // namespace beastbossattacks

// --- Goals and the strike choice --------------------------------------------------------------

void CBeastBoss::approachVictim() {
  using namespace beastbossattacks;
  takeAttackSnapshot();
  if ((goal == kGoalChase || goal == kGoalAttack) && snapVictim && snapStatus == kVictimFound) {
    float& attackTimer = aiTimers[kAttackTimer];
    if (attackTimer > 0) {
      playSoundSetSound(kSoundAmbient);
    } else if (facingVictim() && snapDistance <= getAttackRange()) {
      CCharacter* h = hero();
      const bool heroHigh = h && h->position.y - h->collisionProbe() > kHeroHigh;
      if (heroHigh) {
        leapVelocity = CVector(0, kLeapSpeed, 0);
        leapDelay = kLeapDelay;
        if (randomInt(1, 2) == 1) {
          setRequest(&controls, kLeapRequest);
          playSoundSetSound(kSoundAmbient);
          chargeDelay = kLeapChargeDelay;
        } else {
          setRequest(&controls, kLeapBiteRequest);
          playSoundSetSound(kSoundAttackFar);
        }
      } else {
        switch (randomInt(1, 3)) {
          case 1:
            setRequest(&controls, kTailSweepRequest);
            playSoundSetSound(kSoundBite);
            break;
          case 2:
            setRequest(&controls, kHeadStrikeRequest);
            playSoundSetSound(kSoundAttackFar);
            break;
          default:
            setRequest(&controls, kStrikeRequest);
            playSoundSetSound(kSoundAmbient);
            chargeDelay = kGroundChargeDelay;
            break;
        }
      }
      swingId = nextDamageId();
      attackTimer = randomFloat(kAttackMin, kAttackMax);
    }
  }
  if (!isVectorNotTiny(walkStep) && snapVictim) {
    turnTowards(snapVictim->position);
    if (std::fabs(controls.turn) < kTurnDeadZone) controls.turn = 0;
  }
}

void CBeastBoss::chooseMotion() {
  const int state = takeRequestedState({{kTailSweepRequest, kStateTailSweep},
                                        {kLeapRequest, kStateLeapVolley},
                                        {kLeapBiteRequest, kStateLeapBite},
                                        {kSpecialRequest, kStateSpecialHeadStrike},
                                        {kHeadStrikeRequest, kStateHeadStrike},
                                        {kStrikeRequest, kStateChargedVolley}});
  if (state >= 0)
    requestState(state);
  else
    requestState(getPostureClass() == 2 ? kStateStand : kStateAirborne);
}

void CBeastBoss::strikeWindow(int m) {
  if ((m == kStateChargedVolley || m == kStateLeapVolley) && model.getMotionPhase() < 2.0f && snapVictim)
    turnTowards(snapVictim->position);
  phaseWindows(m);
}

void CBeastBoss::phaseWindows(int m) {
  if (m == kStateChargedVolley || m == kStateLeapVolley) {
    // The glow belongs to the motion playing: none for a volley motion already over.
    if (chargeDelay <= 0 && currentState() == m && phaseWindowMet(m, 0.0f, 1.0f, EPhaseEnds::kOpenHigh))
      startCharge();
  } else if (m == kStateAirTailStrike || m == kStateHeadStrike || m == kStateSpecialHeadStrike ||
             m == kStateTailSweep || m == kStateLeapBite) {
    if (phaseWindowMet(m, 1.0f, 2.0f, EPhaseEnds::kOpenLow)) strikeTest(m);
  }
}

void CBeastBoss::startCharge() {
  if (chargeEffect && gCreatureCalls.isEffectActive(chargeEffect)) return;
  const int bone = currentState() == kStateLeapVolley ? kTail2 : kHipFore;
  chargeEffect =
      gCreatureCalls.startEffect(beastbossattacks::kProjectileEffect, boneWorldPosition(bones[bone]), forward(), 1.0f);
}

// --- The leap ---------------------------------------------------------------------------------

// Rising under gravity after the delay; at the ceiling the boss hangs until its motion lands it.
// Without a ceiling (0, as in the first saved layout) the first rising frame puts it at height 0.
void CBeastBoss::updateLeap(float dt) {
  if (leapDelay > 0 || position.y == ceilingYPos) return;
  leapVelocity.y -= gGameState.gravity * dt;
  CVector next = position + leapVelocity * dt;
  if (next.y > ceilingYPos) {
    next.y = ceilingYPos;
    leapVelocity = CVector(0, 0, 0);
  }
  setLocation(&next, &orientation);
}

// --- The volley -------------------------------------------------------------------------------

// The volley's flight sound follows the second projectile: it ends with that projectile's flight,
// never left to follow the cleared record to the world's origin.
void CBeastBoss::clearProjectile(SProjectile& p) {
  if (p.effect) gCreatureCalls.stopEffect(p.effect);
  if (&p == &projectiles[1] && volleySound && gSound.isPlaying(volleySound)) gSound.stopSfx(volleySound);
  p = SProjectile{};
}

void CBeastBoss::launchVolley() {
  using namespace beastbossattacks;
  const float speed = randomFloat(15.0f, 25.0f);
  if (!victim) return;
  // The height of the victim's world bounds centre, as every creature aims; not the point a
  // camera watches a character by, which sits near the top of its head.
  float aimHeight = victim->boundsCentre.y;
  const float below = position.y - aimHeight;
  CVector start;
  if (currentState() == kStateLeapVolley) {
    start = boneWorldPosition(bones[kTail2]);
    aimHeight += below <= 0 ? kCeilingAimAbove : -kCeilingAimBelow;
  } else {
    start = boneWorldPosition(bones[kHipFore]);
    if (below <= kGroundAimBelowBoss) aimHeight += kGroundAimAbove;
  }
  aimOffset = CVector(kAimLeft, 0, kAimAhead);
  for (int i = 0; i < kProjectileCount; i++) {
    aimOffset.x += float(i) * kAimStep;
    CVector aim;
    matrix.transform(aim, aimOffset);
    aim = aim + position;
    aim.y = aimHeight;
    SProjectile& p = projectiles[i];
    // A volley that finds the last one still flying takes its place.
    if (p.active) clearProjectile(p);
    p.position = start;
    p.spin = CVector(0, 0, 0);
    p.velocity = unit(aim - start) * speed;
    p.life = kProjectileLife;
    p.active = 1;
    p.effect = gCreatureCalls.startEffect(kProjectileEffect, start, unit(p.velocity), 0);
  }
  playSoundSetSound(kSoundAttack);
  projectilesActive = 1;
  if (volleySound && gSound.isPlaying(volleySound)) gSound.stopSfx(volleySound);
  char reference[64];
  snprintf(reference, sizeof reference, "projectile-0%d.wav@3", randomInt(4, 8));
  volleySound = gSound.playSfxFollow(this, reference, &projectiles[1].position);
}

// The three share one life and end together; one that reaches the hero ends at once.
void CBeastBoss::updateProjectiles(float dt) {
  using namespace beastbossattacks;
  if (!projectilesActive) return;
  CVector from[kProjectileCount];
  for (int k = 0; k < kProjectileCount; k++) from[k] = projectiles[k].position;
  for (SProjectile& p : projectiles) {
    p.life -= dt;
    if (p.life < 0 && p.active) {
      clearProjectile(p);
      projectilesActive = 0;
    } else if (p.active) {
      p.position = p.position + p.velocity * dt;
      p.spin = p.spin + CVector(2 * kPi, 4 * kPi, 0) * dt;
      gCreatureCalls.setEffectPos(p.effect, p.position);
      gCreatureCalls.addLight(p.position, kProjectileLight, kProjectileColour);
    }
  }
  if (!projectilesActive) return;
  for (int k = 0; k < kProjectileCount; k++)
    if (projectiles[k].active && strikeTest(kFirstProjectileTest + k, &from[k])) clearProjectile(projectiles[k]);
}

// --- Strike tests -----------------------------------------------------------------------------

// Only hero 0 is tested, so walls do not shield it: the tail's sphere through the hero's own hit
// test (its model's parts), the head's and the projectiles' against its bounds box while it lives.
bool CBeastBoss::strikeTest(int test, const CVector* shotFrom) {
  using namespace beastbossattacks;
  const SStrikeRow* row = nullptr;
  CVector centre;
  if (test == kStateAirTailStrike || test == kStateTailSweep) {
    row = &kTailStrike;
  } else if (test == kStateHeadStrike || test == kStateSpecialHeadStrike || test == kStateLeapBite) {
    row = &kHeadStrike;
  } else if (test >= kFirstProjectileTest && test < kFirstProjectileTest + kProjectileCount) {
    row = &kProjectileStrike;
    centre = projectiles[test - kFirstProjectileTest].position;
  } else {
    return false;
  }
  if (row->bone >= 0) centre = boneWorldPosition(bones[row->bone]);
  CCharacter* h = hero();
  if (!h || h == this) return false;
  const auto touches = [&](const CVector& at) {
    CCollisionInfo query;
    query.init();
    query.setSphere(at, row->radius);
    query.queryClass = 0;
    return row->modelParts ? h->hitTest(&query) : h->getLifeState() == 0 && collideBounds(h, &query);
  };
  const bool hit = shotFrom ? alongShotPath(*shotFrom, centre, row->radius, touches) : touches(centre);
  if (!hit) return false;
  SDamage d = swingDamage(EDamageType::kGeneric, randomFloat(row->minAmount, row->maxAmount), h->position - position, 0.4f);
  h->onDamage(&d);
  return true;
}
