/*
 * Runs a claw fighter through a short chain: chooseStrike leaves a request in the controls,
 * locomote trades it for a motion state, and stepMotion then holds the AI back while that state's
 * phase windows call clawStrike. The breath hangs on clawHitFlag: a landed claw strike sets it,
 * chooseStrike demands it before asking for state 5, and breathe clears it, so a further breath
 * needs another claw hit. The breath's effect is kept by handle, moved with the mouth in
 * beforeFire and stopped in die.
 */
#include "core/creatures/crawler.h"

#include <cmath>

#include "core/characters/characterentry.h"
#include "core/fx/effects.h"
#include "core/physics/vecops.h"
#include "core/state/damage.h"
#include "engine/math/random.h"

using namespace vecops;

SActorType gCrawlerType;

namespace crawler {
// Looked up by position: kLeftClaw is 1 and kHead2 is 8, so a reordered table would move the
// strikes and the mouth to other bones.
const char* const kBones[] = {"R_Arm_Fore_Hand_Finger2_Lower", "L_Arm_Fore_Hand_Finger2_Lower",
                              "R_Leg_Fore_Foot_Toe1_Upper",    "L_Leg_Fore_Foot_Toe1_Upper",
                              "Hip_Hind",                      "Shoulder_Fore",
                              "R_Arm_Fore_Lower",              "L_Arm_Fore_Lower",
                              "Head_2"};
const char* const kBurnBones[] = {"Hip_Hind", "Shoulder_Fore", "R_Arm_Fore_Lower", "L_Arm_Fore_Lower"};
const char* const kBreathEffect = "fireBreath.fx";
constexpr float kBreathTick = 0.4f;
constexpr float kBreathReach = 11.0f;

const SActorTypeRegistration kRegistration(&gCrawlerType, "CCrawler", createActorOf<CCrawler>,
                                           1, &gCharacterType, int32_t(sizeof(CCrawler)));
}  // namespace crawler

// clang-format off
const SCreatureClass kCrawlerClass = {
    .className = "CCrawler", .modelName = "ENEMY_CRAWLER.dfm", .hitPoints = 200, .radius = 2.5f, .height = 5.1f,
    .soundBase = "ene_crawler", .footstep = "FOOTSTEP-CLAW-BIG", .attackRange = 8.0f,
    .boneNames = crawler::kBones, .boneCount = 9, .burnBoneNames = crawler::kBurnBones, .burnBoneCount = 4,
    .firstDyingState = 9, .stunState = 8, .stunMin = 2.0f, .stunMax = 3.0f,
    .hurtMin = 0.25f, .hurtMax = 1.0f, .knockMin = 8.0f, .knockMax = 10.0f,
    .knockbackOnFire = true, .stopsShots = true, .scoreKind = 2,
    .attackSounds = {{1, 2}, {3, 4}, {0, 0}},
    .goals = {.sighting = ECreatureSighting::kChaseOrAttack, .searchNotFound = kGoalRelaxed, .ambientSound = false,
              .ledgeRule = false},
};
// clang-format on

CCrawler::CCrawler() : CCreature(kCrawlerClass, &gCrawlerType) {}

// flinchState builds on this value: 2 flinches with state 7 and 0 with state 6, so a crawler hit
// in state 1 goes to 6 and one hit in state 0 goes to 7.
int CCrawler::getPostureClass() {
  const int m = currentState();
  return m == 1 || m == 6 ? 0 : 2;
}

void CCrawler::onModelReady() { mouthPoint = singleBonePoint(bones[kHead2], CVector(0, -0.31572f, 0.29516f)); }

void CCrawler::afterSetup() {
  cacheEffect(crawler::kBreathEffect);
  breathTickTimer = 0;
  clawHitFlag = 0;
  breathEffect = 0;
}

void CCrawler::beforeFire(float) {
  if (breathEffect && gCreatureCalls.isEffectActive(breathEffect)) gCreatureCalls.setEffectPos(breathEffect, mouthWorld());
}

void CCrawler::lowerOwnTimers(float dt) { decrementTimer(this, &breathTickTimer, dt); }

// Returns true, with the AI released, for the states listed first. The strikes 2 to 5 and the stun
// 8 do their work while the AI waits, and a state with no branch, such as 7, just plays on.
bool CCrawler::stepMotion(int m, float) {
  aiSuspended = true;
  if (m == 0 || m == 1 || m == 10 || m == 12 || m > 13) {
    aiSuspended = false;
    return true;
  }
  if (m >= 2 && m <= 5) {
    phaseWindows(m);
  } else if (m == 8) {
    endStun();
  }
  return false;
}

void CCrawler::phaseWindows(int m) {
  if (m >= 2 && m <= 4 && phaseWindowMet(m, 1.0f, 2.0f)) clawStrike(m, 0);
  if (m == 5) breathe();
}

