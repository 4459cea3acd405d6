// The front end: intro movies, menus and every level played from them.
#pragma once

#include <cstdint>

// The front end: runs until the player quits, playing every game started from its menus.
void runFrontEnd();

// Set when the front end's next turn must play movies first (the attract movie after the intro);
// the storage check sets it when it passes.
extern bool gFrontEndPlayMovies;
// 1 until the front end's loop top has run once; the warning popup's confirm clears it again.
extern int32_t gFrontEndFirstPass;
