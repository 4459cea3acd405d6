/*
 * Describes the piranha boss as data and builds its skeleton from that. The shared builder gives
 * each motion its ending, and the fire attack's is then replaced so that it runs on into the held
 * fire instead of returning to standing.
 */
#include "tools/lib/demobosspiranha.h"

namespace tools {

namespace demobosspiranha {
constexpr int32_t kLeap = 3, kFire = 4, kFireHeld = 5, kFireEnd = 6, kDying = 7;
constexpr int32_t kThrow = 700, kOpen = 900, kClose = 950;
}  // namespace demobosspiranha

SDemoCreature demoPiranhaBoss() {
  using namespace demobosspiranha;
  SDemoCreature c;
  c.name = "BOSS_PIRANHA";
  c.boneNames = {"L_Arm_Mid_Hand",
                 "L_Leg_Fore_Foot_Toe1_Upper",
                 "Spine_Mid",
                 "L_Leg_Fore_Lower",
                 "L_Leg_Fore_Foot",
                 "L_Leg_Fore_Foot_Toe2_Upper",
                 "R_Leg_Hind_Lower",
                 "R_Leg_Hind_Foot",
                 "R_Leg_Hind_Foot_Toe1_Upper",
                 "R_Leg_Hind_Foot_Toe1_Lower",
                 "L_Leg_Hind_Lower",
                 "L_Leg_Hind_Foot",
                 "L_Leg_Hind_Foot_Toe1_Upper",
                 "L_Leg_Hind_Foot_Toe1_Lower"};
  c.stateCount = 9;
  c.dyingStates = {kDying};
  // A looping state ends in itself, so the held fire repeats until another state is asked for.
  c.loopingStates = {1, kFireHeld};
  // Every motion is 24 frames at 30 a second: the ball leaves 0.4 s in, after the worm's 0.2 s.
  c.signals = {{kLeap, 3, kOpen}, {kLeap, 12, kThrow}, {kLeap, 21, kClose},
               {kFire, 12, kThrow}, {kFireEnd, 2, kOpen}, {kFireEnd, 20, kClose}};
  c.size = 2.0f;
  return c;
}

SSkbSkeleton makePiranhaBossSkeleton(const SDemoCreature& boss) {
  using namespace demobosspiranha;
  SSkbSkeleton s = makeCreatureSkeleton(boss);
  // This runs after the builder has linked the motions, so the ending must carry its own motion
  // index; state 5 is also motion 5, as motions are added in state order. The description passed
  // in must therefore have at least six states.
  for (SSkbMotion& m : s.motions)
    if (m.name != "standdefault" && m.state == kFire) m.endTransition = {kFireHeld, 1, kFireHeld, 0, 0, true};
  return s;
}

}  // namespace tools
