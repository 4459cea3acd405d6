// Entry points of the menu system, reached before the menu screens exist.
#include "core/menus/menuentry.h"

#include "engine/base/stub.h"

SMenuState gMenuState;

void drawMenu() { traceStub("drawMenu"); }
void drawPressStartPrompt() { traceStub("drawPressStartPrompt"); }

// Until the pulse clock runs, a selected item shows in its first colour.
uint32_t pulseMenuColour(uint32_t a, uint32_t) {
  traceStub("pulseMenuColour");
  return a;
}

void advanceMenuPulse() { traceStub("advanceMenuPulse"); }
void cacheMenuTextures() { traceStub("cacheMenuTextures"); }
void freeMenuTextures() { traceStub("freeMenuTextures"); }
