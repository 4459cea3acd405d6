// The stand-in hero's lift requests: until characters carry a control block, the stand-in hero
// keeps hero 0's one-shot up and down requests here and rides with the stand-in radius. The
// character entries of the services record read them (linkCharacterStandIns).
#pragma once

#include "core/state/services.h"

class COrvexActor;

// The stand-in hero's request, kept until a lift reads it.
void raiseLiftRequest(int request);
void clearLiftRequests();
// Reads and clears one stand-in request; false when it was not set.
bool takeStandInLiftRequest(COrvexActor* character, int request);
float getStandInRiderRadius(COrvexActor* character);
