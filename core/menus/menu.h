// The menus as the game drives them: which screen is open (EMenuId::kNone for none), opening one,
// running its input once a frame, drawing it over the frame, the pulse of a selected item's
// colour and the menu textures. Main thread only.
#pragma once

#include <cstdint>

#include "core/menus/menuids.h"

// What a screen's input asks of the game.
enum EMenuResult : int32_t {
  kMenuResultNothing = 0,
  kMenuResultSkipCinematic = 3,
  kMenuResultLoadGame = 4,
  kMenuResultLeave = 5,
  kMenuResultQuit = 6,
};

// The screen on top, EMenuId::kNone when no menu is open.
EMenuId getMenu();
// Opens the screen (EMenuId::kNone closes every menu).
void openMenu(EMenuId id);
// Runs the open screen's input for this frame; the result tells the game what to do.
int32_t updateMenu();
// Draws the open screen over the frame.
void drawMenu();
// A whole-screen shade: the level darkened in game, the menus' black and glowing backdrop in the
// front end. Nothing draws it at present.
void drawMenuShade();

inline bool isMenuOpen() { return getMenu() != EMenuId::kNone; }
// Not 0 while the game shows through the open menu's background.
extern float gMenuFade;

void drawPressStartPrompt();
// A colour between a and b by the pulse clock.
uint32_t pulseMenuColour(uint32_t a, uint32_t b);
void advanceMenuPulse();
void cacheMenuTextures();
void freeMenuTextures();
