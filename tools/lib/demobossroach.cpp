#include "tools/lib/demobossroach.h"

namespace tools {

SDemoCreature demoRoachBoss() {
  SDemoCreature c;
  c.name = "BOSS_ROACH";
  c.boneNames = {"Tail_1", "Head_1", "Hip_Fore", "Thorax_Fore", "R_Leg_Fore_Foot", "L_Leg_Fore_Foot"};
  c.stateCount = 14;
  // 5 leads to 6 and 8 to 9, which hold; 11 leads to 12 and 12 to the dead pose 13.
  c.dyingStates = {5, 8, 11, 12};
  c.loopingStates = {1, 2};
  c.signals = {{1, 3, 1}, {1, 15, 7}, {2, 3, 1}, {2, 15, 7}, {7, 12, 700}, {10, 12, 1400}, {12, 6, 300}};
  c.size = 2.0f;
  return c;
}

}  // namespace tools
