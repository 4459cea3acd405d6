// The script's cinematic layer over the 3D view (fade, bars, subtitle, menu). Nothing draws it
// yet: the entry points the game loop and the frame drawing call are here, and say so once.
#include "core/game/script.h"
#include "engine/base/stub.h"

void CScript::draw() { traceStub("CScript::draw"); }

// No bars are drawn, so none take room from the game's own texts.
int32_t CScript::getLetterboxHeight() {
  traceStub("CScript::getLetterboxHeight");
  return 0;
}
