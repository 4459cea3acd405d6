// Actor pointers read from a mission name any actor; a class that uses one as a particular class
// checks it at setup, so a wrongly wired property is dropped with a warning instead of being used
// as something it is not.
#pragma once

#include <cstdint>

#include "core/actors/actortype.h"
#include "core/actors/orvexactor.h"
#include "engine/base/fatal.h"

// The pointer when it names an actor of the class (hash of className) or a subclass; otherwise
// it becomes none and a warning names the owner, the key and the class wanted.
template <class T>
void checkActorPointer(T** pointer, uint32_t classHash, const char* className, const char* owner, const char* key) {
  if (*pointer && !castActor(*pointer, classHash)) {
    debugPrintf("**WARNING** '%s': %s '%s' is not a %s; ignored.\n", owner, key, (*pointer)->name, className);
    *pointer = nullptr;
  }
}
