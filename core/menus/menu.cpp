#include "core/menus/menu.h"

#include "engine/base/stub.h"

float gMenuFade = 0.0f;

void drawPressStartPrompt() { traceStub("drawPressStartPrompt"); }
void advanceMenuPulse() { traceStub("advanceMenuPulse"); }
