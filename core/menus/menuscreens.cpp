// The screens of the title and of a running level: no menu, the title, the pause menu, game
// over, the quit and load confirmations, the end-of-area save prompt and the save-complete
// screen, and the few prompts that nothing opens.
#include <cstring>
#include <strings.h>

#include "core/menus/menu.h"
#include "core/menus/menubuild.h"
#include "core/menus/menuitems.h"
#include "core/menus/menusound.h"
#include "core/menus/menustate.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/state/services.h"
#include "engine/base/newmsg.h"
#include "wincore/winsave.h"

namespace menuscreens {

// Every label is translated before it is copied.
void item(EMenuAction action, const char* label) { addActionItem(action, translateMessage(label), nullptr); }

bool isCreditsLevel() { return strcasecmp(gMissionState.rootName, "11_credits") == 0; }

void buildNoMenu(SMenuBuild& build) {
  playFrameSlideSound(1.0f, 1);
  gMenuState.quickSaveRequested = 0;
  gMenuState.menuStackDepth = 0;
  build.padArrows = 0;  // the pad does not drive the arrow keys while no menu is open
}

void buildTitle() {
  gGameState.activeController[0] = -1;
  gMenuState.menuStackDepth = 0;
  gMenuState.panelDepth = 0;
  // The text carries a platform prefix of four characters that is not shown.
  const char* label = translateMessage("W32:Press ENTER");
  addActionItem(EMenuAction::kFileOptions, strlen(label) >= 4 ? label + 4 : "", nullptr);
}

void buildPause() {
  gMenuState.menuInGame = 1;
  setMenuTitle("PAUSE");
  item(EMenuAction::kResume, "Resume");
  if (isCreditsLevel()) return;
  item(EMenuAction::kOptions, "Options");
  if (gHeroes.heroes[0]) item(EMenuAction::kCheats, "Cheats");
  item(EMenuAction::kExitLevel, "Exit Level");
}

void buildGameOver() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Game Over");
  item(gCoreServices.quickSaveHeld() ? EMenuAction::kContinueCheckpoint : EMenuAction::kRestart, "Continue");
  item(EMenuAction::kExitLevel, "Quit");
}

void buildQuitConfirm() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Quit game?");
  setMenuBody("All progress for the current area will be lost. Do you wish to exit to the main menu?");
  gMenuState.menuSelection = 1;  // "No", on a rebuild too
  item(EMenuAction::kLeaveLevel, "Yes");
  item(EMenuAction::kBack, "No");
}

void buildLoadConfirm() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Quit game and load another game?");
  item(EMenuAction::kLoadOver, "Yes");
  item(EMenuAction::kBack, "No");
}

void buildAreaSavePrompt() {
  gMenuState.menuInGame = 1;
  gMenuState.menuPopup = 1;
  setMenuTitle("SAVE GAME");
  setMenuBody("Would you like to SAVE your progress?");
  item(EMenuAction::kSaveList, "Yes");
  item(EMenuAction::kMissionComplete, "No");
  // With nowhere to save, one past the end: the next update settles on "No".
  if (gStorageDeviceCount == 0) gMenuState.menuSelection = gMenuState.menuItemCount;
}

// The stack is rewritten, not pushed: whatever it held is dropped.
void setStack(int32_t depth, EMenuId id0, EMenuId id1) {
  SMenuState& m = gMenuState;
  m.menuStackDepth = depth;
  m.menuStackIds[0] = id0;
  if (depth > 1) m.menuStackIds[1] = id1;
}

void buildSaveComplete(SMenuBuild& build) {
  SMenuState& m = gMenuState;
  if (strncasecmp(gMissionState.rootName, "10_", 3) == 0) {
    // The last area: every menu closes. The build that closed them has turned the pad's arrow
    // keys off; this one must not turn them back on.
    openMenu(EMenuId::kNone);
    build.padArrows = 0;
    return;
  }
  m.menuPopup = 1;
  if (m.menuId == EMenuId::kMissionComplete) {
    setMenuTitle("MISSION COMPLETE");
    setMenuBody("Your progress has not been saved. You may save your game by exiting to the main menu.");
  } else {
    setMenuTitle("SAVE COMPLETE");
    setMenuBody("Your progress has been saved.");
  }
  if (m.quickSaveRequested) {
    item(EMenuAction::kBack, "OK");
    setStack(1, EMenuId::kNone, EMenuId::kNone);
    m.menuStackSelections[0] = 0;
  } else if (m.menuInGame == 1) {
    item(EMenuAction::kResume, "Next Area");
    item(EMenuAction::kLeaveLevel, "Exit to Menu");
    setStack(1, EMenuId::kPause, EMenuId::kNone);
    m.menuStackSelections[0] = 0;
  } else {
    item(EMenuAction::kBack, "OK");
    setStack(2, EMenuId::kTitle, EMenuId::kMain);  // the stack selections stay as they were
  }
}

void buildSaveConfirm() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Save Game");
  setMenuBody("Your game will be saved at the start of the current level.  Continue with save?");
  item(EMenuAction::kSaveAtStart, "OK");
  item(EMenuAction::kBack, "Don't save");
}

void buildQuickSavePrompt() {
  gMenuState.menuInGame = 1;
  gMenuState.menuPopup = 1;
  setMenuTitle("Quick Save");
  setMenuBody("Would you like to perform a Quick Save?");
  item(EMenuAction::kResume, "No");
  if (gStorageDeviceCount == 0) gMenuState.menuSelection = gMenuState.menuItemCount;
}

void buildControllerLost() {
  playScoreSound(1.0f, 1);
  playFrameSlideSound(1.0f, 1);
  gMenuState.menuPopup = 1;
  setMenuTitle("Controller Disconnected");
  item(EMenuAction::kBack, "Continue");
  item(EMenuAction::kControlOptions, "Control options");
}

void buildRestartConfirm() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Restart level?");
  item(EMenuAction::kRestart, "Yes");
  item(EMenuAction::kBack, "No");
}

}  // namespace menuscreens

bool buildTitleAndGameScreen(EMenuId id, SMenuBuild& build) {
  using namespace menuscreens;
  switch (id) {
    case EMenuId::kNone: buildNoMenu(build); return true;
    case EMenuId::kTitle: buildTitle(); return true;
    case EMenuId::kPause: buildPause(); return true;
    case EMenuId::kGameOver: buildGameOver(); return true;
    case EMenuId::kQuitConfirm: buildQuitConfirm(); return true;
    case EMenuId::kLoadConfirm: buildLoadConfirm(); return true;
    case EMenuId::kAreaSavePrompt: buildAreaSavePrompt(); return true;
    case EMenuId::kSaveComplete:
    case EMenuId::kMissionComplete: buildSaveComplete(build); return true;
    case EMenuId::kSaveConfirm: buildSaveConfirm(); return true;
    case EMenuId::kQuickSavePrompt: buildQuickSavePrompt(); return true;
    case EMenuId::kControllerLost: buildControllerLost(); return true;
    case EMenuId::kRestartConfirm: buildRestartConfirm(); return true;
    default: return false;
  }
}
