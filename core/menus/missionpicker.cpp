// The developer mission picker: any mission file of the world folder, chosen in the tool-window
// file chooser and played at once.
#include <cstdio>

#include "core/menus/menu.h"
#include "core/menus/menuactions.h"
#include "core/menus/menusave.h"
#include "core/menus/menustate.h"
#include "core/state/dfont.h"
#include "core/state/services.h"
#include "shape/edtools.h"

namespace missionpicker {

// The chooser's result, then copied to the menus' mission name.
constexpr int kChosenNameSize = 256;

}  // namespace missionpicker

void pickDeveloperMission() {
  openMenu(EMenuId::kNone);
  CFont* const font = gEdFont;
  if (gFonts.medium) gEdFont = gFonts.medium;
  char chosen[missionpicker::kChosenNameSize] = {};
  const int picked = CEditorTools::chooseFile("Select mission to play", "world", "*.msn", chosen, 0);
  gEdFont = font;
  if (!picked || !chosen[0]) return;
  snprintf(gMenuState.menuMissionName, sizeof gMenuState.menuMissionName, "%s", chosen);
  gMenuSave.currentName[0] = 0;
  gCoreServices.playLevel(gMenuState.menuMissionName);
}
