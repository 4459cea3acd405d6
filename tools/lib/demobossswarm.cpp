#include "tools/lib/demobossswarm.h"

namespace tools {

SDemoCreature demoSwarmBoss() {
  SDemoCreature c;
  c.name = "BOSS_SWARM";
  c.boneNames = {"L_Arm_Hind_Hand_Toe3_Lower", "R_Arm_Hind_Hand_Toe3_Lower", "L_Arm_Fore_Hand",  "L_Arm_Fore_Hand01",
                 "R_Arm_Fore_Hand",            "R_Arm_Fore_Hand01",          "R_Arm_Fore_Lower", "R_Arm_Fore_Lower01",
                 "L_Arm_Fore_Lower",           "L_Arm_Fore_Lower01",         "Thorax_Fore",      "Spine_Fore",
                 "Tail_3"};
  c.stateCount = 12;
  c.dyingStates = {10};
  // 3 all four arms, 5 the tail, 6 the volley, 7 the right arms, 8 the left arms.
  c.signals = {{3, 6, 1}, {3, 18, 7}, {5, 6, 69}, {6, 6, 80}, {6, 12, 23}, {7, 12, 7}, {8, 12, 1}, {10, 18, 500}};
  c.size = 2.0f;
  return c;
}

}  // namespace tools
