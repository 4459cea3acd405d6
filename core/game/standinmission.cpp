#include "core/game/standinmission.h"

#include "core/game/script.h"
#include "core/hud/loadbar.h"
#include "core/state/mission.h"
#include "engine/base/fatal.h"

void loadStandInMission() {
  startLoadBar(&gLoadBar, 5, kStandInMission);
  gMission.load(kStandInMission, false);
  gMission.reset();
  finishLoadBar(&gLoadBar);
  debugPrintf("runStandInLevel: mission '%s' in set '%s', %d actors\n", gMission.rootName, gMission.setName,
              gMission.countActors());
}

void stepStandInMission() {
  if (gScript) gScript->update();
  // The actors taken into or out of the world last frame; the set's frame step processes them.
  gMission.buildActiveSetActorList();
}
