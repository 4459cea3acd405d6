/*
 * Holds the one state the menus share and brings it to its starting values. A reset clears
 * everything and then runs the set-up, which gives the timers their ranges, marks the save slots
 * unused and links the frames to the highlight timer.
 */
#include "core/menus/menustate.h"

#include <cstring>

#include "core/menus/menu.h"
#include "core/menus/menudraw.h"
#include "core/menus/menuframe.h"
#include "core/menus/menuframekeys.h"
#include "core/menus/menuinput.h"
#include "core/menus/menusound.h"
#include "core/menus/menuspecial.h"
#include "core/menus/menustack.h"
#include "core/menus/menuupdate.h"

SMenuState gMenuState;

namespace menustate {

void setupSaveGameMenuItem(SSaveGameMenuItems* item) {
  // Fields 2..4 are left for the save-slot list to fill.
  item->fields[0] = -1;
  item->fields[1] = 0;
  // Field 5 at -1 is also how the save screens mark an empty slot.
  for (int i = 5; i < 9; i++) item->fields[i] = -1;
}

}  // namespace menustate

void setupMenuState() {
  SMenuState& m = gMenuState;
  m.scoreCountTimer.set(0.0f, 5.0f, 10.0f, CHUDTimer::kOnce);
  m.scoreBounceTimer.set(-1.0f, 1.0f, 10.0f, CHUDTimer::kOnce);
  initBackgroundKeys();
  for (SSaveGameMenuItems& item : m.saveGameMenuItems) menustate::setupSaveGameMenuItem(&item);
  m.menuHighlightTimer.set(0.0f, 1.0f, 1.0f, CHUDTimer::kPingPong);
  m.menuSlideTimer.set(0.0f, 1.0f, 4.0f, CHUDTimer::kOnce);
  // The frames keep a pointer into gMenuState, which stays valid because the state is a global.
  gMenuFrames.highlight = &m.menuHighlightTimer;
  resetMenuFrames();
}

void resetMenuState() {
  // Must come before setupMenuState, or it would wipe the timers and slot marks set there.
  memset(&gMenuState, 0, sizeof gMenuState);
  gLevelSelectShown = SLevelSelectShown{};
  gMenuFade = 0.0f;
  setupMenuState();
}
