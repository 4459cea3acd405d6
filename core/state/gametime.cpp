/*
 * Holds one shared step in seconds, 1/30 until the first set.
 */
#include "core/state/gametime.h"

#include "engine/base/stub.h"

namespace {
float gTimeStep = 1.0f / 30.0f;
}

float getGameTimeStep() {
  traceStub("getGameTimeStep");
  return gTimeStep;
}

void setGameTimeStep(float seconds) { gTimeStep = seconds; }
