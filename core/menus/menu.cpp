#include "core/menus/menu.h"

#include "core/menus/menusound.h"
#include "core/menus/menustate.h"
#include "engine/base/stub.h"

float gMenuFade = 0.0f;

// Until the screens take input: the level-score screen closes as if read (so a level its script
// ended counts as finished); every other screen leaves the level.
int32_t updateMenu() {
  traceStub("updateMenu");
  if (gMenuState.menuId == kMenuLevelScore) {
    openMenu(kMenuNone);
    return kMenuResultNothing;
  }
  return kMenuResultLeave;
}

void drawPressStartPrompt() { traceStub("drawPressStartPrompt"); }
void advanceMenuPulse() { traceStub("advanceMenuPulse"); }

void playFrameSlideSound(float, int) { traceStub("playFrameSlideSound"); }
void playScoreSound(float, int) { traceStub("playScoreSound"); }
