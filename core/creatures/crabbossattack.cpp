// The crab queen's fight: what each motion state does, the goal step, the attack choice, the
// strikes and the puddle, the spit's lob, the motion's impact events and the limb trails.
#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/creatures/crabboss.h"
#include "core/physics/vecops.h"
#include "core/state/damage.h"
#include "core/state/gamecamera.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

using namespace vecops;

namespace crabbossattack {
constexpr float kFacingDegrees = 5.0f;
constexpr float kSpitShare = 0.75f;  // below this share of her hit points she may spit
constexpr float kSpitSweepTime = 2.0f, kSpitSweepPause = 0.25f;
constexpr float kSpitSpeed = 20.0f, kSpitGravity = 50.0f;
constexpr float kSpitFlight = 1.0f;  // a spit that lands later leaves nothing
constexpr int kSpitTraceSteps = 60;
constexpr float kSpitLife = 1.0f;
constexpr float kPuddleRadius = 3.0f, kPuddleLift = 1.0f;
constexpr int kMaxAdvanceRounds = 16;
// The pending attacks of the control block: five strikes and the spit (drawn as 6 or 7).
constexpr int kFirstAttackRequest = kClawRequest + 1;
constexpr int kSpitRequest = kFirstAttackRequest + 5;

struct SStrike {
  int bone;
  float radius;
  float minAmount, maxAmount;
};
// By motion state 1 to 5.
const SStrike kStrikes[5] = {{CCrabBoss::kLeftHindFinger, 5.0f, 6.0f, 13.0f},
                             {CCrabBoss::kRightHindFinger, 5.0f, 6.0f, 13.0f},
                             {CCrabBoss::kLeftMidHand, 5.0f, 5.0f, 10.0f},
                             {CCrabBoss::kRightMidHand, 5.0f, 5.0f, 10.0f},
                             {CCrabBoss::kRightForeHand, 7.0f, 15.0f, 20.0f}};

struct SImpact {
  int signal;
  const char* sound;
  float reach, strength;
};
const SImpact kImpacts[] = {{104, "boss_crab_clawimpact-a-03.wav", 30, 300},
                            {105, "boss_crab_clawimpact-a-02.wav", 30, 200},
                            {106, "boss_crab_clawimpact-a-01.wav", 30, 400},
                            {999, "boss_crab_dieimpact-a-01.wav", 100, 500}};

// The states in which she neither shakes the camera nor takes a hit.
bool quietState(int m) {
  return (m >= CCrabBoss::kStateStagger && m <= CCrabBoss::kStateStaggerEnd) || m == 11 || m == 12;
}
}  // namespace crabbossattack

void CCrabBoss::phaseWindows(int m) {
  using namespace crabbossattack;
  // The AI waits while the spit's effect lives, its windows too.
  if (spitLive() || !((m >= kStateHindLeft && m <= kStateFore) || m == kStateSpit)) return;
  if (phaseWindowMet(m, 1.0f, 2.0f)) {
    if (m == kStateSpit) {
      launchSpit();
      if (spitSweepTimer <= 0) {
        strike(kStateSpit);
        spitSweepTimer = kSpitSweepPause;
      }
    } else {
      strike(m);
    }
  }
  // Past the window it calls out and waits before its next attack.
  if (phaseWindowMet(m, 2.0f, kMotionEnd, EPhaseEnds::kOpenLow)) {
    playSoundSetSound(kSoundAmbient);
    aiTimers[kAttackTimer] = randomFloat(0.5f, 1.0f);
  }
}

bool CCrabBoss::stepMotion(int m, float dt) {
  using namespace crabbossattack;
  aiSuspended = true;
  // The AI waits while the spit's effect lives, whatever the state.
  if (spitLive()) return false;
  if (m == kStateIdle) {
    turnBudget = kPi * 0.5f * dt;
    aiSuspended = false;
    return true;
  }
  if ((m >= kStateHindLeft && m <= kStateFore) || m == kStateSpit) {
    if (m == kStateSpit) pendingYaw = 0;
    phaseWindows(m);
    return false;
  }
  if (m >= kStateStagger && m <= kStateStaggerEnd) {
    if (staggerTimer <= 0) requestState(kStateStaggerEnd);
    return false;
  }
  if (m == kStateDying) return false;
  aiSuspended = false;
  return true;
}

void CCrabBoss::updateGoal() {
  if (frozenWithoutScript()) {
    setGoal(kGoalRelaxed);
    return;
  }
  CCharacter* h = hero();
  if (h && position.distanceSquared(h->position) <= guardDistance * guardDistance) updateVictim();
  setGoal(victim && aiTimers[kAttackTimer] <= 0 ? kGoalAttack : kGoalRelaxed);
  if (goal == kGoalAttack) huntRule(cls.goals.attack, "attacking");
}

void CCrabBoss::chooseAttack() {
  using namespace crabbossattack;
  clearAiControls();
  takeVictimSnapshot();
  if (goal == kGoalAttack && snapVictim && snapStatus == kVictimFound &&
      isFacingPoint(snapVictim->position, kFacingDegrees) && snapDistance <= getAttackRange()) {
    swingId = nextDamageId();
    const int k = randomInt(1, hitPoints / maxHitPoints >= kSpitShare ? 5 : 7);
    setRequest(&controls, k <= 5 ? kFirstAttackRequest + k - 1 : kSpitRequest);
  }
  if (snapVictim) turnTowards(snapVictim->position);
}

