// updateMenu: the timers of the open menu, the checks that may leave it on their own, then the
// frame's command and what it does. Keys and the per-screen back and start are in their own
// files (menuupdatekeys.cpp, menuupdateback.cpp).
#include "core/menus/menuupdate.h"

#include <cmath>

#include "core/hud/levelmap.h"
#include "core/menus/frontend.h"
#include "core/menus/menu.h"
#include "core/menus/menubuild.h"
#include "core/menus/menuinput.h"
#include "core/menus/menusound.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/state/game.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"
#include "wincore/winsave.h"
#include "wincore/winstick.h"

namespace menuupdate {

constexpr float kHighlightRestart = 0.45f;
constexpr float kScoreCountEnd = 1.12f;
constexpr float kScoreCountRate = 0.2f;
constexpr float kScoreFirstCountRate = 0.6f;
constexpr float kScoreBounceRate = 8.0f;
constexpr int32_t kLastScoreStage = 4;
constexpr float kFadePerSecond = 6.6666665f;  // the fade-in is over in 0.15 s
constexpr int32_t kLeastFreeSpace = 65536;

// The highlight starts over, from its brightest, whenever another menu comes up.
void stepHighlight() {
  SMenuState& m = gMenuState;
  if (!gMenuState.update.idSeen) {
    gMenuState.update.idSeen = 1;
    gMenuState.update.lastIdSeen = m.menuId;
  } else if (m.menuId != gMenuState.update.lastIdSeen) {
    gMenuState.update.lastIdSeen = m.menuId;
    m.menuHighlightTimer.restart(0);
    m.menuHighlightTimer.value = m.menuHighlightTimer.end;
    m.menuHighlightTimer.start = kHighlightRestart;
  }
  if (!m.menuSliding) m.menuHighlightTimer.update();
}

void stepScoreRamps() {
  SMenuState& m = gMenuState;
  CHUDTimer& count = m.scoreCountTimer;
  CHUDTimer& bounce = m.scoreBounceTimer;
  count.end = kScoreCountEnd;
  count.start = 0.0f;
  count.rate = kScoreCountRate;
  bounce.rate = kScoreBounceRate;
  if (m.menuId == EMenuId::kLevelScore) {
    if (m.scoreStage == 0) count.rate = kScoreFirstCountRate;
    if ((count.value >= kScoreCountEnd || gMenuState.update.scoreSkip == 1) && m.scoreStage != kLastScoreStage) {
      gMenuState.update.scoreSkip = 0;
      count.restart(0);
      bounce.restart(0);
      m.menuPulse = 1.0f;
      m.scoreStage++;
    }
  }
  count.update();
  bounce.update();
  gMenuState.update.scoreBounce = std::fabs(bounce.value);
  gMenuState.update.scoreProgress = count.value < 0.0f ? 0.0f : count.value > 1.0f ? 1.0f : count.value;
}

void stepSlide() {
  SMenuState& m = gMenuState;
  if (m.menuSliding) {
    m.menuSlideTimer.update();
    if (m.menuSlideTimer.value == m.menuSlideTimer.end) m.menuSliding = 0;
  }
  // Only a boxed menu slides its frame.
  if (!m.menuPopup && !m.prevMenuPopup) {
    m.menuSliding = 0;
    m.menuSlideTimer.value = m.menuSlideTimer.end;
  }
}

bool deviceListed(int32_t device) {
  for (int i = 0; i < gStorageDeviceCount; i++)
    if (gStorageDevices[i].id == device) return true;
  return false;
}

// The screens that work on one storage device let it go when it disappears.
void checkSaveDevice() {
  switch (gMenuState.menuId) {
    case EMenuId::kLoadList:
    case EMenuId::kSaveList:
    case EMenuId::kStorageList:
    case EMenuId::kLoadConfirm:
    case EMenuId::kOverwriteConfirm:
      if (!deviceListed(gMenuState.update.saveDevice)) goBackOneLevel();
      break;
    default:
      break;
  }
}

// The storage check: true when it passed and went on to the title menu.
bool checkStorage() {
  int32_t largest = -1;
  for (int i = 0; i < gStorageDeviceCount; i++) {
    const int32_t space = getStorageDeviceFreeSpace(gStorageDevices[i].id);
    if (space > largest) largest = space;
  }
  gMenuState.update.storageFreeSpace = largest;
  if (gStorageDeviceCount == 0) {
    gMenuState.update.storageStatus = kStorageNoDevice;
  } else if (largest < kLeastFreeSpace) {
    // Too little room, or no device could say how much it has.
    gMenuState.update.storageStatus = kStorageNoSpace;
  } else {
    gMenuState.update.storageStatus = 0;
    gMenuState.menuPopup = 0;
    gMenuState.prevMenuPopup = 0;
    openMenu(EMenuId::kTitle);
    gFrontEnd.playMovies = true;
    return true;
  }
  return false;
}

// What the frame's command does.
int32_t runCommand(int32_t command) {
  switch (command) {
    case kMenuCmdNone:
      return kMenuResultNothing;
    case kMenuCmdStart:
      return runMenuStart();
    case kMenuCmdBack:
      return runMenuBack();
    default:
      return activateMenuItem(command);
  }
}

}  // namespace menuupdate

int32_t firstStorageDevice() { return gStorageDeviceCount > 0 ? gStorageDevices[0].id : -1; }

void goBackOneLevel() { returnMenu(1); }

int32_t activateMenuItem(int32_t command) {
  SMenuState& m = gMenuState;
  if (m.menuItemCount <= 0 || m.menuSelection < 0 || m.menuSelection >= m.menuItemCount) return kMenuResultNothing;
  const int32_t result = runMenuAction(m.menuItems[m.menuSelection].action, command);
  if (result != kMenuActionRebuild) return result;
  buildMenu(0);
  return kMenuResultNothing;
}

int32_t updateMenu() {
  using namespace menuupdate;
  SMenuState& m = gMenuState;
  stepHighlight();
  stepScoreRamps();
  stepSlide();
  if (m.menuId == EMenuId::kCalibrate) calibrateAxes(0);
  if (gQuitRequested) return kMenuResultQuit;
  initStorageDevices();
  checkSaveDevice();
  if (m.menuId == EMenuId::kStorageCheck && checkStorage()) return kMenuResultNothing;
  gMenuFade -= gGameState.dt * kFadePerSecond;
  if (gMenuFade < 0.0f) gMenuFade = 0.0f;
  if (m.menuId == EMenuId::kLevelMap) gLevelMap.update();
  if (m.menuSliding) {
    // Keys pressed while the frame slides are dropped, not kept for after it.
    gKeyboard->wasKeyPressed(kKeyEnter);
    gKeyboard->wasKeyPressed(kKeyEsc);
    gGameState.resetInput(false);
    return kMenuResultNothing;
  }
  advanceMenuPulse();
  if (m.menuId == EMenuId::kNone) return kMenuResultNothing;
  if (m.menuId == EMenuId::kKeyCapture || m.menuId == EMenuId::kButtonCapture || m.menuId == EMenuId::kAxisCapture) {
    const int32_t captured = runMenuCapture(m.menuId);
    if (captured != kCaptureWaiting) {
      playMenuSound(captured);
      return runCommand(captured);
    }
  }
  return runCommand(readMenuCommand());
}
