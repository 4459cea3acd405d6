// The front end: intro movies, menus and every level played from them.
#pragma once

#include <cstdint>

// The front end: runs until the player quits, playing every game started from its menus.
void runFrontEnd();
// The demo crate, the title menu and then the demo mission, for as long as the menus cannot
// reach a mission of the demo data.
void runStandInFrontEnd();

// Set when the front end's next turn must play movies first (the attract movie after the intro);
// the storage check sets it when it passes.
extern bool gFrontEndPlayMovies;
// 1 until the front end's loop top has run once; the warning popup's confirm clears it again.
extern int32_t gFrontEndFirstPass;
