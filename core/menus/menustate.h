// The menus' one process-wide state: the current screen and its items, the stack of screens to
// return to, the previous screen's copies that its frame slides out with, the timers that drive
// the highlight and the slide, and the texts the message box and the front end read. Set up once
// at start-up by setupMenuState; tests put it back with resetMenuState. Main thread only.
#pragma once

#include <cstdint>

#include "core/menus/menuids.h"
#include "core/menus/menusound.h"
#include "core/menus/menuupdate.h"
#include "core/state/chudtimer.h"

constexpr int kMaxMenuItems = 129;
constexpr int kMenuStackSize = 10;
constexpr int kMenuLabelSize = 100;
constexpr int kMenuTitleSize = 64;
constexpr int kMenuBodySize = 512;
constexpr int kMenuMessageSize = 128;
constexpr int kMenuItemTextSize = 96;  // a value item's text runs over both choice fields
constexpr int kSaveGameMenuSlots = 6;

// What an item does with the keys.
enum EMenuItemKind : int32_t {
  kMenuItemAction = 0,
  kMenuItemChoice = 1,  // left and right step its value, Enter steps it forward
  kMenuItemToggle = 2,  // two texts, Enter flips it
  kMenuItemValue = 3,   // a float with a text, changed by left and right only
};

// One line of a menu. The toggle's index and the value item's float live in their own fields
// here (they shared the value text's first bytes once), and the value item's 96-character text
// has a field of its own in place of running on from one choice text into the next.
struct SMenuItem {
  int32_t kind;
  EMenuAction action;  // run on activation; kBack makes Enter act as "back"
  char label[kMenuLabelSize];
  char valueText[kMenuLabelSize];  // kinds 0 and 1: the right-hand text, may be empty
  int32_t value;  // kind 2: the chosen text, 0 or 1
  float floatValue;  // kind 3
  char choiceText[32];  // kind 2: the text of choice 0
  char choiceText2[64];  // kind 2: the text of choice 1
  char itemText[kMenuItemTextSize];  // kind 3: the item's text
  int32_t labelWidth;  // pixels in the title font
  int32_t valueWidth;  // kinds 0 and 1 with a value text; else 0
  int32_t extra;  // free for screens that need more
  int32_t extra2;
};

// A save slot's row on the save and load lists, filled by the save-slot list.
struct SSaveGameMenuItems {
  int32_t fields[9];
};

struct SMenuState {
  EMenuId menuId;
  EMenuId prevMenuId;  // the id before the last change of id
  int32_t menuSelection;
  int32_t prevMenuSelection;
  int32_t menuStackDepth;
  EMenuId menuStackIds[kMenuStackSize];
  int32_t menuStackSelections[kMenuStackSize];
  int32_t menuInGame;  // 1 while the menus are over a running level
  int32_t menuItemCount;
  SMenuItem menuItems[kMaxMenuItems];
  int32_t prevMenuItemCount;
  SMenuItem prevMenuItems[kMaxMenuItems];  // for the slide-out of the old frame
  char menuTitle[kMenuTitleSize];
  char menuBody[kMenuBodySize];
  char prevMenuTitle[kMenuTitleSize];
  char prevMenuBody[kMenuBodySize];
  int32_t menuPopup;  // 1 when drawn as a framed box
  int32_t prevMenuPopup;
  CHUDTimer menuSlideTimer;
  int32_t menuSliding;  // input waits while the frame slides
  CHUDTimer menuHighlightTimer;
  float menuPulse;  // seconds, in [0, 2)
  char menuMessage[kMenuMessageSize];  // what the message box shows
  char menuMissionName[128];  // the mission the front end starts next
  // The area the next-mission screen shows: worked out by its build, which looks the mission up
  // in the data, not by every frame's drawing.
  int32_t nextMissionArea;
  // Read by the save-complete screen; only the quick-save prompt sets it.
  uint8_t quickSaveRequested;
  // The backdrop pose depth the current screen asks for, and the one last stepped to (the pose
  // itself is the backdrop pieces', gBackgroundKeys).
  int32_t panelDepth;
  int32_t panelDepthShown;
  EMenuId frontEndReturnMenu;
  // The level score tally's ramps and stage.
  CHUDTimer scoreCountTimer;
  CHUDTimer scoreBounceTimer;
  int32_t scoreStage;
  SSaveGameMenuItems saveGameMenuItems[kSaveGameMenuSlots];
  SMenuUpdateState update;  // what the update keeps from frame to frame
  SMenuSounds sounds;       // the handles the players keep
};

extern SMenuState gMenuState;

// Program start: the ramps, the save-slot rows and the backdrop state, in that order.
void setupMenuState();
// Everything back to program start (zeros, then setupMenuState); for tests.
void resetMenuState();
