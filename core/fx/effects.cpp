#include "core/fx/effects.h"

#include "engine/base/stub.h"

void resetEffects() { traceStub("resetEffects"); }
