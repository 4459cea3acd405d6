#include "tools/lib/demobossdog.h"

namespace tools {

SDemoCreature demoDogBoss() {
  SDemoCreature c;
  c.name = "BOSS_DOG";
  c.boneNames = {"R_Arm_Fore_Hand", "L_Arm_Fore_Hand", "L_Leg_Fore_Foot",    "R_Leg_Fore_Foot",
                 "Tail_6",          "Head_2",          "R_Arm_Fore_Forearm", "L_Arm_Fore_Forearm"};
  c.stateCount = 18;
  c.dyingStates = {12, 14, 16};
  // The charge and the back-off run until the boss arrives.
  c.loopingStates = {1, 2};
  c.signals = {{1, 3, 1},  {1, 9, 7},  {1, 15, 11}, {1, 21, 77}, {2, 3, 1}, {2, 15, 7},
               {4, 12, 23}, {5, 12, 69}, {9, 3, 100}};
  c.size = 2.0f;
  return c;
}

}  // namespace tools
