#include "core/hud/overlay.h"

#include "engine/base/stub.h"

COverlay gOverlay;

void COverlay::reset() { traceStub("COverlay::reset"); }
void COverlay::startLevel() { traceStub("COverlay::startLevel"); }
void COverlay::update(float) { traceStub("COverlay::update"); }
void COverlay::setDestructTimer(float) { traceStub("COverlay::setDestructTimer"); }

void COverlay::draw() {
  traceStub("COverlay::draw");
  framesDrawn++;
}

void COverlay::cacheTextures() { traceStub("COverlay::cacheTextures"); }