void CCrabBoss::chooseMotion(int m) {
  using namespace crabbossattack;
  controls.forward = 0;
  // Attacks 1 to 5 play states 1, 2, 4, 3 and 5.
  const int attackStates[5] = {kStateHindLeft, kStateHindRight, kStateMidRight, kStateMidLeft, kStateFore};
  int state = -1;
  for (int k = 0; k < 5 && state < 0; k++)
    if (takeRequest(&controls, kFirstAttackRequest + k)) state = attackStates[k];
  if (state >= 0) {
    if (m == 11 || m == 12) {
      playSoundSetSound(kSoundAttack);
    } else {
      char reference[64];
      snprintf(reference, sizeof reference, "boss_crab-attacksuccess-a-0%d.wav", state);
      gBosses.crab.attackSounds.play(this, reference);
    }
  } else if (takeRequest(&controls, kSpitRequest)) {
    state = kStateSpit;
    spitSweepTimer = kSpitSweepTime;
  } else {
    state = m == kStateRest ? kStateRest : kStateIdle;
  }
  requestState(state);
}

// One damage query that spares only the queen: the hero and any other actor inside are hurt.
bool CCrabBoss::strike(int m) {
  using namespace crabbossattack;
  CCharacter* h = hero();
  CVector push = h ? h->position - position : CVector(0, 0, 0);
  SProbe area;
  float amount;
  if (m >= kStateHindLeft && m <= kStateFore) {
    const SStrike& s = kStrikes[m - 1];
    area = SProbe::sphere(boneWorldPosition(bones[s.bone]), s.radius);
    amount = randomFloat(s.minAmount, s.maxAmount);
  } else if (m == kStateSpit) {
    const CVector mouth = vertexBoneWorld(spitMouthPoint);
    area = SProbe::movingSphere(mouth, kPuddleRadius, landingPoint);
    push = landingPoint - mouth;
    amount = randomFloat(6.0f, 13.0f);
  } else if (m == kPuddleStrike) {
    // Only a hero standing on the ground is burned: one jumping over is spared.
    if (!h || !h->isOnGround()) return false;
    area = SProbe::sphere(landingPoint + CVector(0, kPuddleLift, 0), kPuddleRadius);
    amount = randomFloat(5.0f, 10.0f);
  } else {
    return false;
  }
  area.queryClass = 2;  // the set's damage class for every strike, the spit's sweep included
  area.ignored = this;
  SDamage d = swingDamage(EDamageType::kGeneric, amount, push, 0.4f);
  return worldQuery()->damageActors(area, d) > 0;
}

// The spit is lobbed from the mouth along her facing and traced against the set only; it lands
// where the path first meets the set, if it does within its flight time.
void CCrabBoss::launchSpit() {
  using namespace crabbossattack;
  if (spitLive()) return;
  if (ownPlaying(attackSound)) stopOwn(attackSound);
  attackSound = playOwn("boss_crab-spitattack-a-01.wav");
  const CVector launch = boneWorldPosition(bones[kHead2]);
  const CVector ahead = forward();
  spitEffect = gCreatureCalls.startEffect("SpitAcidQueen.fx", launch, ahead, kSpitLife);
  const CVector velocity = ahead * kSpitSpeed;
  const CVector fall(0, -kSpitGravity, 0);
  auto at = [&](float t) { return launch + velocity * t + fall * (0.5f * t * t); };
  const float step = kSpitFlight / float(kSpitTraceSteps);
  for (int i = 0; i < kSpitTraceSteps; i++) {
    const float t0 = step * float(i);
    SProbe ray = SProbe::ray(at(t0), at(t0 + step));
    ray.worldOnly = true;
    SProbeHit hit;
    if (!worldQuery()->sweep(ray, &hit)) continue;
    landingTimer = t0 + hit.fraction * step;
    landingPoint = hit.point;
    landingNormal = hit.normal;
    landingPending = 1;
    return;
  }
}

void CCrabBoss::advanceWithImpacts(float t) {
  using namespace crabbossattack;
  openPhaseSpan();
  for (int round = 0; round < kMaxAdvanceRounds && t > 0 && model.getMotionList(); round++) {
    const int signal = advanceTracked(t);
    for (const SImpact& impact : kImpacts) {
      if (impact.signal != signal) continue;
      impactSound = playOwn(impact.sound);
      if (!quietState(currentState())) shakeCameras(impact.reach, impact.strength);
    }
  }
}

void CCrabBoss::shakeCameras(float reach, float strength) {
  const CVector head = boneWorldPosition(bones[kHead2]);
  for (int i = 0; i < gGameCameras.count; i++)
    if (gGameCameras.cameras[i]) gGameCameras.cameras[i]->shake(head, reach, strength);
}

void CCrabBoss::updateTrails(float dt) {
  // Per striking state the records (outer, inner) of each trail; -1: that trail is cleared.
  struct SRow {
    int state;
    int a[2];
    int b[2];
  };
  static const SRow kRows[] = {{kStateHindLeft, {-1, -1}, {6, 7}},
                               {kStateHindRight, {4, 5}, {-1, -1}},
                               {kStateMidLeft, {-1, -1}, {2, 3}},
                               {kStateMidRight, {0, 1}, {-1, -1}},
                               {kStateFore, {8, 9}, {10, 11}}};
  const int m = currentState();
  const SRow* row = nullptr;
  for (const SRow& r : kRows)
    if (r.state == m) row = &r;
  auto drive = [&](CMotionBlurStrip& trail, const int* records) {
    if (records && records[0] >= 0) {
      trail.addSegment(vertexBoneWorld(limbEdgePoints[records[0]]), 1.0f, vertexBoneWorld(limbEdgePoints[records[1]]),
                       0.0f);
    } else if (trail.count > 0) {
      trail.init(kTrailColour, kTrailFade);
    }
  };
  drive(limbTrailA, row ? row->a : nullptr);
  drive(limbTrailB, row ? row->b : nullptr);
  limbTrailA.fade(dt);
  limbTrailB.fade(dt);
}
