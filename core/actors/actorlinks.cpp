/*
 * Fills the table of core services with functions that act on the loaded set, so code calling
 * through gCoreServices reaches the set, sound and collision code without naming it. The small
 * wrappers turn member calls on the two global set objects into plain functions whose addresses
 * can be stored.
 */
#include "core/actors/actorlinks.h"

#include "core/actors/actorsound.h"
#include "core/actors/door.h"
#include "core/actors/trigger.h"
#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/services.h"
#include "core/physics/collisioninfo.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"

namespace {

int countTrackedCharacters() { return gOrvexSet.trackedCount; }
void trackCharacter(COrvexActor* character) { gOrvexSet.trackCharacter(character); }

void linkInSet(COrvexActor* actor) { gPortalSet.linkActor(actor); }
void forgetNodeActor(int node, COrvexActor* actor) { gPortalSet.forgetNodeActor(node, actor); }
void removeFromSet(COrvexActor* actor) { gOrvexSet.removeSetActor(actor); }
bool isVisibleInSet(COrvexActor* actor) { return gPortalSet.isActorVisible(actor); }

// The base hit test answers only queries of class 7, against the actor's box.
bool hitTestBounds(COrvexActor* actor, CCollisionInfo* query) {
  // The class is tested first, so collideBounds does not run for other queries and they get false.
  return query->queryClass == 7 && collideBounds(actor, query);
}

}  // namespace

// Run this before anything calls through these entries; a second run just stores the same pointers
// again.
void linkActorServices() {
  gCoreServices.findCharacters = findSetCharacters;
  gCoreServices.findTriggerHeroes = findMissionHero;
  gCoreServices.countActiveCharacters = countTrackedCharacters;
  gCoreServices.addActiveCharacter = trackCharacter;
  gCoreServices.playActorSound = playActorSound;
  gCoreServices.stopActorSounds = stopActorSounds;
  gCoreServices.playFootstep = playActorFootstep;
  gCoreServices.linkActorInSet = linkInSet;
  gCoreServices.forgetNodeActor = forgetNodeActor;
  gCoreServices.removeSetActor = removeFromSet;
  gCoreServices.isActorVisible = isVisibleInSet;
  gCoreServices.hitTestBounds = hitTestBounds;
}
