// The menu stack as the game drives it: which screen is open (0 for none), opening one, running
// its input once a frame, drawing it over the frame, the pulse of a selected item's colour and
// the menu textures. Until the screens are in the program these are entry points that keep their
// callers in place and say once that they were reached. Main thread only.
#pragma once

#include <cstdint>

// The menu screens by id.
enum EMenuId : int32_t {
  kMenuNone = 0,
  kMenuTitle = 1,
  kMenuFileOptions = 3,
  kMenuDifficulty = 5,
  kMenuLoadList = 8,
  kMenuSaveList = 10,
  kMenuSaveComplete = 11,
  kMenuStorageList = 12,
  kMenuQuickSavePrompt = 14,
  kMenuAreaSavePrompt = 15,
  kMenuSaveSlots = 16,
  kMenuControllerLost = 19,
  kMenuPause = 20,
  kMenuLoadConfirm = 22,
  kMenuOverwriteConfirm = 24,
  kMenuGameOver = 25,
  kMenuOptions = 26,
  kMenuControls = 27,
  kMenuKeyCapture = 28,
  kMenuAxisCapture = 29,
  kMenuButtonCapture = 30,
  kMenuSoundOptions = 31,
  kMenuKeyboardControls = 34,
  kMenuCalibrate = 36,
  kMenuCentreStick = 37,
  kMenuMessage = 38,
  kMenuHelp = 45,
  kMenuStorageCheck = 47,
  kMenuLevelMap = 50,
  kMenuMain = 52,
  kMenuQuickSaved = 57,
  kMenuQuickSaveHelp = 59,
  kMenuLevelScore = 63,
  kMenuMissionComplete = 64,
  kMenuCheatResult = 65,
  kMenuCheats = 66,
  kMenuQuitPrompt = 67,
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
