// The menu stack as the game drives it: which screen is open (0 for none), opening one, running
// its input once a frame and drawing it over the frame.
#pragma once

#include <cstdint>

// Menu screens the game opens by id.
enum EMenuId : int32_t {
  kMenuNone = 0,
  kMenuPause = 20,
  kMenuGameOver = 25,
  kMenuCustomizeKeys = 28,
  kMenuLevelMap = 50,
  kMenuMain = 52,
  kMenuLevelScore = 63,
};

// What a screen's input asks of the game.
enum EMenuResult : int32_t {
  kMenuResultNothing = 0,
  kMenuResultSkipCinematic = 3,
  kMenuResultLoadGame = 4,
  kMenuResultLeave = 5,
  kMenuResultQuit = 6,
};

// The screen on top, kMenuNone when no menu is open.
int32_t getMenu();
// Opens the screen (kMenuNone closes every menu).
void openMenu(int32_t id);
// Runs the open screen's input for this frame; the result tells the game what to do.
int32_t updateMenu();
// Draws the open screen over the frame.
void drawMenu();
