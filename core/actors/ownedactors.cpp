/*
 * Walks the owned list, saving each next link before the message can unlink the actor.
 */
#include "core/actors/ownedactors.h"

#include "core/state/orvexactor.h"

void releaseOwnedActors(COrvexActor* owner) {
  for (COrvexActor* a = owner->firstOwned; a;) {
    COrvexActor* next = a->nextOwned;
    SOwnerMessage message{};
    message.kind = 0;
    a->onOwnerMessage(&message);
    a = next;
  }
}
