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
  int32_t code;
  int32_t menu;
};

constexpr SPushRow kPushRows[] = {
    {2, 4},   {27, 60},  {29, 23},  {30, 21},  {32, 13},  {36, 26},  {37, 40},  {38, 41},  {39, 66},
    {46, 34}, {48, 27},  {126, 31}, {131, 33}, {143, 44}, {200, 42}, {201, 43}, {208, 53}, {209, 67},
    {223, 55}, {234, 64},
};

enum : int32_t {
  kMenuSoundDevices = 32,
  kMenuControlsPad = 35,
  kMenuLevelSelect = 51,
};

}  // namespace menuactionsscreens

int32_t runScreenAction(int32_t code, int32_t command) {
  using namespace menuactionsscreens;
  for (const SPushRow& row : kPushRows) {
    if (row.code != code) continue;
    callMenu(row.menu);
    return kMenuActionRebuild;
  }
  switch (code) {
    case 5:
      goBackOneLevel();
      callMenu(kMenuFileOptions);
      break;
    case 35:
      if (gMenuState.menuId == kMenuQuickSavePrompt) goBackOneLevel();
      callMenu(kMenuQuickSaveHelp);
      break;
    case 41:
      goBackOneLevel();
      goBackOneLevel();
      break;
    case 42:
    case 54:
    case 176:
      goBackOneLevel();
      break;
    case 43:
      return kMenuResultCredits;
    case 47:
      if (checkGamepad(0) == 0) callMenu(kMenuControlsPad);
      break;
    case 133:
      if (getNumSoundDevices() > 0) callMenu(kMenuSoundDevices);
      break;
    case 203:
      if (command != kMenuCmdConfirm) break;
      gFrontEndFirstPass = 0;
      gMenuState.menuPopup = 0;
      gMenuState.prevMenuPopup = 0;
      openMenu(kMenuTitle);
      gFrontEndPlayMovies = true;
      break;
    case 205:
      callMenu(gMenuState.menuInGame ? int32_t(kMenuLevelMap) : int32_t(kMenuLevelSelect));
      break;
    case 210:
      goBackOneLevel();
      return kMenuResultNothing;
    case 236:
      gMenuState.frontEndReturnMenu = 1;
      callMenu(kMenuTitle);
      break;
    default:
      break;
  }
  return kMenuActionRebuild;
}
