/*
 * Filters an actor reference by its class hash, so the typed exchange casts only a matching actor
 * or null.
 */
#include "core/state/pointercheck.h"

#include "engine/base/fatal.h"

COrvexActor* checkActorClass(COrvexActor* actor, const SActorType& type, const char* owner, const char* key) {
  if (!actor || castActor(actor, type.hash)) return actor;
  debugPrintf("**WARNING** '%s': %s '%s' is not a %s; ignored.\n", owner ? owner : "(unknown)",
              key ? key : "(unknown)", actor->name, type.name);
  return nullptr;
}
