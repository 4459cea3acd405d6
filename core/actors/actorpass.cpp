// The actor's side of the set's per-frame pass: its slots' base behaviour and its pass stamp.
#include "core/actors/orvexactor.h"
#include "engine/draw/mini3d.h"

void COrvexActor::process(float) {}

void COrvexActor::onWake() {}

void COrvexActor::onSleep(int) {}

void COrvexActor::stampPassFrame() { passFrame = gFrameCounter; }

bool COrvexActor::wasPassedRecently() const {
  return passFrame == gFrameCounter || passFrame == gFrameCounter - 1;
}

// No actor owns another yet: nothing rides along.
void COrvexActor::moveOwnedActors(const CVector&, const CEulerAngles&) {}
