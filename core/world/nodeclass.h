// A class filter asked of the actors a set node lists, by the class records the node keeps: a walk
// reads no actor to learn its class. Game thread only, as the set's walks.
#pragma once

#include "core/state/actortype.h"
#include "core/world/portalset.h"

class CNodeClassTest {
 public:
  explicit CNodeClassTest(const SClassFilter& filter) : filter_(filter) {}
  // The entry's record answers for its actor, and the answer is kept for a run of one class (a
  // crowd is mostly one); a bare base has no record and is asked itself. An empty filter matches
  // nothing.
  bool matches(const SNodeActor& listed) {
    if (!filter_.expression) return false;
    if (!listed.type) return filter_.matches(listed.actor);
    if (listed.type != lastType_) {
      lastType_ = listed.type;
      lastMatch_ = filter_.matches(listed.type);
    }
    return lastMatch_;
  }

 private:
  const SClassFilter& filter_;
  const SActorType* lastType_ = nullptr;
  bool lastMatch_ = false;
};
