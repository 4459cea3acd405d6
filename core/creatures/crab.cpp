/*
 * Runs the crab's behaviour on top of CCreature: which goal it follows, which strike it picks, and
 * when that strike lands. Each motion state passes through stepMotion, which either frees the AI
 * and sets the turn budget or holds the AI back while a strike or stun plays out. A strike travels
 * from chooseStrike as a request, through locomote as a motion state, to clawStrike, which reads
 * the state to roll the damage. The state numbers in these methods and in kCrabClass therefore
 * have to change together.
 */
#include "core/creatures/crab.h"

#include <cmath>

#include "core/characters/lookat.h"
#include "core/state/damage.h"
#include "engine/math/random.h"

SActorType gCrabType;

namespace crab {
// The order must follow the bone enum of CCrab, since bones[kHead20] is looked up by position; the
// count is repeated in kCrabClass.
const char* const kBones[] = {"Head_20", "R_Leg_Mid_Foot", "L_Leg_Mid_Foot", "R_Leg_Hind_Foot", "L_Leg_Hind_Foot",
                              "Head_1",  "Head_5",         "Head_8",         "Shoulder_Mid",    "Tail_1"};
const char* const kBurnBones[] = {"Head_1", "Head_5", "Head_8", "Shoulder_Mid", "Tail_1"};
constexpr float kPinchRadius = 2.5f;
constexpr float kPostReach = 2.0f;
constexpr float kNearShare = 5.0f / 9.0f;
constexpr float kFarExtra = 2.0f;

const SActorTypeRegistration kRegistration(&gCrabType, "CCrab", createActorOf<CCrab>, 1,
                                           &gCharacterType, int32_t(sizeof(CCrab)));
}  // namespace crab

// clang-format off
const SCreatureClass kCrabClass = {
    .className = "CCrab", .modelName = "enemy_crab.dfm", .hitPoints = 100, .radius = 2.75f, .height = 3.25f,
    .soundBase = "ene_crab", .footstep = "FOOTSTEP-CLAW-MED", .attackRange = 12.5f,
    .boneNames = crab::kBones, .boneCount = 10, .burnBoneNames = crab::kBurnBones, .burnBoneCount = 5,
    .firstDyingState = 7, .stunState = 6, .stunMin = 2.0f, .stunMax = 3.0f,
    .hurtMin = 2.0f, .hurtMax = 3.0f, .knockMin = 20.0f, .knockMax = 25.0f,
    .igniteFleeTime = 10.0f, .scoreKind = 2,
    .attackSounds = {{1, 2}, {3, 4}, {0, 0}},
    .dyingStill = true,
    .goals = {.sighting = ECreatureSighting::kChaseOrAttack, .ledgeRule = false},
};
// clang-format on

CCrab::CCrab() : CCreature(kCrabClass, &gCrabType) {}

// Kept because orientation changes as the crab moves; relaxedFacing turns back to this heading.
void CCrab::afterSetup() { initialHeading = orientation.heading; }

bool CCrab::stepMotion(int m, float dt) {
  aiSuspended = true;
  if (m == 0 || m == 3 || m == 8 || m == 10 || m >= 12) {
    // Radians allowed this frame: a quarter turn per second in state 0, half a turn in the others.
    // At dt 0.1 that is about 0.157 or 0.314.
    turnBudget = (m == 0 ? kPi * 0.5f : kPi) * dt;
    aiSuspended = false;
    return true;
  }
  if (m == 1 || m == 2 || m == 4) {
    phaseWindows(m);
  } else if (m == 6) {
    endStun();
  }
  return false;
}

void CCrab::phaseWindows(int m) {
  if ((m == 1 || m == 2 || m == 4) && phaseWindowMet(m, 1.0f, 2.0f)) clawStrike(m, 0);
}

void CCrab::afterControl(float dt) {
  lookAtVictim(dt);
}

void CCrab::onMotionSignal(int signal) {
  if (signal == 1005 || signal == 1010) swingId = nextDamageId();
}

