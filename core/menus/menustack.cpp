#include "core/menus/menustack.h"

#include <cstdio>

#include "core/menus/menu.h"
#include "core/menus/menubuild.h"
#include "core/menus/menusave.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "core/state/services.h"
#include "engine/base/fatal.h"
#include "engine/render/texture.h"
#include "wincore/keyboard.h"

namespace menustack {


}  // namespace menustack

EMenuId getMenu() { return gMenuState.menuId; }

void openMenu(EMenuId id) {
  SMenuState& m = gMenuState;
  // The key capture must tell the right-hand Ctrl, Alt and the like apart.
  if (gKeyboard) gKeyboard->setExtendedKeys(id == EMenuId::kKeyCapture);
  if (m.menuId == EMenuId::kNone && id == EMenuId::kControllerLost) {
    // Going back from the controller notice lands on the pause menu.
    openMenu(EMenuId::kPause);
    callMenu(EMenuId::kControllerLost);
  }
  if (id != m.menuId) {
    debugPrintf("MENU: %d -> %d\n", int(m.menuId), int(id));
    gCoreServices.menuChanged(int32_t(m.menuId), int32_t(id));
    m.prevMenuId = m.menuId;
    m.menuId = id;
    m.prevMenuSelection = m.menuSelection;
    m.menuSelection = 0;
    m.menuPulse = 1.0f;
    gMenuFade = 1.0f;
    buildMenu(1);
  } else {
    buildMenu(0);
  }
  // The white picture goes back with the last menu, except over a running level: there the
  // level's cache step loaded it for the world and these screens, and giving it back would only
  // read it from the disk again at the next map, pause or save screen.
  if (m.menuId == EMenuId::kNone && !m.menuInGame) unloadTexture(getMenuTexture(kMenuTexWhite));
  if (id == EMenuId::kSoundOptions)
    setTexture(getMenuTexture(kMenuTexEaxLogo), 0);
  else
    unloadTexture(getMenuTexture(kMenuTexEaxLogo));
}

void callMenu(EMenuId id) {
  SMenuState& m = gMenuState;
  if (m.menuStackDepth >= kMenuStackSize) {
    FATAL("callMenu - stack full");
    return;  // only under a debugger
  }
  m.menuStackIds[m.menuStackDepth] = m.menuId;
  m.menuStackSelections[m.menuStackDepth] = m.menuSelection;
  m.menuStackDepth++;
  openMenu(id);
}

void returnMenu(uint8_t reopen) {
  SMenuState& m = gMenuState;
  if (m.menuStackDepth <= 0) {
    openMenu(EMenuId::kNone);
    return;
  }
  m.menuStackDepth--;
  int32_t selection = m.menuStackSelections[m.menuStackDepth];
  if (reopen) openMenu(m.menuStackIds[m.menuStackDepth]);
  m.menuSelection = selection;
}

void callMessageMenu(const char* text) {
  snprintf(gMenuState.menuMessage, sizeof gMenuState.menuMessage, "%s", text ? text : "");
  callMenu(EMenuId::kMessage);
}
