#include "core/actors/actorlinks.h"

#include "core/actors/door.h"
#include "core/actors/trigger.h"
#include "core/state/services.h"
#include "core/world/orvexset.h"

namespace {

int countTrackedCharacters() { return gOrvexSet.trackedCount; }
void trackCharacter(COrvexActor* character) { gOrvexSet.trackCharacter(character); }

}  // namespace

void linkActorServices() {
  gCoreServices.findCharacters = findSetCharacters;
  gCoreServices.findTriggerHeroes = findMissionHero;
  gCoreServices.countActiveCharacters = countTrackedCharacters;
  gCoreServices.addActiveCharacter = trackCharacter;
}
