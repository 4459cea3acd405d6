/*
 * Describes the spider boss as data, then adjusts the skeleton the shared builder makes from it:
 * one motion is slowed and another is led into the charge.
 */
#include "tools/lib/demobossspider.h"

namespace tools {

namespace demobossspider {
// The web motion's frames a second: 6 frames a key segment make 0.8 s each.
constexpr float kWebRate = 7.5f;
constexpr int32_t kWebState = 2, kThrowState = 3, kChargeState = 4;
}  // namespace demobossspider

SDemoCreature demoSpiderBoss() {
  SDemoCreature c;
  c.name = "BOSS_SPIDER";
  c.boneNames = {"R_Arm_Mid_Hand_Finger2_Upper", "L_Arm_Mid_Hand_Finger2_Upper", "R_Arm_Hind_Lower", "R_Leg_Fore_Lower",
                 "R_Leg_Mid_Lower", "L_Arm_Hind_Lower", "L_Leg_Fore_Lower", "L_Leg_Mid_Lower", "Head_1", "Head_5",
                 "Tail_2", "Head_3", "Shoulder_Fore"};
  c.stateCount = 7;
  c.dyingStates = {5};
  c.loopingStates = {1};
  // In the charge the glow starts at frame 3 and the throw comes at frame 15, 0.4 s later at 30
  // frames a second.
  c.signals = {{1, 3, 1}, {1, 15, 7}, {4, 3, 1400}, {4, 15, 700}};
  c.size = 1.5f;
  return c;
}

SSkbSkeleton makeSpiderBossSkeleton(const SDemoCreature& boss) {
  using namespace demobossspider;
  SSkbSkeleton s = makeCreatureSkeleton(boss);
  for (SSkbMotion& m : s.motions) {
    if (m.name == "standdefault") continue;
    // Only the playing speed changes; frames and keys stay as built, so the motion's 24 frames
    // take 3.2 s instead of 0.8 s.
    if (m.state == kWebState) m.rate = kWebRate;
    if (m.state == kThrowState) m.endTransition = {kChargeState, 1, kChargeState, 0, 0, true};
  }
  return s;
}

}  // namespace tools
