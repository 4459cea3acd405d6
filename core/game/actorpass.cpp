/*
 * Keeps the set's actors in one fixed array and runs them in stages: collect and wake the eligible
 * ones, order them, then process each and carry along what it owns. The pass works from its own
 * snapshot, gProcessList, so an actor appended during processing waits for the next pass. Removal
 * edits both lists.
 */
#include "core/game/actorpass.h"

#include <algorithm>

#include "core/actors/orvexactor.h"
#include "engine/base/fatal.h"
#include "engine/base/stub.h"

SSetActorList gSetActors = {};

namespace {

COrvexActor* gProcessList[kMaxSetActors];
int gProcessCount = 0;

}  // namespace

void clearSetActors() { gSetActors.count = 0; }

void appendSetActor(COrvexActor* actor, const char* overflowText) {
  if (gSetActors.count >= kMaxSetActors) FATAL("%s", overflowText);
  gSetActors.actors[gSetActors.count++] = actor;
}

void removeSetActor(COrvexActor* actor) {
  int kept = 0;
  for (int i = 0; i < gSetActors.count; i++)
    if (gSetActors.actors[i] != actor) gSetActors.actors[kept++] = gSetActors.actors[i];
  gSetActors.count = kept;
  // An actor deleted while the pass runs is skipped, not called.
  for (int i = 0; i < gProcessCount; i++)
    if (gProcessList[i] == actor) gProcessList[i] = nullptr;
}

void runSetActorPass(float timeStep) {
  traceStub("runSetActorPass");
  int count = 0;
  for (int i = 0; i < gSetActors.count; i++) {
    COrvexActor* a = gSetActors.actors[i];
    if (a->dormant || a->roomCount == 0 || a->createStatus != CREATE_ACTIVE) continue;
    if (!a->wasPassedRecently()) a->onWake();
    gProcessList[count++] = a;
  }
  // Stable, so actors with equal processOrder run in list order, which removeSetActor preserves.
  std::stable_sort(gProcessList, gProcessList + count,
                   [](const COrvexActor* a, const COrvexActor* b) { return a->processOrder < b->processOrder; });
  if (timeStep <= 0) return;
  // From here until the count returns to 0, removeSetActor also searches the snapshot and blanks
  // the slot of a removed actor.
  gProcessCount = count;
  for (int i = 0; i < count; i++) {
    COrvexActor* a = gProcessList[i];
    if (!a) continue;
    CVector oldPosition = a->position;
    CEulerAngles oldOrientation = a->orientation;
    gCurrentActor = a;
    a->process(timeStep);
    a->stampPassFrame();
    gCurrentActor = nullptr;
    bool turned = a->orientation.pitch != oldOrientation.pitch || a->orientation.heading != oldOrientation.heading ||
                  a->orientation.bank != oldOrientation.bank;
    bool moved = a->position.x != oldPosition.x || a->position.y != oldPosition.y || a->position.z != oldPosition.z;
    // A turn takes the matrix path even when the actor moved as well; a pure move settles for the
    // bounds centre.
    if (turned)
      a->updateMatrix();
    else if (moved)
      a->updateBoundsCentre();
    if (turned || moved) a->moveOwnedActors(oldPosition, oldOrientation);
  }
  gProcessCount = 0;
}
