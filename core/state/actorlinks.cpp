// The intrusive relations of an actor: owned actors, attached actors and the mission's list.
#include "core/state/orvexactor.h"
#include "engine/base/fatal.h"

// --- Owned actors -------------------------------------------------------------------------------

void COrvexActor::clearOwner() {
  if (!owner) return;
  // Walks the addresses of the links rather than the actors, so the first entry and a later one
  // are removed by the same write.
  for (COrvexActor** link = &owner->firstOwned; *link; link = &(*link)->nextOwned) {
    if (*link == this) {
      *link = nextOwned;
      break;
    }
  }
  owner = nullptr;
  nextOwned = nullptr;
}

// The newest owned actor goes to the front of the list. Setting the same owner again keeps its
// place, and null only releases it.
void COrvexActor::setOwner(COrvexActor* newOwner) {
  if (newOwner == owner) return;
  clearOwner();
  if (!newOwner) return;
  owner = newOwner;
  nextOwned = newOwner->firstOwned;
  newOwner->firstOwned = this;
}

void COrvexActor::getWorldXform(CXform& out) const { CXform::fromEuler(out, position, orientation); }

// Call it after the owner has moved: the old place comes in as arguments, the new one is read from
// the fields. An owner that goes from x = 0 to x = 5 without turning sends an owned actor at x = 2
// to x = 7.
void COrvexActor::moveOwnedActors(const CVector& oldPosition, const CEulerAngles& oldOrientation) {
  if (!firstOwned) return;
  CXform oldInverse, newWorld;
  CXform::viewFromEuler(oldInverse, oldPosition, oldOrientation);
  getWorldXform(newWorld);
  // Owned world = NewWorld x OldInverse x current world.
  CXform delta = CXform::multiply(oldInverse, newWorld);
  for (COrvexActor* a = firstOwned; a;) {
    COrvexActor* next = a->nextOwned;  // the receiver may leave the list
    CXform current, moved;
    a->getWorldXform(current);
    CXform::concat(moved, current, delta);
    SOwnerMessage message{};
    message.kind = 1;
    message.oldOwnerPosition = oldPosition;
    message.oldOwnerOrientation = oldOrientation;
    CXform::getTranslation(moved, message.newPosition);
    CXform::toEuler(moved, message.newOrientation);
    // Nothing is moved here; the owned actor receives its new place and acts on it in its own
    // handler.
    a->onOwnerMessage(&message);
    a = next;
  }
}

// --- Attached actors ----------------------------------------------------------------------------

void COrvexActor::attachActor(COrvexActor* parent, COrvexActor* child) {
  if (!child) return;
  // Detaching comes first, so a null parent simply leaves the child unattached. The walk up from
  // the parent then refuses a loop: with B attached to A, attaching A to B visits B, then A, and
  // stops.
  detachActor(child);
  for (COrvexActor* a = parent; a; a = a->attachedTo)
    if (a == child) FATAL("COrvexActor::attachActor - circular involving '%s' and '%s'", parent->name, child->name);
  if (!parent) return;
  child->attachedTo = parent;
  child->nextAttached = parent->firstAttached;
  parent->firstAttached = child;
  CXform parentInverse, childWorld;
  CXform::viewFromEuler(parentInverse, parent->position, parent->orientation);
  child->getWorldXform(childWorld);
  // Stores the child's place in the parent's space as it is now; updateAttached multiplies it by
  // the parent's current transform, so the offset holds until the next attach.
  CXform::concat(child->attachXform, childWorld, parentInverse);
}

// The child must not be null; one without a parent is left as it is.
void COrvexActor::detachActor(COrvexActor* child) {
  COrvexActor* parent = child->attachedTo;
  if (!parent) return;
  COrvexActor* next = child->nextAttached;
  child->attachedTo = nullptr;
  child->nextAttached = nullptr;
  if (parent->firstAttached == child) {
    parent->firstAttached = next;
    return;
  }
  for (COrvexActor* a = parent->firstAttached; a; a = a->nextAttached) {
    if (a->nextAttached == child) {
      a->nextAttached = next;
      return;
    }
  }
  // Reached only when the child names a parent whose list does not contain it.
  FATAL("Attach list corruption detected detaching '%s'", child->name);
}

void COrvexActor::updateAttached() {
  if (!firstAttached) return;
  CXform world;
  getWorldXform(world);
  // Places the direct children only, from this actor's current position and orientation.
  for (COrvexActor* child = firstAttached; child; child = child->nextAttached) {
    CXform childWorld;
    CXform::concat(childWorld, child->attachXform, world);
    CVector p;
    CEulerAngles o;
    CXform::getTranslation(childWorld, p);
    CXform::toEuler(childWorld, o);
    child->setLocationIfChanged(&p, &o);
  }
}

// --- The mission's list -------------------------------------------------------------------------

void COrvexActor::appendToList(COrvexActor** head) {
  // Leaving the old list first keeps the actor in one list at a time; if it was already in this
  // one, it moves to the end.
  unlinkFromList();
  COrvexActor** link = head;
  while (*link) link = &(*link)->missionNext;
  *link = this;
  // Holds the address of the pointer that leads here, either the head or the previous actor's
  // missionNext. Unlinking therefore needs no head, but the head variable must not move in memory
  // while actors are linked.
  missionPrevLink = link;
  missionNext = nullptr;
}

// Does nothing harmful to an actor in no list, as both links are then null.
void COrvexActor::unlinkFromList() {
  if (missionPrevLink) *missionPrevLink = missionNext;
  if (missionNext) missionNext->missionPrevLink = missionPrevLink;
  missionNext = nullptr;
  missionPrevLink = nullptr;
}
