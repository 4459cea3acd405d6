/*
 * Logs changes in one platform, one lift and two lamps by comparing their state each frame with
 * the one remembered from the frame before. The props are looked up by name on every call, so no
 * actor pointer is kept between frames, and a prop that is not found is passed over. The closing
 * report reads the platform and lift afresh.
 */
#include "tests/watch/pathprops.h"

#include "core/actors/elevator.h"
#include "core/actors/litebulb.h"
#include "core/actors/platform.h"
#include "core/game/mission.h"
#include "engine/base/fatal.h"

namespace {

constexpr const char* kPlatform = "plat01";
constexpr const char* kLift = "lift01";
constexpr const char* kLamps[] = {"lamp01", "lamp02"};

// Here and for the lamps, -1 means that no state has been seen yet.
int32_t gLastPlatformState = -1;
int32_t gLastLiftMoving = 0;
int32_t gLastLampStates[2] = {-1, -1};

// Callers must check for null: the mission may lack the name.
template <class T>
T* findProp(const char* name, const SActorType& type) {
  return static_cast<T*>(castActor(gMission.findActor(name), type.hash));
}

}  // namespace

void stepPathProps(int frame) {
  if (auto* lift = findProp<CElevator>(kLift, gElevatorType)) {
    // Each trip as it starts and ends: the hero's request or a call switch sends it.
    if (!gLastLiftMoving && lift->moving)
      debugPrintf("PATHPROPS: %s leaves floor %d for floor %d at frame %d\n", kLift, lift->currentFloor,
                  lift->targetFloor, frame);
    if (gLastLiftMoving && !lift->moving) debugPrintf("PATHPROPS: %s arrived at floor %d\n", kLift, lift->currentFloor);
    gLastLiftMoving = lift->moving;
  }
  if (auto* platform = findProp<CPlatform>(kPlatform, gPlatformType)) {
    if (platform->state != gLastPlatformState) {
      // Reaching the end is logged even on the first sighting, but being at the start only after
      // an earlier state was seen, so a platform that begins there is not reported as back.
      if (platform->state == CPlatform::kAtEnd) debugPrintf("PATHPROPS: %s reached its end\n", kPlatform);
      if (platform->state == CPlatform::kAtStart && gLastPlatformState >= 0)
        debugPrintf("PATHPROPS: %s back at its start\n", kPlatform);
    }
    gLastPlatformState = platform->state;
  }
  for (int i = 0; i < 2; i++) {
    auto* lamp = findProp<CLiteBulb>(kLamps[i], gLiteBulbType);
    if (!lamp) continue;
    // Only a change between zero and nonzero counts: going from 1 to 2 logs nothing, from 2 to 0
    // logs "off".
    if (gLastLampStates[i] >= 0 && (lamp->lightState != 0) != (gLastLampStates[i] != 0))
      debugPrintf("PATHPROPS: %s switched %s\n", kLamps[i], lamp->lightState ? "on" : "off");
    gLastLampStates[i] = lamp->lightState;
  }
}

void reportPathProps() {
  auto* platform = findProp<CPlatform>(kPlatform, gPlatformType);
  auto* lift = findProp<CElevator>(kLift, gElevatorType);
  if (!platform && !lift) return;
  // When just one of the two exists, the other is printed with -1 as its state or floor.
  debugPrintf("PATHPROPS: %s state %d at %.2f; %s at floor %d%s\n", kPlatform, platform ? platform->state : -1,
              platform ? double(platform->param) : 0.0, kLift, lift ? lift->currentFloor : -1,
              lift && lift->moving ? " (moving)" : "");
}
