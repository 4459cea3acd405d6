// Scripted walks: the script sends a character to an actor, turns it to face one or has it open a
// door on the way. Each frame followActor says who drives the character (its AI, a player, a pad
// or a recording, or the walk) and advances the walk.
#include <algorithm>
#include <cmath>

#include "core/actors/door.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/state/services.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "engine/model/motion.h"

namespace walking {

constexpr float kPi = 3.14159265358979f;
constexpr float kNoTimeout = -1.0f;
constexpr float kMinTimeout = 5.0f, kMaxTimeout = 60.0f;
constexpr float kNoRunDistance = 1e30f;
constexpr float kHysteresis = 0.1f;
constexpr float kMinWalkDistance = 0.01f;
constexpr float kStartTurn = 10.0f * kPi / 180.0f;
constexpr float kEndTurn = 2.0f * kPi / 180.0f;
constexpr float kDoorFacing = 0.2f * kPi;
constexpr float kStepReach = 0.1f;

float headingInFrame(const CCharacter* c, const CVector& offset) {
  CVector local;
  c->matrix.transformTransposed(local, offset);
  CEulerAngles a;
  return vectorToEuler(a, local).heading;
}

CDoor* asDoor(COrvexActor* actor) { return static_cast<CDoor*>(castActor(actor, gDoorType.hash)); }

// A failed walk asks the path search afresh every frame: the walker's remembered answer would
// otherwise repeat the failure for as long as the walker and its target stand still, even once
// whatever stood in the way has gone.
void forgetFailedAnswer(CCharacter* c) {
  if (c->scriptWalkState != kWalkFailed) return;
  c->pathSearch.cachedPosition = CVector(-1e30f, 0, 0);
  c->pathSearch.cachedDestination = CVector(-1e30f, 0, 0);
}

}  // namespace walking

void CCharacter::walkTo(COrvexActor* target, float walkDistance, float runDistance) {
  using namespace walking;
  if (target) {
    scriptWalkState = kWalkWalking;
    const float half = std::sqrt(position.distanceSquared(target->position)) * 0.5f;
    setWalkTimeout(isActorOfClassExpr(target, "CCharacter") ? kNoTimeout : std::clamp(half, kMinTimeout, kMaxTimeout));
  } else {
    CMotionList* motions = hasModel() ? model.getMotionList() : nullptr;
    if (scriptWalkState != kWalkDone && scriptWalkDest && motions && motions->findState("STAND", false) >= 0)
      model.setDesiredStateByName("STAND");
    scriptWalkState = kWalkDone;
    setWalkTimeout(kNoTimeout);
  }
  scriptWalkDest = target;
  scriptWalkDist = walkDistance;
  scriptRunDist = runDistance;
}

void CCharacter::turnToFace(COrvexActor* target) {
  scriptWalkState = kWalkWalking;
  scriptWalkDist = -1.0f;
  scriptWalkDest = target;
  scriptRunDist = walking::kNoRunDistance;
  setWalkTimeout(walking::kNoTimeout);
}

bool CCharacter::isWalkDone() { return !(scriptWalkDest && (scriptWalkState != kWalkDone || scriptDoorToOpen)); }

void CCharacter::openPendingDoor() {
  if (!scriptDoorToOpen) return;
  if (CDoor* door = walking::asDoor(scriptDoorToOpen)) door->activate();
  scriptDoorToOpen = nullptr;
}

int CCharacter::followActor(float dt) {
  using namespace walking;
  if (gCoreServices.driveRecordedControls(this, &controls, dt)) return 1;
  if (!scriptWalkDest && !scriptDoorToOpen) {
    if (playerIndex < 0) return 0;
    if (!(gHeroes.heroes[0] == this && playerIndex == 0)) gCoreServices.readGamepad(&controls, playerIndex);
    return 1;
  }

  if (scriptDoorToOpen) {
    CDoor* door = asDoor(scriptDoorToOpen);
    if (!door) {
      scriptDoorToOpen = nullptr;
      return 2;
    }
    // The frame's turn budget: steering spends it, the door's facing takes its place.
    const float budget = turnBudget;
    door->getOpenStandPos(&pathSearch.destination, doorStandOffset, position);
    forgetFailedAnswer(this);
    if (steerToDestination(false, kStepReach) == -1) {
      scriptWalkState = kWalkFailed;
      return 2;
    }
    const float heading = headingInFrame(this, door->position.subtract(position));
    if (std::fabs(heading) < kDoorFacing) {
      scriptWalkState = kWalkDone;
      openPendingDoor();
    } else {
      scriptWalkState = kWalkWalking;
    }
    pendingYaw = clampAngle(heading, budget);
    return 2;
  }

  CVector offset = scriptWalkDest->position.subtract(position);
  offset.y = 0;
  if (scriptWalkDist < 0) {
    const float heading = headingInFrame(this, offset);
    if (scriptWalkState == kWalkDone)
      scriptWalkState = std::fabs(heading) > kStartTurn ? kWalkWalking : kWalkDone;
    else
      scriptWalkState = std::fabs(heading) < kEndTurn ? kWalkDone : kWalkWalking;
    pendingYaw = scriptWalkState == kWalkWalking ? clampAngle(heading, turnBudget) : 0.0f;
    velocity = CVector(0, 0, 0);
    return 2;
  }

  const float d = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  float walk = scriptWalkDist;
  float run = scriptRunDist < 0 ? kNoRunDistance : scriptRunDist;
  const float margin = walk * kHysteresis;
  switch (scriptWalkState) {
    case kWalkDone:
      walk += margin;
      break;
    case kWalkWalking:
      walk -= margin;
      run += margin;
      break;
    case kWalkRunning:
      run -= margin;
      break;
    default:
      break;
  }
  if (walk < kMinWalkDistance) walk = kMinWalkDistance;
  if (d < walk) {
    scriptWalkState = kWalkDone;
    return 2;
  }
  pathSearch.destination = scriptWalkDest->position;
  forgetFailedAnswer(this);
  if (steerToDestination(false, kStepReach) == -1) {
    debugPrintf("%s confused after pathmap call while following %s\n", name, scriptWalkDest->name);
    scriptWalkState = kWalkFailed;
  } else {
    scriptWalkState = d > run ? kWalkRunning : kWalkWalking;
  }
  return 2;
}
