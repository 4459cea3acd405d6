// The front end: intro movies, menus and every level played from them.
#pragma once

void runFrontEnd();

// Set when the front end's next turn must play movies first (the attract movie after the intro);
// the storage check sets it when it passes.
extern bool gFrontEndPlayMovies;
