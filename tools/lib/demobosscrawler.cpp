#include "tools/lib/demobosscrawler.h"

namespace tools {

SDemoCreature demoCrawlerBoss() {
  SDemoCreature c;
  c.name = "BOSS_CRAWLER";
  c.boneNames = {"R_Arm_Fore_Hand_Finger1_Upper", "L_Arm_Fore_Hand_Finger1_Upper", "R_Leg_Hind_Foot", "L_Leg_Hind_Foot",
                 "Hip_Hind", "R_Arm_Fore_Forearm", "R_Arm_Fore_Lower"};
  c.stateCount = 12;
  c.dyingStates = {10};
  // Turning and the charge play on until something else is asked for.
  c.loopingStates = {1, 4};
  c.signals = {{1, 3, 1},    {1, 15, 7},    {3, 4, 11},   {3, 6, 900}, {3, 8, 77},
               {3, 12, 950}, {3, 18, 1200}, {9, 2, 700}};
  // The throw's end is short: while it plays the chunk leaves the hand anew every frame.
  c.segmentOverrides = {{9, 1}};
  c.size = 1.5f;
  return c;
}

SSkbSkeleton makeCrawlerBossSkeleton(const SDemoCreature& boss) {
  SSkbSkeleton s = makeCreatureSkeleton(boss);
  for (SSkbMotion& m : s.motions) {
    if (m.name == "standdefault") continue;
    if (m.state == 2) m.endTransition = {4, 1, 4, 0, 0, true};
    // After the throw a pause in which the AI does not run, so that the chunk flies clear before
    // the next throw takes it back into the hand.
    if (m.state == 9) m.endTransition = {6, 1, 6, 0, 0, true};
  }
  return s;
}

}  // namespace tools
