#include "core/hud/overlay.h"

#include "engine/base/stub.h"

COverlay gOverlay;

void COverlay::reset() { traceStub("COverlay::reset"); }
