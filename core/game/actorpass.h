// The set's list of active actors and the per-frame actor pass over it: the mission fills the list,
// the pass wakes, sorts and processes the actors. A minimal form until the set facade holds both:
// it has no room distances yet, so every linked actor counts as near.
#pragma once

#include <cstdint>

class COrvexActor;

constexpr int kMaxSetActors = 2000;

struct SSetActorList {
  int32_t count;
  COrvexActor* actors[kMaxSetActors];
};
extern SSetActorList gSetActors;

void clearSetActors();
// A 2001st actor is fatal with the caller's text.
void appendSetActor(COrvexActor* actor, const char* overflowText);
// Keeps the order of the others.
void removeSetActor(COrvexActor* actor);

// Wakes the linked, non-dormant actors, sorts them by processOrder and, when the time step is
// positive, processes them with gCurrentActor set, stamping each and moving what they own.
void runSetActorPass(float timeStep);
