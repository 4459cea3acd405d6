// The front end: intro movies, menus and every level played from them.
#pragma once

#include <cstdint>

// The front end: runs until the player quits, playing every game started from its menus.
void runFrontEnd();

// The front end's loop state, written by its loop and its screens on the main thread.
struct SFrontEnd {
  // Set when the front end's next turn must play movies first (the attract movie after the
  // intro); the storage check sets it when it passes.
  bool playMovies = true;
  // 1 until the front end's loop top has run once; the warning popup's confirm clears it again.
  int32_t firstPass = 1;
  int unscriptedFrames = 0;  // headless frames run without a script, for a run's end
};
extern SFrontEnd gFrontEnd;
