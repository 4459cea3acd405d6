// Filling the current menu's title, body and items. buildMenu runs a common start (the copies
// the old frame slides out with, on a fresh open), the screen of the current id, and a common
// end (the backdrop pose step and the pad-arrow flag). The screens live in files by group.
#pragma once

#include <cstdint>

// What a screen may change about the build it runs in.
struct SMenuBuild {
  int32_t padArrows;  // 1: the pad drives the arrow keys on this menu
};

// fresh is 1 when openMenu has just made the id current, 0 for a rebuild in place.
void buildMenu(uint8_t fresh);

// Title and body, translated (unless `translate` is 0) and cut to their fields.
void setMenuTitle(const char* text, bool translate = true);
void setMenuBody(const char* text, bool translate = true);

// The screens of the title and of a running level (ids 0, 1, 11, 13, 14, 15, 19 to 23, 25, 64).
// False when the id has no screen here.
bool buildTitleAndGameScreen(int32_t id, SMenuBuild& build);
// The screens of a new game, the options and the way from mission to mission (ids 2 to 5, 26,
// 27, 50 to 56, 61 to 63 and 68), and those of the save lists (8, 10, 16 to 18, 24).
bool buildFlowScreen(int32_t id);
bool buildSaveScreen(int32_t id, uint8_t fresh);
// The option screens, ids 28 to 37.
bool buildOptionScreen(int32_t id, SMenuBuild& build);
// The message boxes, confirmations, cheats, cheat code entry and result and help (38, 39, 41,
// 44, 57 to 60, 65 to 67), and the developer menus (42, 43).
bool buildMessageScreen(int32_t id, uint8_t fresh);
bool buildDeveloperScreen(int32_t id);
// The popup every id without a screen of its own gets.
void buildFallbackScreen();
