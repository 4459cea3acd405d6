// Actor references read from a mission or a save name any actor. A class that uses a reference as
// a particular class exchanges it through the typed exchangeActorPointer below, which checks the
// class where the name is resolved: a reference to an actor of another class becomes none with a
// warning, so that nothing is ever used as something it is not.
#pragma once

#include <type_traits>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/state/propexchange.h"

// The actor when it is of the class (or a subclass of it); otherwise none, and a warning names the
// owner, the key and the class wanted. Null stays null without a word.
COrvexActor* checkActorClass(COrvexActor* actor, const SActorType& type, const char* owner, const char* key);

// An actor reference the owner uses as a T, whose class record is type. On load a name of an actor
// of another class gives null; saving writes the reference as it stands.
template <class T>
void exchangeActorPointer(T** value, const SActorType& type, const char* description) {
  static_assert(std::is_base_of_v<COrvexActor, T>, "an actor reference names an actor");
  COrvexActor* actor = *value;
  exchangeActorPointer(&actor, description);
  if (!isExchangeLoading()) return;
  const char* owner = gExchange.actor ? gExchange.actor->name : nullptr;
  *value = static_cast<T*>(checkActorClass(actor, type, owner, description));
}
