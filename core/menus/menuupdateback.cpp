// What back (Esc, or Enter on a "back" item) and start (the middle button) do, screen by screen.
// Back leaves the title, resumes the game from the pause stack, keeps the settings of the
// options screens and checks the keyboard list before it lets go; start mostly confirms.
#include <cstdio>

#include "core/hud/levelmap.h"
#include "core/menus/menu.h"
#include "core/menus/menuinput.h"
#include "core/menus/menusound.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/sound/sound.h"
#include "core/state/services.h"
#include "engine/base/newmsg.h"
#include "engine/base/settings.h"
#include "wincore/vibration.h"

namespace menuback {

bool inGame() { return gMenuState.menuInGame != 0; }

bool stackHolds(EMenuId id) {
  for (int i = 0; i < gMenuState.menuStackDepth; i++)
    if (gMenuState.menuStackIds[i] == id) return true;
  return false;
}

// The pad check; true when it put up a message (the step ends there).
bool padMessage(uint8_t withMenu) { return checkGamepad(withMenu) != 0; }

int32_t closeAndResume() {
  openMenu(EMenuId::kNone);
  return kMenuResultResume;
}

void leaveMap() {
  gSound.pauseGameSounds(false);
  enableRumble();
  playMapSound(1);
  gLevelMap.stopSounds();
}

}  // namespace menuback

int32_t runMenuBack() {
  using namespace menuback;
  switch (gMenuState.menuId) {
    case EMenuId::kTitle:
      return kMenuResultQuit;
    case EMenuId::kSaveComplete:
    case EMenuId::kMissionComplete:
      if (!inGame()) goBackOneLevel();
      break;
    case EMenuId::kAreaSavePrompt:
    case EMenuId::kGameOver:
    case EMenuId::kStorageCheck:
    case EMenuId::kLevelScore:
      break;
    case EMenuId::kControllerLost:
    case EMenuId::kPause:
    case EMenuId::kQuickSaved:
      if (padMessage(1)) break;
      return closeAndResume();
    case EMenuId::kDifficulty:
      goBackOneLevel();
      goBackOneLevel();
      break;
    case EMenuId::kOptions:
      gCoreServices.keepOptions();
      goBackOneLevel();
      break;
    case EMenuId::kControls:
      if (padMessage(0)) break;
      writeSettings();
      goBackOneLevel();
      break;
    case EMenuId::kKeyboardControls:
      if (hasUnmappedKeys()) {
        // In place of the list, so that back from the message returns to where the list came from.
        snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s",
                 translateMessage("Some Actions have been left unmapped!!!"));
        openMenu(EMenuId::kMessage);
      } else {
        goBackOneLevel();
      }
      break;
    case EMenuId::kHelp:
      if (inGame()) goBackOneLevel();
      break;
    case EMenuId::kLevelMap:
      if (padMessage(1)) break;
      leaveMap();
      goBackOneLevel();
      break;
    case EMenuId::kMain:
      callMenu(EMenuId::kQuitPrompt);
      break;
    default:
      goBackOneLevel();
      break;
  }
  return kMenuResultNothing;
}

int32_t runMenuStart() {
  using namespace menuback;
  const EMenuId menu = gMenuState.menuId;
  if (menu == EMenuId::kControllerLost) {
    playMenuSound(kMenuCmdBack);
    if (padMessage(1)) return kMenuResultNothing;
    if (gMenuState.menuStackDepth == 0) return closeAndResume();
    goBackOneLevel();
    return kMenuResultNothing;
  }
  if (menu == EMenuId::kGameOver) {
    playMenuSound(kMenuCmdConfirm);
    return activateMenuItem(kMenuCmdConfirm);
  }
  if (menu == EMenuId::kTitle) {
    if (padMessage(1)) return kMenuResultNothing;
    return activateMenuItem(kMenuCmdConfirm);
  }
  gLevelMap.stopSounds();
  const bool confirmOnly = !inGame() || stackHolds(EMenuId::kGameOver) || stackHolds(EMenuId::kLevelScore) ||
                           stackHolds(EMenuId::kAreaSavePrompt) || stackHolds(EMenuId::kSaveComplete) ||
                           stackHolds(EMenuId::kMissionComplete);
  if (confirmOnly) {
    playMenuSound(kMenuCmdConfirm);
    return activateMenuItem(kMenuCmdConfirm);
  }
  if (padMessage(1)) return kMenuResultNothing;
  if (menu == EMenuId::kLevelMap) return closeAndResume();
  if (menu == EMenuId::kMissionComplete || menu == EMenuId::kSaveComplete) return activateMenuItem(kMenuCmdConfirm);
  if (stackHolds(EMenuId::kPause)) return closeAndResume();
  return activateMenuItem(kMenuCmdConfirm);
}
