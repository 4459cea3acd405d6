// The menu stack as the game drives it: which screen is open (0 for none), opening one, running
// its input once a frame, drawing it over the frame, the pulse of a selected item's colour and
// the menu textures. Until the screens are in the program these are entry points that keep their
// callers in place and say once that they were reached. Main thread only.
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

inline bool isMenuOpen() { return getMenu() != kMenuNone; }
// Not 0 while the game shows through the open menu's background.
extern float gMenuFade;

void drawPressStartPrompt();
// A colour between a and b by the pulse clock.
uint32_t pulseMenuColour(uint32_t a, uint32_t b);
void advanceMenuPulse();
void cacheMenuTextures();
void freeMenuTextures();
