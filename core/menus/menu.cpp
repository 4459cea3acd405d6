#include "core/menus/menu.h"

#include "engine/base/stub.h"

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
