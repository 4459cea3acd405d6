// The item action table: every action code (EMenuAction, menuids.h) is one row, run by
// runMenuAction (declared in menuupdate.h) with the frame's menu command. The plain push rows
// come first; the other rows live in files by family: screens and navigation, the game (new game,
// missions, saves, restarts, the score screen), the options (controls, sound, display) and the
// cheats with the developer settings.
#pragma once

#include <cstdint>

#include "core/menus/menuids.h"

// The developer mission picker: the menus close, a mission file is chosen in the world folder
// and played. Nothing calls it but the front end's start with no mission named.
void pickDeveloperMission();

namespace menuactions {

bool isRight(int32_t command);
// The pad check: true when it put up a message and the row ends; otherwise the pad in slot 0
// is the one in use.
bool padMessage();
void playCheatSound();
// After a sound device change: the output restarted in the default mode, with the level's sounds
// in game and the default music in the front end.
void restartSoundOutput();
// The mission the front end starts next, and that of both snapshots.
void setMenuMission(const char* name);

}  // namespace menuactions

// The plain push rows: true when the code is one, and its screen is pushed.
bool runPushRow(EMenuAction code);
// The families' rows; each answers the row's result code or kMenuActionRebuild.
int32_t runScreenAction(EMenuAction code, int32_t command);
int32_t runGameAction(EMenuAction code, int32_t command);
int32_t runOptionAction(EMenuAction code, int32_t command);
int32_t runCheatAction(EMenuAction code, int32_t command);
