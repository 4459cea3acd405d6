#include "tools/lib/democrabqueen.h"

namespace tools {

// Her states: strikes 1 to 5, the stagger 6 (played on until she recovers through 9), the rest
// 11, dying 13 into the dead pose 14, the spit 15.
SDemoCreature demoCrabQueen() {
  SDemoCreature c;
  c.name = "boss_queen";
  c.boneNames = {"R_Arm_Fore_Hand",
                 "L_Arm_Fore_Hand",
                 "R_Arm_Mid_Hand",
                 "L_Arm_Mid_Hand",
                 "R_Arm_Hind_Hand_Finger1_Lower",
                 "L_Arm_Hind_Hand_Finger1_Lower",
                 "Head_2",
                 "Spine_Hind",
                 "R_Arm_Mid_Forearm",
                 "L_Arm_Mid_Forearm",
                 "R_Arm_Hind_Hand",
                 "L_Arm_Hind_Hand",
                 "R_Arm_Fore_Lower",
                 "L_Arm_Fore_Lower"};
  c.stateCount = 16;
  c.dyingStates = {13};
  c.loopingStates = {6, 11};
  c.signals = {{1, 14, 104}, {2, 14, 104}, {3, 14, 105}, {4, 14, 105}, {5, 14, 106}, {13, 40, 999}};
  // Dying lasts 2 s, past the second cry at 1.5 s.
  c.segmentOverrides = {{13, 10}};
  c.size = 4.5f;
  return c;
}

}  // namespace tools
