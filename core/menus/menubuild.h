// Filling the current menu's title, body and items. buildMenu runs a common start (the copies
// the old frame slides out with, on a fresh open), the screen of the current id, and a common
// end (the backdrop pose step and the pad-arrow flag). The screens live in files by group.
#pragma once

#include <cstdint>

#include "core/menus/menuids.h"

// What a screen may change about the build it runs in.
struct SMenuBuild {
  int32_t padArrows;  // 1: the pad drives the arrow keys on this menu
};

// fresh is 1 when openMenu has just made the id current, 0 for a rebuild in place.
void buildMenu(uint8_t fresh);

// Title and body, translated (unless `translate` is 0) and cut to their fields.
void setMenuTitle(const char* text, bool translate = true);
void setMenuBody(const char* text, bool translate = true);

// The screens by group, each in a file of its own with a switch over the ids it builds; each
// returns false for an id it has no screen for. The title and a running level (menuscreens.cpp):
bool buildTitleAndGameScreen(EMenuId id, SMenuBuild& build);
// A new game, the options and the way from mission to mission (menuscreensflow.cpp), and the
// save lists (menuscreenssave.cpp):
bool buildFlowScreen(EMenuId id);
bool buildSaveScreen(EMenuId id, uint8_t fresh);
// The option screens: captures, sound, display, bindings, calibration (menuscreensoptions.cpp).
bool buildOptionScreen(EMenuId id, SMenuBuild& build);
// The message boxes, confirmations, cheats, cheat code entry and result and help
// (menuscreensmessages.cpp), and the developer menus (developermenu.cpp).
bool buildMessageScreen(EMenuId id, uint8_t fresh);
bool buildDeveloperScreen(EMenuId id);
// The popup every id without a screen of its own gets.
void buildFallbackScreen();
