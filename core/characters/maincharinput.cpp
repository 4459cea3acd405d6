// The input side of the hero: who drives it this frame, the door probe ahead of a run and the
// search for a switch to use.
#include "core/actors/switch.h"
#include "core/characters/mainchar.h"
#include "core/physics/collisioninfo.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"

namespace heroinput {
constexpr float kSwitchReach = 8.0f;
constexpr int kMaxSwitches = 10;
constexpr int32_t kDoorQueryClass = 4;
}  // namespace heroinput

bool CMainCharacter::doorBlocksRun(float forward) {
  using namespace heroinput;
  CCollisionInfo q;
  const CVector from = position.add(CVector(0, 3.0f, 0));
  const float sign = forward < 0 ? -1.0f : 1.0f;
  CVector ahead;
  matrix.transform(ahead, CVector(0, 4.0f, sign * 3.0f * facingSign));
  q.queryClass = kDoorQueryClass;
  q.stopAtFirstHit = 1;
  // Doors only: walls and floors ahead are the movement's business, not a reason to stand.
  q.actorsOnly = 1;
  q.ignoreClass("!CDoor");
  q.setMovingSphere(from, 0.5f, position.add(ahead).subtract(from));
  return gOrvexSet.collide(&q);
}

void CMainCharacter::findNearSwitch() {
  using namespace heroinput;
  nearSwitch = nullptr;
  COrvexActor* found[kMaxSwitches] = {};
  const int count = gOrvexSet.findActorsInSphere(position, kSwitchReach, found, kMaxSwitches, "CSwitch");
  // The nearest of the switches in reach: two panels side by side must not swap by list order.
  float nearest = 0;
  for (int i = 0; i < count; i++) {
    COrvexActor* s = castActor(found[i], gSwitchType.hash);
    if (!s) continue;
    const float d = s->position.distanceSquared(position);
    if (!nearSwitch || d < nearest) nearSwitch = s, nearest = d;
  }
}

void CMainCharacter::applyInputSource(int source, int m, float dt) {
  if (source == 1) {
    aiDriven = false;
    applyMovementRequests(m, dt);
  } else if (source == 2) {
    if (scriptWalkState == kWalkDone || scriptWalkState == kWalkEnded) {
      scriptWalkDest = nullptr;
      clearCharacterControls(&controls);
    } else if (scriptWalkState == kWalkWalking) {
      if (aiDriven && goal == kGoalPatrol) controls.forward = 0.25f;
    } else if (scriptWalkState == kWalkFailed) {
      debugPrintf("%s confused while walking to scriptDest!\n", name);
    }
    applyMovementRequests(m, dt);
    stopRunAtWalkDestination();
  }
}

void CMainCharacter::stopRunAtWalkDestination() {
  // The hero's run covers 24 units a second whatever the walk asks, and on the plane a
  // destination straight behind gives the steering no side to turn to: a long frame that carried
  // him past the walk's destination would leave him facing away from it for good, and the walk
  // (and a script waiting on it) would never end. So a walk's run stops at its destination.
  if (!scriptWalkDest || (scriptWalkState != kWalkWalking && scriptWalkState != kWalkRunning)) return;
  const float ahead = (scriptWalkDest->position.x - position.x) * facingSign;
  if (ahead >= 0 && walkStep.z > ahead) walkStep.z = ahead;
}
