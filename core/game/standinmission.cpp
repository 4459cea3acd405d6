#include "core/game/standinmission.h"

#include "core/game/script.h"
#include "core/state/mission.h"
#include "engine/base/fatal.h"

void loadStandInMission() {
  gMission.load(kStandInMission, false);
  gMission.reset();
  debugPrintf("runStandInLevel: mission '%s' in set '%s', %d actors\n", gMission.rootName, gMission.setName,
              gMission.countActors());
}

void stepStandInMission() {
  if (gScript) gScript->update();
  // The actors taken into or out of the world last frame; the set's frame step processes them.
  gMission.buildActiveSetActorList();
}
