/*
 * Threads the references through their own prev_ and next_ fields: set links one at the front when
 * it gains an actor and unlinks it when it lets go.
 */
#include "core/state/actorref.h"

namespace actorref {
CActorRef* gHolding = nullptr;  // the references that hold an actor
}

void CActorRef::set(COrvexActor* actor) {
  if (actor == actor_) return;
  if (actor_) {
    (prev_ ? prev_->next_ : actorref::gHolding) = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
  }
  actor_ = actor;
  if (actor_) {
    next_ = actorref::gHolding;
    if (next_) next_->prev_ = this;
    actorref::gHolding = this;
  }
}

void forgetActorReferences(const COrvexActor* actor) {
  if (!actor) return;
  for (CActorRef* r = actorref::gHolding; r;) {
    // Read before set, which clears next_.
    CActorRef* next = r->next_;
    if (r->actor_ == actor) r->set(nullptr);
    r = next;
  }
}
