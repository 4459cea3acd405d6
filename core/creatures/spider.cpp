/*
 * Runs a creature that posts an attack request, plays it as a motion and tests the hit while the
 * motion plays. chooseStrike checks facing, range, line and allies before it posts a bite or claw
 * request; locomote takes the request and asks for motion 3 or 4. stepMotion keeps the AI
 * suspended through those motions and lets phaseWindows call clawStrike at set phases. A landed
 * strike rolls a new evade timer; a miss changes nothing, so a later frame inside the window can
 * test again.
 */
#include "core/creatures/spider.h"

#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/state/damage.h"
#include "engine/math/random.h"

using namespace vecops;

SActorType gSpiderType;

namespace spider {
// The order is fixed by the header's indices: 6 and 7 must stay the fore hands and 9 Head_3, and
// boneCount below must match the ten names.
const char* const kBones[] = {"Shoulder_Mid",   "Thorax_Fore",    "R_Leg_Fore_Foot_Toe1_Upper", "L_Leg_Fore_Foot_Toe1_Upper",
                              "R_Arm_Mid_Hand", "L_Arm_Mid_Hand", "R_Arm_Fore_Hand",            "L_Arm_Fore_Hand",
                              "Head_1",         "Head_3"};
const char* const kBurnBones[] = {"Head_1", "Shoulder_Mid", "Thorax_Fore"};

const SActorTypeRegistration kRegistration(&gSpiderType, "CSpider", createActorOf<CSpider>, 1,
                                           &gCharacterType, int32_t(sizeof(CSpider)));
}  // namespace spider

// clang-format off
const SCreatureClass kSpiderClass = {
    .className = "CSpider", .modelName = "enemy_spider.dfm", .hitPoints = 175, .radius = 2.25f, .height = 4.6f,
    .soundBase = "ene_spiderdog", .footstep = "FOOTSTEP-CLAW-MED", .attackRange = 8.0f,
    .boneNames = spider::kBones, .boneCount = 10, .burnBoneNames = spider::kBurnBones, .burnBoneCount = 3,
    .firstDyingState = 7, .stunState = 6, .stunMin = 3.0f, .stunMax = 3.0f,
    .hurtMin = 0.25f, .hurtMax = 1.0f, .knockMin = 10.0f, .knockMax = 20.0f,
    .knockbackOnFire = true, .stopsShots = true, .scoreKind = 1,
    .attackSounds = {{1, 2}, {3, 4}, {0, 0}},
    .dyingStill = true,
    .goals = {.sighting = ECreatureSighting::kChaseWhenLostAttackSearch, .ledgeRule = false},
};
// clang-format on

CSpider::CSpider() : CCreature(kSpiderClass, &gSpiderType) {}

void CSpider::onModelReady() { bitePoint = singleBonePoint(bones[kHead3], CVector(0.129312f, -1.1636f, 3.93459f)); }

// Returns true for the motions that leave the AI running. Motions 3 to 7, 9 and 11 return false
// and keep it suspended; of these, 3 and 4 test strikes and 6 calls endStun.
bool CSpider::stepMotion(int m, float dt) {
  aiSuspended = true;
  if (m == 0 || m == 1 || m == 2 || m == 8 || m == 10 || m >= 12) {
    // A quarter turn a second: at a step of 1/30 s that is 3 degrees.
    if (m == 0) turnBudget = kPi * 0.5f * dt;
    aiSuspended = false;
    return true;
  }
  if (m == 3 || m == 4)
    phaseWindows(m);
  else if (m == 6)
    endStun();
  return false;
}

void CSpider::phaseWindows(int m) {
  if (m != 3 && m != 4) return;
  if (phaseWindowMet(m, 1.0f, 2.0f, EPhaseEnds::kOpenLow)) clawStrike(m, 0);
  // Motion 4 tests twice, hand 0 in phases 1 to 2 and hand 1 from phase 3 on; motion 3 has the
  // first window alone and ignores the hand.
  if (m == 4 && phaseWindowMet(m, 3.0f, kMotionEnd, EPhaseEnds::kOpenLow)) clawStrike(4, 1);
}

// The spider neither follows a last known position nor searches an area.
void CSpider::chooseDestination() {
  switch (goal) {
    case kGoalSearch:
    case kGoalSearchArea:
    case kGoalRelaxed:
      setDestination(position);
      break;
    case kGoalEvading:
      evadingDestination(false);
      break;
    default:
      CCreature::chooseDestination();
      break;
  }
}

void CSpider::chooseStrike() {
  if (!facingVictim() || snapDistance > getAttackRange()) return;
  if (!attackLineClear() || isAllyInLineOfFire(2)) return;
  if (randomChance(0.5f)) {
    setRequest(&controls, kBiteRequest);
    playSoundSetSound(kSoundAttack);
  } else {
    setRequest(&controls, kClawRequest);
    playSoundSetSound(kSoundAttackFar);
  }
  startSwing(1.5f * evasiveness, 2.0f * evasiveness);
}

void CSpider::locomote(int, float dt) {
  const bool turning = driveAndStep(12.0f, dt);
  // A negative result means no strike was requested, so a pending attack takes precedence over
  // walking and standing.
  int state = takeRequestedState({{kBiteRequest, 3}, {kClawRequest, 4}});
  if (state < 0) state = walkOrStand(turning, 1);
  if (state == 1 && !turning && controls.forward <= 0) state = 2;  // short of the mark, not moving forward
  requestState(state);
}

// Tested against hero 0's own hit test, so walls never shield the hero from a strike.
bool CSpider::clawStrike(int m, int hand) {
  CCharacter* h = hero();
  if (!h) return false;
  CVector centre;
  float sphereRadius, amount;
  if (m == 3) {
    centre = vertexBoneWorld(bitePoint);
    sphereRadius = 2.0f;
    amount = randomFloat(4.0f, 8.0f);
  } else if (m == 4) {
    centre = boneWorldPosition(bones[hand == 0 ? kRightForeHand : kLeftForeHand]);
    sphereRadius = 2.5f;
    amount = randomFloat(3.0f, 7.0f);
  } else {
    return false;
  }
  CCollisionInfo query;
  query.init();
  query.setSphere(centre, sphereRadius);
  query.queryClass = 2;
  if (!h->hitTest(&query)) return false;
  SDamage d = swingDamage(EDamageType::kClaw, amount, h->position - position, 0.4f);
  h->onDamage(&d);
  evadeTimer() = randomFloat(1.5f * evasiveness, 2.0f * evasiveness);
  return true;
}
