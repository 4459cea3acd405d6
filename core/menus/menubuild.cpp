#include "core/menus/menubuild.h"

#include <cstdio>
#include <cstring>

#include "core/menus/menuframekeys.h"
#include "core/menus/menuitems.h"
#include "core/menus/menustate.h"
#include "engine/base/newmsg.h"
#include "wincore/keyboard.h"

namespace menubuild {

void startBuild(uint8_t fresh) {
  SMenuState& m = gMenuState;
  if (fresh) {
    m.menuSlideTimer.restart(0);
    m.menuSliding = 1;
    m.prevMenuItemCount = m.menuItemCount;
    memcpy(m.prevMenuTitle, m.menuTitle, sizeof m.prevMenuTitle);
    memcpy(m.prevMenuBody, m.menuBody, sizeof m.prevMenuBody);
    m.prevMenuPopup = m.menuPopup;
    if (!m.prevMenuPopup) m.prevMenuTitle[0] = 0;  // a list menu leaves no title to slide out
    m.menuPopup = 0;
    memcpy(m.prevMenuItems, m.menuItems, sizeof m.prevMenuItems);
  }
  m.menuTitle[0] = 0;
  m.menuBody[0] = 0;
  m.menuItemCount = 0;
  // The other fields keep their contents: every adder clears its record first.
  for (SMenuItem& item : m.menuItems) item.label[0] = 0;
}

// One build moves the backdrop at most one pose toward the depth the screen asks for, and none
// while a move runs.
void stepBackdropPose() {
  SMenuState& m = gMenuState;
  if (m.panelDepthShown < m.panelDepth)
    stepBackgroundPoseUp();
  else if (m.panelDepthShown > m.panelDepth)
    stepBackgroundPoseDown();
  m.panelDepthShown = m.panelDepth;
}

void endBuild(uint8_t fresh, const SMenuBuild& build) {
  stepBackdropPose();
  if (fresh || !build.padArrows) setPadArrowKeys(build.padArrows);
}

template <size_t N>
void copyText(char (&to)[N], const char* text, bool translate) {
  if (!text) text = "";
  snprintf(to, N, "%s", translate ? translateMessage(text) : text);
}

}  // namespace menubuild

void setMenuTitle(const char* text, bool translate) { menubuild::copyText(gMenuState.menuTitle, text, translate); }
void setMenuBody(const char* text, bool translate) { menubuild::copyText(gMenuState.menuBody, text, translate); }

void buildFallbackScreen() {
  gMenuState.menuPopup = 1;
  setMenuTitle("WARNING");
  addActionItem(EMenuAction::kSaveWarning, translateMessage("You will not be able to save your game"), nullptr);
}

void buildMenu(uint8_t fresh) {
  menubuild::startBuild(fresh);
  SMenuBuild build{1};
  // An id without a screen of its own gets the fallback.
  const EMenuId id = gMenuState.menuId;
  if (!buildTitleAndGameScreen(id, build) && !buildFlowScreen(id) && !buildSaveScreen(id, fresh) &&
      !buildOptionScreen(id, build) && !buildMessageScreen(id, fresh) && !buildDeveloperScreen(id))
    buildFallbackScreen();
  menubuild::endBuild(fresh, build);
}
