/*
 * Points five entries of gCoreServices at the actor layer's functions by plain assignment; calls
 * made through them, such as CTrigger::testWho's hero search, reach these functions only after it
 * has run.
 */
#include "core/actors/standins.h"

#include "core/actors/chain.h"
#include "core/actors/door.h"
#include "core/actors/spawn.h"
#include "core/actors/trigger.h"
#include "core/state/mission.h"
#include "core/state/services.h"

void linkCharacterStandIns() {
  gCoreServices.findCharacters = findSetCharacters;
  gCoreServices.findTriggerHeroes = findMissionHero;
  gCoreServices.countActiveCharacters = countStandInActiveCharacters;
  gCoreServices.addActiveCharacter = addStandInActiveCharacter;
  gCoreServices.pickRespawnActor = pickMissionRespawnActor;
}
