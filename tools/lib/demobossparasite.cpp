/*
 * Describes the parasite boss as data, then builds its skeleton with the shared creature builder
 * and redirects two motion endings. The redirection comes last because the builder fills in every
 * ending itself.
 */
#include "tools/lib/demobossparasite.h"

namespace tools {

namespace demobossparasite {
constexpr int32_t kLightning = 1, kLightningHold = 2, kLightningEnd = 3, kLightningEndHold = 4;
}  // namespace demobossparasite

SDemoCreature demoParasiteBoss() {
  using namespace demobossparasite;
  SDemoCreature c;
  c.name = "BOSS_PARASITE";
  c.boneNames = {"Head_6",          "R_Head_Mouth",          "L_Head_Jaw", "R_Leg_Fore_Foot",
                 "L_Leg_Fore_Foot", "R_Leg_Hind_Foot_Toe1_Lower", "L_Leg_Hind_Foot_Toe1_Lower"};
  c.stateCount = 15;
  c.dyingStates = {7, 10, 13};
  c.loopingStates = {kLightningHold};
  // Each entry is state, frame, signal: state 1 sends 1400 at its frame 3.
  c.signals = {{kLightning, 3, 1400}, {kLightningHold, 6, 700}, {6, 6, 1400}, {kLightningEnd, 3, 1}, {kLightningEnd, 15, 7}};
  c.size = 1.5f;
  return c;
}

SSkbSkeleton makeParasiteBossSkeleton(const SDemoCreature& boss) {
  using namespace demobossparasite;
  SSkbSkeleton s = makeCreatureSkeleton(boss);
  for (SSkbMotion& m : s.motions) {
    if (m.name == "standdefault") continue;
    // The first and third values are the target's state and motion index. They are equal because
    // the builder adds one motion per state in order, starting from 0.
    if (m.state == kLightning) m.endTransition = {kLightningHold, 1, kLightningHold, 0, 0, true};
    if (m.state == kLightningEnd) m.endTransition = {kLightningEndHold, 1, kLightningEndHold, 0, 0, true};
  }
  return s;
}

}  // namespace tools
