#include "tools/lib/demobeastboss.h"

namespace tools {

SDemoCreature demoBeastBoss() {
  SDemoCreature c;
  c.name = "BOSS_BEAST_MUTANT";
  c.boneNames = {"Head_3", "Tail_2", "R_Arm_Hind_Hand", "L_Arm_Hind_Hand", "Hip_Fore", "Tail_1"};
  c.stateCount = 13;
  c.dyingStates = {11};
  // Four segments of six frames: a strike's window (phases 1 to 2) is frames 6 to 12. The two
  // volley motions play at half rate, so that their first segment (0.4 s, where the charge glow
  // may start) outlasts the charge delays of 0.2 and 0.3 s; the volley leaves at phase 1.5, 0.6 s
  // in, with the glow already showing.
  c.signals = {{1, 9, 900}, {10, 9, 900}, {8, 12, 500}};
  c.rateOverrides = {{1, 15.0f}, {10, 15.0f}};
  c.size = 2.0f;
  return c;
}

}  // namespace tools
