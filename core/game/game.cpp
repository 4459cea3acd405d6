#include "core/game/game.h"

#include "engine/base/stub.h"

CGame gGame;
float gGameTime = 0.0f;

CGame::CGame() { setDefaultControls(); }

void CGame::setDefaultControls() {
  for (int i = 0; i < kNumControls; i++) keys[i] = altKeys[i] = padButtons[i] = -1;
  for (int i = 0; i < kNumPadAxes; i++) padAxisUse[i] = padAxisInvert[i] = 0;
}

void CGame::applyControlDevice() { traceStub("CGame::applyControlDevice"); }
void CGame::init() {}
void CGame::shutdown() {}
