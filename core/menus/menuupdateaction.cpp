// The item action table's entry. Until the whole table is in, it runs the rows that only push,
// open or go back to another screen (and the title's "Press ENTER"); every other code does
// nothing and the menu is rebuilt as after any row that returns no code.
#include "core/menus/frontend.h"
#include "core/menus/menu.h"
#include "core/menus/menuinput.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/state/game.h"
#include "wincore/winsave.h"

namespace menuaction {

// A screen each action code pushes, for the rows that do nothing else.
struct SPushRow {
  int32_t code;
  int32_t menu;
};

constexpr SPushRow kPushRows[] = {
    {2, 4},   {27, 60},  {29, 23},  {30, 21},  {32, 13},  {36, 26},  {37, 40},  {38, 41},  {39, 66},  {46, 34},
    {48, 27}, {126, 31}, {131, 33}, {143, 44}, {200, 42}, {201, 43}, {208, 53}, {209, 67}, {223, 55}, {234, 64},
};

enum : int32_t {
  kActBackThenFileOptions = 5,
  kActLoadList = 24,
  kActSaveListInPlace = 33,
  kActSaveList = 34,
  kActQuickSaveHelp = 35,
  kActBackTwice = 41,
  kActBack = 42,
  kActCaptureBack = 54,
  kActBackToo = 176,
  kActBackNothing = 210,
  kActStorageRowA = 211,
  kActStorageRowB = 212,
  kActFileOptions = 213,
  kActSaveWarning = 203,
  kActTitleAgain = 236,
};

// The pad check of the rows that need the pad: true when it put up a message and the row ends;
// otherwise the pad in slot 0 is the one in use.
bool padMessage() {
  if (checkGamepad(1) != 0) return true;
  gGame.activeController[0] = 0;
  return false;
}

int32_t storageDeviceOfSelection() {
  const int32_t row = gMenuState.menuSelection;
  return row >= 0 && row < gStorageDeviceCount ? gStorageDevices[row].id : -1;
}

}  // namespace menuaction

int32_t runMenuAction(int32_t code, int32_t command) {
  using namespace menuaction;
  for (const SPushRow& row : kPushRows) {
    if (row.code != code) continue;
    callMenu(row.menu);
    return kMenuActionRebuild;
  }
  if (startInputAction(code)) return kMenuActionRebuild;
  switch (code) {
    case kActBackThenFileOptions:
      goBackOneLevel();
      callMenu(kMenuFileOptions);
      break;
    case kActLoadList:
      gMenuUpdate.saveDevice = firstStorageDevice();
      callMenu(kMenuLoadList);
      break;
    case kActSaveListInPlace:
      gMenuUpdate.saveDevice = firstStorageDevice();
      openMenu(kMenuSaveList);
      break;
    case kActSaveList:
      gMenuUpdate.saveDevice = firstStorageDevice();
      callMenu(kMenuSaveList);
      break;
    case kActQuickSaveHelp:
      if (gMenuState.menuId == kMenuQuickSavePrompt) goBackOneLevel();
      callMenu(kMenuQuickSaveHelp);
      break;
    case kActBackTwice:
      goBackOneLevel();
      goBackOneLevel();
      break;
    case kActBack:
    case kActCaptureBack:
    case kActBackToo:
      goBackOneLevel();
      break;
    case kActBackNothing:
      goBackOneLevel();
      return kMenuResultNothing;
    case kActStorageRowA:
    case kActStorageRowB:
      gMenuUpdate.saveDevice = storageDeviceOfSelection();
      callMenu(kMenuSaveSlots);
      break;
    case kActSaveWarning:
      if (command != kMenuCmdConfirm) break;
      gFrontEndFirstPass = 0;
      gMenuState.menuPopup = 0;
      gMenuState.prevMenuPopup = 0;
      openMenu(kMenuTitle);
      gFrontEndPlayMovies = true;
      break;
    case kActFileOptions:
      if (padMessage()) return kMenuResultNothing;
      gMenuUpdate.saveDevice = firstStorageDevice();
      callMenu(kMenuFileOptions);
      break;
    case kActTitleAgain:
      gMenuState.frontEndReturnMenu = 1;
      callMenu(kMenuTitle);
      break;
    default:
      break;
  }
  return kMenuActionRebuild;
}