void CCrab::updateGoal() {
  // The victim is refreshed and sighted before the switch, because the branches below decide by
  // victimStatus.
  refreshVictim();
  sightVictim();
  switch (goal) {
    case kGoalRelaxed:
      // Leaves before the ambient sound and before any change of goal.
      if (!hasPatrolPoints() && frozenWithoutScript()) break;
      playSoundSetSound(kSoundAmbient);
      if (victimStatus == kVictimJustLost) {
        resetPatrolIndex();
        setGoal(kGoalChase);
      } else if (victim && victimStatus == kVictimFound) {
        setGoal(kGoalAttack);
      } else if (ourPost && postModeFlag == 0) {
        setGoal(isPointInReach(ourPost->position, crab::kPostReach, 3.0f) ? kGoalRelaxed : kGoalReturnToPost);
      } else if (hasPatrolPoints() && aiTimers[kStandAmbientTimer] < 1.0f) {
        // Clears the old destination, so that the patrol goal's arrival test does not measure
        // against a leftover point.
        destination = CVector(kNoPoint, kNoPoint, kNoPoint);
        setGoal(kGoalPatrol);
      }
      break;
    case kGoalPatrol:
      if (victimStatus != kVictimNone) {
        resetPatrolIndex();
        setGoal(kGoalChase);
      }
      if (reached(destination, 3.0f)) {
        setGoal(kGoalRelaxed);
        // The relaxed goal starts the patrol again only once this timer is below 1, so the crab
        // pauses at the point.
        aiTimers[kStandAmbientTimer] = randomFloat(3.0f, 6.0f);
      }
      break;
    case kGoalReturnToPost:
      // Only a victim found breaks off the way back; one just lost does not.
      if (victimStatus == kVictimFound)
        setGoal(kGoalChase);
      else if (reached(destination, 3.0f))
        setGoal(kGoalRelaxed);
      break;
    default:
      goalRule();
      break;
  }
}

void CCrab::fallBackPoint() { chooseEvadePoint(10.0f, 0.1f, true); }

// At its post without a victim the crab turns back to the heading it was set up with, within the
// stand's turn budget.
void CCrab::relaxedFacing() {
  if (snapVictim) {
    turnToSnapshot();
    return;
  }
  if (!ourPost || !isPointInReach(ourPost->position, crab::kPostReach, 3.0f)) return;
  // Wrapping first makes the turn take the short way: from -3.0 to 3.0 the difference of 6.0
  // becomes about -0.28.
  pendingYaw = clampAngle(wrapAnglePi(initialHeading - orientation.heading), turnBudget);
}

void CCrab::chooseStrike() {
  if (!facingVictim()) return;
  const float range = getAttackRange();
  const bool raised = heroRaised();
  // With a range of 12.5 the close strike reaches to about 6.94 and the upward one to 14.5. A
  // raised hero is taken by the second branch, so the lunge is left for an unraised one from 6.94
  // to 12.5.
  if (snapDistance < range * crab::kNearShare && !raised) {
    setRequest(&controls, kStrikeRequest);
    playSoundSetSound(kSoundAttackFar);
  } else if (raised && snapDistance < range + crab::kFarExtra) {
    setRequest(&controls, kUpStrikeRequest);
    playSoundSetSound(kSoundAttack);
  } else if (snapDistance < range) {
    setRequest(&controls, kLungeRequest);
    playSoundSetSound(kSoundAttack);
  } else {
    return;
  }
  // Reached only when a strike was requested; the return above leaves the swing unstarted.
  startSwing(1.5f * evasiveness, 2.0f * evasiveness);
}

void CCrab::locomote(int, float dt) {
  const bool turning = driveAndStep(12.0f, dt);
  // These states are the ones clawStrike tells apart: 1 is the lunge, 2 the upward strike, 4 the
  // close one. Without a request the crab walks or stands.
  const int state = takeRequestedState({{kLungeRequest, 1}, {kUpStrikeRequest, 2}, {kStrikeRequest, 4}});
  requestState(state >= 0 ? state : walkOrStand(turning, 3));
}

bool CCrab::clawStrike(int m, int) {
  float amount;
  if (m == 1)
    amount = randomFloat(7.0f, 10.0f);
  else if (m == 2)
    amount = randomFloat(4.0f, 8.0f);
  else if (m == 4)
    amount = randomFloat(6.0f, 8.0f);
  else
    return false;
  if (!strikeSphere(boneWorldPosition(bones[kHead20]), crab::kPinchRadius, EDamageType::kGeneric, amount)) return false;
  // Set only after a strike that landed; a miss returns above and leaves the timer alone.
  evadeTimer() = randomFloat(2.0f * evasiveness, 3.0f * evasiveness);
  return true;
}
