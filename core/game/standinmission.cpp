#include "core/game/standinmission.h"

#include "core/game/actorpass.h"
#include "core/game/mission.h"
#include "engine/base/fatal.h"

void loadStandInMission() {
  gMission.load(kStandInMission, false);
  gMission.setup();
  debugPrintf("runStandInLevel: mission '%s' in set '%s', %d actors\n", gMission.rootName, gMission.setName,
              gMission.countActors());
}

void stepStandInMission(float timeStep) {
  runSetActorPass(timeStep);
  gMission.buildActiveSetActorList();
}
