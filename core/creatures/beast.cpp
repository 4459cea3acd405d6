#include "core/creatures/beast.h"

#include "core/state/damage.h"
#include "engine/math/random.h"

SActorType gBeastType;
int32_t gBeastLoadVersion = 1;

namespace beast {
const char* const kBones[] = {"Tail",
                              "Spine_Hind",
                              "Head_1",
                              "R_Arm_Hind_Hand_Finger2_Lower",
                              "L_Arm_Hind_Hand_Finger2_Lower",
                              "R_Leg_Mid_Lower",
                              "R_Leg_Mid_Foot",
                              "L_Leg_Mid_Lower",
                              "L_Leg_Mid_Foot"};
const char* const kBurnBones[] = {"L_Leg_Mid_Lower", "R_Leg_Mid_Lower", "Spine_Hind", "Tail"};
constexpr float kClawRadius = 3.0f;
constexpr int32_t kDamageClaw = 110;

const SActorTypeRegistration kRegistration(&gBeastType, "CBeast", createActorOf<CBeast>, &gBeastLoadVersion, 1,
                                           &gCharacterType, int32_t(sizeof(CBeast)));
}  // namespace beast

const SCreatureClass kBeastClass = {
    "CBeast", "enemy_beast.dfm", 150, 1.5f, 5.5f, "ene_beast", "FOOTSTEP-CLAW-MED", 12.0f,
    beast::kBones, 9, beast::kBurnBones, 4,
    /*firstDyingState*/ 9, /*stunState*/ 8, 3.0f, 3.0f, 0.25f, 1.0f, 10.0f, 20.0f,
    /*knockbackOnFire*/ false, /*stopsShots*/ true, /*igniteFleeTime*/ 0, /*scoreKind*/ 2,
    {{1, 4}, {5, 6}, {0, 0}}};

CBeast::CBeast() : CCreature(kBeastClass) {}

SActorType* CBeast::getActorType() { return &gBeastType; }

bool CBeast::clawStrike(int state, int hand) {
  int bone;
  int32_t type;
  float amount;
  if (state == 4) {
    bone = bones[hand == 0 ? kRightHindFinger : kLeftHindFinger];
    type = beast::kDamageClaw;
    amount = randomFloat(4.0f, 8.0f);
  } else if (state == 2) {
    bone = bones[hand == 0 ? kLeftMidFoot : kLeftHindFinger];
    type = kDamageGeneric;
    amount = randomFloat(5.0f, 10.0f);
  } else {
    return false;
  }
  if (!strikeSphere(boneWorldPosition(bone), beast::kClawRadius, type, amount)) return false;
  evadeTimer() = randomFloat(2.0f, 3.0f);
  return true;
}
