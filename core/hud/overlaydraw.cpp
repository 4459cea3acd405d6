// The HUD's drawing and texture cache: reached by the frame and the level start before the HUD's
// pictures exist.
#include "core/hud/overlay.h"
#include "engine/base/stub.h"

void COverlay::draw() {
  traceStub("COverlay::draw");
  framesDrawn++;
}

void COverlay::cacheTextures() { traceStub("COverlay::cacheTextures"); }
