// What the game loop and its drawing ask of the menu system: which menu is open, whether its
// background lets the game show through, drawing it, the pulse of a selected item's colour, and
// the menu textures. The menu screens themselves are not in the program yet: these entries keep
// their callers in place and say once that they were reached.
#pragma once

#include <cstdint>

constexpr int32_t kNoMenu = -1;
constexpr int32_t kMapMenu = 50;  // the level map: it hides the HUD

struct SMenuState {
  int32_t current = kNoMenu;
  float fade = 0.0f;  // not 0 while the game shows through the menu's background
};
extern SMenuState gMenuState;

inline bool isMenuOpen() { return gMenuState.current != kNoMenu; }

void drawMenu();
void drawPressStartPrompt();
// A colour between a and b by the pulse clock.
uint32_t pulseMenuColour(uint32_t a, uint32_t b);
void advanceMenuPulse();
void cacheMenuTextures();
void freeMenuTextures();
