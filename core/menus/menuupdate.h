// The menus' per-frame input: updateMenu (declared in menu.h) keeps the menu timers going, turns
// the frame's keys into one menu command, moves the selection, sounds it, handles "back" and
// "start" per screen and activates the selected item through runMenuAction. This header holds
// the commands, the little state the update keeps between frames and the pieces its files share.
#pragma once

#include <cstdint>

#include "core/menus/menuids.h"

// One frame's menu command.
enum EMenuCommand : int32_t {
  kMenuCmdNone = 0,
  kMenuCmdConfirm = 1,
  kMenuCmdBack = 2,
  kMenuCmdPrevious = 3,  // left
  kMenuCmdNext = 4,      // right
  kMenuCmdStart = 5,     // the middle mouse button
  kMenuCmdCheatUp = 6,   // the cheat screen's own commands; 6 and 7 also sound up and down
  kMenuCmdCheatDown = 7,
  kMenuCmdCheatConfirm = 8,
  kMenuCmdCheatErase = 9,
};

// Result codes of updateMenu besides those menu.h names.
enum EMenuUpdateResult : int32_t {
  kMenuResultStart = 1,   // a start action chose what to play
  kMenuResultResume = 2,  // back to the running game
  kMenuResultCredits = 7,
};

// What runMenuAction answers for a row that returns no code: updateMenu rebuilds the menu.
constexpr int32_t kMenuActionRebuild = -1;

// State the update keeps from frame to frame.
struct SMenuUpdateState {
  EMenuId lastIdSeen;   // the id the highlight last restarted for
  int32_t idSeen;       // 0 until the first update has remembered an id
  float scoreProgress;  // the level score's count, 0..1
  float scoreBounce;
  int32_t scoreSkip;      // 1: the next update finishes the tally's stage
  int32_t storageStatus;  // 0, -2 no storage device, -3 not enough free space
  int32_t storageFreeSpace;
  int32_t saveDevice;      // the storage device the save and load screens work on
  int32_t cheatWordCount;  // words entered on the cheat screen
};

// The item action table's one entry: runs the row of `code` for `command` and returns its result
// code, or kMenuActionRebuild when the row returns none.
int32_t runMenuAction(EMenuAction code, int32_t command);

// Going back one level: pop and reopen the popped menu with its selection; every menu closes
// when nothing is stacked.
void goBackOneLevel();
// The first storage device's id, -1 when there is none.
int32_t firstStorageDevice();

// The frame's keys as one command (steps up to the map button, Esc and start); moves the
// selection and sounds up and down on the way.
int32_t readMenuCommand();
// What start (5) and back (2) do on the current screen; both return updateMenu's result.
int32_t runMenuStart();
int32_t runMenuBack();
// Activates the selected item with the command: its row, then the rebuild when it returns none.
int32_t activateMenuItem(int32_t command);