// Starting comes before striking because breathTickTimer has run down to zero between breaths:
// tested first, it would let the breath hurt on its opening frame. Once the timer runs out, the
// strike is tried on each call up to phase 3.
void CCrawler::breathe() {
  if (phaseWindowMet(5, 1.0f, 2.0f) && !(breathEffect && gCreatureCalls.isEffectActive(breathEffect))) {
    clawHitFlag = 0;
    breathEffect = gCreatureCalls.startEffect(crawler::kBreathEffect, mouthWorld(), forward(), 1.0f);
    // Timed from the moment the breath came into its window: a long frame that found it late
    // would otherwise let the window close before the first test.
    const float late = currentState() == 5 ? timeSincePhase(1.0f) : 0.0f;
    // A breath found 0.1 late waits 0.3 more; one found 0.5 late gets 0 and strikes in this same
    // call.
    breathTickTimer = std::fmax(0.0f, crawler::kBreathTick - late);
  }
  if (breathTickTimer <= 0 && phaseWindowMet(5, 1.0f, 3.0f)) clawStrike(5, 0);
}

void CCrawler::chooseDestination() {
  if (holdPosFlag) {
    aiTimers[kHoldTimer] = randomFloat(30.0f, 60.0f);
    setDestination(position);
    return;
  }
  if (goal == kGoalEvading) {
    evadingDestination(false);
    return;
  }
  CCreature::chooseDestination();
}

void CCrawler::relaxedFacing() {
  if (aiTimers[kHoldTimer] > 0) turnToSnapshot();
}

void CCrawler::chooseStrike() {
  const float reach = getAttackRange();
  const bool heads = randomChance(0.5f);
  if (!facingVictim()) return;
  if (snapDistance > reach) {
    // Beyond claw reach only the breath is left, and only from 1.5 to 2 times that reach: with a
    // reach of 8, from 12 to 16. Between 8 and 12 nothing is requested.
    if (!clawHitFlag || snapDistance < reach * 1.5f || snapDistance > reach * 2.0f) return;
    setRequest(&controls, kFlameRequest);
    startSwing(1.5f * evasiveness, 2.0f * evasiveness);
    playSoundSetSound(kSoundAttackFar);
    return;
  }
  if (!attackLineClear()) return;
  setRequest(&controls, heads ? kStrikeRequest : kSwipeRequest);
  startSwing(1.5f * evasiveness, 2.0f * evasiveness);
  playSoundSetSound(kSoundAttack);
}

void CCrawler::locomote(int, float dt) {
  const bool turning = driveAndStep(8.0f, dt);
  const int state = takeRequestedState({{kStrikeRequest, 2}, {kSwipeRequest, 3}, {kFlameRequest, 5}});
  requestState(state >= 0 ? state : walkOrStand(turning, 1));
}

bool CCrawler::clawStrike(int m, int) {
  bool struck;
  if (m == 2 || m == 3) {
    struck = strikeSphere(boneWorldPosition(bones[kLeftClaw]), 2.5f, EDamageType::kClaw, randomFloat(5.0f, 10.0f));
  } else if (m == 4) {
    struck = strikeSphere(boneWorldPosition(bones[kHead2]), 3.0f, EDamageType::kGeneric, randomFloat(5.0f, 10.0f));
  } else if (m == 5) {
    // The sweep ends 11 units ahead of the crawler's position, not of its mouth, and the push
    // follows the sweep.
    const CVector from = mouthWorld(), to = position + forward() * crawler::kBreathReach;
    SProbe sweep = SProbe::movingSphere(from, 2.5f, to);
    struck = strikeProbe(sweep, EDamageType::kGeneric, randomFloat(10.0f, 15.0f), to - from);
  } else {
    return false;
  }
  if (!struck) return false;
  evadeTimer() = randomFloat(2.0f * evasiveness, 3.0f * evasiveness);
  if (m == 2 || m == 3) clawHitFlag = 1;
  return true;
}

void CCrawler::die(SDamage* d) {
  if (breathEffect && gCreatureCalls.isEffectActive(breathEffect)) gCreatureCalls.stopEffect(breathEffect);
  standardDeath(d, true);
}

// The model's root motion does not move a crawler.
void CCrawler::addRootMotion() { model.motionDelta = CVector(0, 0, 0); }

// Drawn at three quarters of the model's size; its radius and height stay as they are.
void CCrawler::finishPose() {
  if (!model.getMotionList()) return;
  model.setBoneScale(0, CVector(kDrawScale, kDrawScale, kDrawScale));
  // The bone scale leaves the root's own translation alone, so a root 4 units up is brought down
  // to 3 here. The step multiplies, so repeating it on the same pose would give 2.25.
  SPoseBone root = *model.getBoneTransform(0);
  root.translation = root.translation * kDrawScale;
  model.setBoneTransform(0, root);
}
