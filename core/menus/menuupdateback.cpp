// What back (Esc, or Enter on a "back" item) and start (the middle button) do, screen by screen.
// Back leaves the title, resumes the game from the pause stack, keeps the settings of the
// options screens and checks the keyboard list before it lets go; start mostly confirms.
#include <cstdio>

#include "core/game/savegame.h"
#include "core/hud/levelmap.h"
#include "core/menus/menu.h"
#include "core/menus/menuinput.h"
#include "core/menus/menusound.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/sound/sound.h"
#include "engine/base/newmsg.h"
#include "engine/base/settings.h"
#include "wincore/vibration.h"

namespace menuback {

bool inGame() { return gMenuState.menuInGame != 0; }

bool stackHolds(int32_t id) {
  for (int i = 0; i < gMenuState.menuStackDepth; i++)
    if (gMenuState.menuStackIds[i] == id) return true;
  return false;
}

// The pad check; true when it put up a message (the step ends there).
bool padMessage(uint8_t withMenu) { return checkGamepad(withMenu) != 0; }

int32_t closeAndResume() {
  openMenu(kMenuNone);
  return kMenuResultResume;
}

// The options screen's settings go into the game's snapshot and its level-start copy.
void keepOptions() {
  saveGameCaptureSettings(&gCurrentSave);
  saveGameCaptureScores(&gCurrentSave);
  saveGameCaptureWeapons(&gCurrentSave);
  saveGameApplySettings(&gCurrentSave);
  gLevelStartSave = gCurrentSave;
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
    case kMenuTitle:
      return kMenuResultQuit;
    case kMenuSaveComplete:
    case kMenuMissionComplete:
      if (!inGame()) goBackOneLevel();
      break;
    case kMenuAreaSavePrompt:
    case kMenuGameOver:
    case kMenuStorageCheck:
    case kMenuLevelScore:
      break;
    case kMenuControllerLost:
    case kMenuPause:
    case kMenuQuickSaved:
      if (padMessage(1)) break;
      return closeAndResume();
    case kMenuDifficulty:
      goBackOneLevel();
      goBackOneLevel();
      break;
    case kMenuOptions:
      keepOptions();
      goBackOneLevel();
      break;
    case kMenuControls:
      if (padMessage(0)) break;
      writeSettings();
      goBackOneLevel();
      break;
    case kMenuKeyboardControls:
      if (hasUnmappedKeys()) {
        // In place of the list, so that back from the message returns to where the list came from.
        snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s",
                 translateMessage("Some Actions have been left unmapped!!!"));
        openMenu(kMenuMessage);
      } else {
        goBackOneLevel();
      }
      break;
    case kMenuHelp:
      if (inGame()) goBackOneLevel();
      break;
    case kMenuLevelMap:
      if (padMessage(1)) break;
      leaveMap();
      goBackOneLevel();
      break;
    case kMenuMain:
      callMenu(kMenuQuitPrompt);
      break;
    default:
      goBackOneLevel();
      break;
  }
  return kMenuResultNothing;
}

int32_t runMenuStart() {
  using namespace menuback;
  const int32_t menu = gMenuState.menuId;
  if (menu == kMenuControllerLost) {
    playMenuSound(kMenuCmdBack);
    if (padMessage(1)) return kMenuResultNothing;
    if (gMenuState.menuStackDepth == 0) return closeAndResume();
    goBackOneLevel();
    return kMenuResultNothing;
  }
  if (menu == kMenuGameOver) {
    playMenuSound(kMenuCmdConfirm);
    return activateMenuItem(kMenuCmdConfirm);
  }
  if (menu == kMenuTitle) {
    if (padMessage(1)) return kMenuResultNothing;
    return activateMenuItem(kMenuCmdConfirm);
  }
  gLevelMap.stopSounds();
  const bool confirmOnly = !inGame() || stackHolds(kMenuGameOver) || stackHolds(kMenuLevelScore) ||
                           stackHolds(kMenuAreaSavePrompt) || stackHolds(kMenuSaveComplete) ||
                           stackHolds(kMenuMissionComplete);
  if (confirmOnly) {
    playMenuSound(kMenuCmdConfirm);
    return activateMenuItem(kMenuCmdConfirm);
  }
  if (padMessage(1)) return kMenuResultNothing;
  if (menu == kMenuLevelMap) return closeAndResume();
  if (menu == kMenuMissionComplete || menu == kMenuSaveComplete) return activateMenuItem(kMenuCmdConfirm);
  if (stackHolds(kMenuPause)) return closeAndResume();
  return activateMenuItem(kMenuCmdConfirm);
}
