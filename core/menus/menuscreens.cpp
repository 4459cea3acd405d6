// The screens of the title and of a running level: no menu, the title, the pause menu, game
// over, the quit and load confirmations, the end-of-area save prompt and the save-complete
// screen, and the few prompts that nothing opens.
#include <cstring>
#include <strings.h>

#include "core/game/quicksave.h"
#include "core/menus/menu.h"
#include "core/menus/menubuild.h"
#include "core/menus/menuitems.h"
#include "core/menus/menusound.h"
#include "core/menus/menustate.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "engine/base/newmsg.h"
#include "wincore/winsave.h"

namespace menuscreens {

// Screen ids of this file besides those menu.h names.
enum : int32_t {
  kTitle = 1,
  kSaveComplete = 11,
  kSaveConfirm = 13,
  kQuickSavePrompt = 14,
  kAreaSavePrompt = 15,
  kControllerLost = 19,
  kQuitConfirm = 21,
  kLoadConfirm = 22,
  kRestartConfirm = 23,
  kMissionComplete = 64,
};

// Action codes the items carry.
enum : int32_t {
  kActBack = 1,
  kActLoadOver = 25,
  kActRestart = 28,
  kActExitLevel = 30,
  kActLeaveLevel = 31,
  kActSaveAtStart = 33,
  kActSaveList = 34,
  kActOptions = 36,
  kActCheats = 38,
  kActResume = 45,
  kActControlOptions = 48,
  kActFileOptions = 213,
  kActContinueCheckpoint = 221,
  kActMissionComplete = 234,
};

// Every label is translated before it is copied.
void item(int32_t action, const char* label) { addActionItem(action, translateMessage(label), nullptr); }

bool isCreditsLevel() { return strcasecmp(gMission.rootName, "11_credits") == 0; }

void buildNoMenu(SMenuBuild& build) {
  playFrameSlideSound(1.0f, 1);
  gMenuState.quickSaveRequested = 0;
  gMenuState.menuStackDepth = 0;
  build.padArrows = 0;  // the pad does not drive the arrow keys while no menu is open
}

void buildTitle() {
  gGame.activeController[0] = -1;
  gMenuState.menuStackDepth = 0;
  gMenuState.panelDepth = 0;
  // The text carries a platform prefix of four characters that is not shown.
  const char* label = translateMessage("W32:Press ENTER");
  addActionItem(kActFileOptions, strlen(label) >= 4 ? label + 4 : "", nullptr);
}

void buildPause() {
  gMenuState.menuInGame = 1;
  setMenuTitle("PAUSE");
  item(kActResume, "Resume");
  if (isCreditsLevel()) return;
  item(kActOptions, "Options");
  if (gHeroes.heroes[0]) item(kActCheats, "Cheats");
  item(kActExitLevel, "Exit Level");
}

void buildGameOver() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Game Over");
  item(gQuickSave.valid ? kActContinueCheckpoint : kActRestart, "Continue");
  item(kActExitLevel, "Quit");
}

void buildQuitConfirm() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Quit game?");
  setMenuBody("All progress for the current area will be lost. Do you wish to exit to the main menu?");
  gMenuState.menuSelection = 1;  // "No", on a rebuild too
  item(kActLeaveLevel, "Yes");
  item(kActBack, "No");
}

void buildLoadConfirm() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Quit game and load another game?");
  item(kActLoadOver, "Yes");
  item(kActBack, "No");
}

void buildAreaSavePrompt() {
  gMenuState.menuInGame = 1;
  gMenuState.menuPopup = 1;
  setMenuTitle("SAVE GAME");
  setMenuBody("Would you like to SAVE your progress?");
  item(kActSaveList, "Yes");
  item(kActMissionComplete, "No");
  // With nowhere to save, one past the end: the next update settles on "No".
  if (gStorageDeviceCount == 0) gMenuState.menuSelection = gMenuState.menuItemCount;
}

// The stack is rewritten, not pushed: whatever it held is dropped.
void setStack(int32_t depth, int32_t id0, int32_t id1) {
  SMenuState& m = gMenuState;
  m.menuStackDepth = depth;
  m.menuStackIds[0] = id0;
  if (depth > 1) m.menuStackIds[1] = id1;
}

void buildSaveComplete(SMenuBuild& build) {
  SMenuState& m = gMenuState;
  if (strncasecmp(gMission.rootName, "10_", 3) == 0) {
    // The last area: every menu closes. The build that closed them has turned the pad's arrow
    // keys off; this one must not turn them back on.
    openMenu(kMenuNone);
    build.padArrows = 0;
    return;
  }
  m.menuPopup = 1;
  if (m.menuId == kMissionComplete) {
    setMenuTitle("MISSION COMPLETE");
    setMenuBody("Your progress has not been saved. You may save your game by exiting to the main menu.");
  } else {
    setMenuTitle("SAVE COMPLETE");
    setMenuBody("Your progress has been saved.");
  }
  if (m.quickSaveRequested) {
    item(kActBack, "OK");
    setStack(1, kMenuNone, 0);
    m.menuStackSelections[0] = 0;
  } else if (m.menuInGame == 1) {
    item(kActResume, "Next Area");
    item(kActLeaveLevel, "Exit to Menu");
    setStack(1, kMenuPause, 0);
    m.menuStackSelections[0] = 0;
  } else {
    item(kActBack, "OK");
    setStack(2, kTitle, kMenuMain);  // the stack selections stay as they were
  }
}

void buildSaveConfirm() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Save Game");
  setMenuBody("Your game will be saved at the start of the current level.  Continue with save?");
  item(kActSaveAtStart, "OK");
  item(kActBack, "Don't save");
}

void buildQuickSavePrompt() {
  gMenuState.menuInGame = 1;
  gMenuState.menuPopup = 1;
  setMenuTitle("Quick Save");
  setMenuBody("Would you like to perform a Quick Save?");
  item(kActResume, "No");
  if (gStorageDeviceCount == 0) gMenuState.menuSelection = gMenuState.menuItemCount;
}

void buildControllerLost() {
  playScoreSound(1.0f, 1);
  playFrameSlideSound(1.0f, 1);
  gMenuState.menuPopup = 1;
  setMenuTitle("Controller Disconnected");
  item(kActBack, "Continue");
  item(kActControlOptions, "Control options");
}

void buildRestartConfirm() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Restart level?");
  item(kActRestart, "Yes");
  item(kActBack, "No");
}

}  // namespace menuscreens

bool buildTitleAndGameScreen(int32_t id, SMenuBuild& build) {
  using namespace menuscreens;
  switch (id) {
    case kMenuNone: buildNoMenu(build); return true;
    case kTitle: buildTitle(); return true;
    case kMenuPause: buildPause(); return true;
    case kMenuGameOver: buildGameOver(); return true;
    case kQuitConfirm: buildQuitConfirm(); return true;
    case kLoadConfirm: buildLoadConfirm(); return true;
    case kAreaSavePrompt: buildAreaSavePrompt(); return true;
    case kSaveComplete:
    case kMissionComplete: buildSaveComplete(build); return true;
    case kSaveConfirm: buildSaveConfirm(); return true;
    case kQuickSavePrompt: buildQuickSavePrompt(); return true;
    case kControllerLost: buildControllerLost(); return true;
    case kRestartConfirm: buildRestartConfirm(); return true;
    default: return false;
  }
}
