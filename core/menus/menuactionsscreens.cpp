// The rows that only move between screens: pushes, opens and steps back, and the few that also
// set a flag of the front end on the way.
#include "core/menus/frontend.h"
#include "core/menus/menu.h"
#include "core/menus/menuactions.h"
#include "core/menus/menuinput.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "engine/sound/sndmain.h"

namespace menuactionsscreens {

// The screen each plain push row opens over the current one.
struct SPushRow {
  EMenuAction code;
  EMenuId menu;
};

// Each code should appear once: runPushRow stops at the first match, so a second row for the same
// code would never be reached.
constexpr SPushRow kPushRows[] = {
    {EMenuAction::kNewGame, EMenuId::kNewGameConfirm},
    {EMenuAction::kQuickLoadWarning, EMenuId::kQuickLoadWarning},
    {EMenuAction::kRestartConfirm, EMenuId::kRestartConfirm},
    {EMenuAction::kExitLevel, EMenuId::kQuitConfirm},
    {EMenuAction::kSaveConfirm, EMenuId::kSaveConfirm},
    {EMenuAction::kOptions, EMenuId::kOptions},
    {EMenuAction::kUnusedWarning, EMenuId::kUnusedWarning},
    {EMenuAction::kCheats, EMenuId::kCheatList},
    {EMenuAction::kEnterCheatCode, EMenuId::kCheats},
    {EMenuAction::kCustomizeKeys, EMenuId::kKeyboardControls},
    {EMenuAction::kControlOptions, EMenuId::kControls},
    {EMenuAction::kSoundOptions, EMenuId::kSoundOptions},
    {EMenuAction::kDisplayOptions, EMenuId::kDisplayOptions},
    {EMenuAction::kHelp, EMenuId::kHelpTopics},
    {EMenuAction::kDeveloper, EMenuId::kDeveloperLabels},
    {EMenuAction::kDeveloperVariables, EMenuId::kDeveloperVariables},
    {EMenuAction::kPlaceholder, EMenuId::kPlaceholder},
    {EMenuAction::kExit, EMenuId::kQuitPrompt},
    {EMenuAction::kLevelSelect, EMenuId::kLevelSelect},
    {EMenuAction::kMissionComplete, EMenuId::kMissionComplete},
};

// Runs while compiling, so a row with a code out of range stops the build instead of failing in
// the menus.
constexpr bool pushRowsInTable() {
  for (const SPushRow& row : kPushRows)
    if (!isMenuActionCode(row.code)) return false;
  return true;
}
static_assert(pushRowsInTable(), "a push row's action code is past kMenuActionCodes (menuids.h): raise it");

}  // namespace menuactionsscreens

bool runPushRow(EMenuAction code) {
  for (const menuactionsscreens::SPushRow& row : menuactionsscreens::kPushRows) {
    if (row.code != code) continue;
    callMenu(row.menu);
    return true;
  }
  // False means nothing was pushed and the code is still free for the families' rows.
  return false;
}

int32_t runScreenAction(EMenuAction code, int32_t command) {
  switch (code) {
    // Stepping back first puts the file options in place of the current screen instead of on top
    // of it.
    case EMenuAction::kFileOptionsAgain:
      goBackOneLevel();
      callMenu(EMenuId::kFileOptions);
      break;
    case EMenuAction::kQuickSaveWarning:
      // The prompt is taken off first so that backing out of the warning doesn't land on it again.
      // From any other screen the warning simply goes on top.
      if (gMenuState.menuId == EMenuId::kQuickSavePrompt) goBackOneLevel();
      callMenu(EMenuId::kQuickSaveWarning);
      break;
    // Two steps back, past the current screen and the one beneath it.
    case EMenuAction::kLeaveCheats:
      goBackOneLevel();
      goBackOneLevel();
      break;
    case EMenuAction::kTryAgain:
    case EMenuAction::kCaptureBack:
    case EMenuAction::kNoSaves:
      goBackOneLevel();
      break;
    case EMenuAction::kCredits:
      return kMenuResultCredits;
    case EMenuAction::kCustomizePad:
      // Without a usable pad the row opens nothing; the sound device row below does the same when
      // there are no devices.
      if (checkGamepad(0) == 0) callMenu(EMenuId::kPadControls);
      break;
    case EMenuAction::kSelectSoundDevice:
      if (getNumSoundDevices() > 0) callMenu(EMenuId::kSoundDevices);
      break;
    case EMenuAction::kSaveWarning:
      // Left and right reach this row too, and must not throw the player out to the title.
      if (command != kMenuCmdConfirm) break;
      gFrontEnd.firstPass = 0;
      gMenuState.menuPopup = 0;
      gMenuState.prevMenuPopup = 0;
      openMenu(EMenuId::kTitle);
      // This flag makes frame() end its loop, and the next loopTop plays the movies: the intro if
      // it hasn't run yet, otherwise the attract movie.
      gFrontEnd.playMovies = true;
      break;
    case EMenuAction::kMap:
      callMenu(gMenuState.menuInGame ? EMenuId::kLevelMap : EMenuId::kFrontEndMap);
      break;
    case EMenuAction::kStayInGame:
      goBackOneLevel();
      // Returns early with no result for the game, where breaking out would ask for a rebuild.
      return kMenuResultNothing;
    case EMenuAction::kLeaveForTitle:
      // Starting a mission leaves this at kMain; unless it is changed here, the next loopTop would
      // put the main menu up over the title.
      gMenuState.frontEndReturnMenu = EMenuId::kTitle;
      callMenu(EMenuId::kTitle);
      break;
    default:
      break;
  }
  return kMenuActionRebuild;
}
