#include "core/menus/menu.h"

#include "engine/base/stub.h"

float gMenuFade = 0.0f;

namespace menustack {
int32_t gOpenMenu = kMenuNone;
}  // namespace menustack

int32_t getMenu() { return menustack::gOpenMenu; }

void openMenu(int32_t id) {
  if (id != kMenuNone) traceStub("openMenu");
  menustack::gOpenMenu = id;
}

// Until the screens exist: the level-score screen closes as if read (so a level its script ended
// counts as finished); every other screen leaves the level.
int32_t updateMenu() {
  traceStub("updateMenu");
  if (menustack::gOpenMenu == kMenuLevelScore) {
    menustack::gOpenMenu = kMenuNone;
    return kMenuResultNothing;
  }
  return kMenuResultLeave;
}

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
