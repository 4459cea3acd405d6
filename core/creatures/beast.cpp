/*
 * Gives the shared CCreature base what is particular to this melee creature: its registration, its
 * table of values and the hit test of its claws. The constructor hands the table to the base,
 * whose behaviour runs on those values, and clawStrike() decides per motion state which bone
 * strikes and how hard.
 */
#include "core/creatures/beast.h"

#include "core/state/damage.h"
#include "engine/math/random.h"

SActorType gBeastType;

namespace beast {
// The order must match the bone enum in the header, which indexes bones[]: entry 3 is
// kRightHindFinger. A name added here also needs a new enum entry and a higher boneCount.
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

const SActorTypeRegistration kRegistration(&gBeastType, "CBeast", createActorOf<CBeast>, 1,
                                           &gCharacterType, int32_t(sizeof(CBeast)));
}  // namespace beast

// clang-format off
const SCreatureClass kBeastClass = {
    .className = "CBeast", .modelName = "enemy_beast.dfm", .hitPoints = 150, .radius = 1.5f, .height = 5.5f,
    .soundBase = "ene_beast", .footstep = "FOOTSTEP-CLAW-MED", .attackRange = 12.0f,
    .boneNames = beast::kBones, .boneCount = 9, .burnBoneNames = beast::kBurnBones, .burnBoneCount = 4,
    .firstDyingState = 9, .stunState = 8, .stunMin = 3.0f, .stunMax = 3.0f,
    .hurtMin = 0.25f, .hurtMax = 1.0f, .knockMin = 10.0f, .knockMax = 20.0f,
    .stopsShots = true, .scoreKind = 2,
    .attackSounds = {{1, 4}, {5, 6}, {0, 0}},
};
// clang-format on

CBeast::CBeast() : CCreature(kBeastClass, &gBeastType) {}

bool CBeast::clawStrike(int state, int hand) {
  int bone;
  EDamageType type;
  float amount;
  if (state == 4) {
    bone = bones[hand == 0 ? kRightHindFinger : kLeftHindFinger];
    type = EDamageType::kClaw;
    amount = randomFloat(4.0f, 8.0f);
  } else if (state == 2) {
    bone = bones[hand == 0 ? kLeftMidFoot : kLeftHindFinger];
    type = EDamageType::kGeneric;
    amount = randomFloat(5.0f, 10.0f);
  } else {
    return false;
  }
  // A miss returns before the evade timer is touched, so only a strike that lands sets it to 2 to
  // 3 seconds.
  if (!strikeSphere(boneWorldPosition(bone), beast::kClawRadius, type, amount)) return false;
  evadeTimer() = randomFloat(2.0f, 3.0f);
  return true;
}
