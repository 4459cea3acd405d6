// What the front end's loop calls outside the menus: movies, play, freeing a level's data, the
// texture reload, the mission picker and the credits. The game's own, always: a test seam only,
// where the front-end tests put recorders; nothing in the program sets it. `beginTurn` runs first
// at each loop top and `afterFrame` after each front-end frame; the game's own pace a headless
// run, which has no display to wait on: each front-end frame lasts 1/30 s on a clock of its own,
// so that an input script's waits take the same time on any machine, and with no input script
// left to drive the menus the run leaves its third frame as frontend.tga and closes its window.
#pragma once

#include <cstdint>

struct SFrontEndLinks {
  void (*playVideo)(const char* name);
  void (*playLevel)(const char* mission);
  void (*resumeGame)();
  void (*freeLevelData)();
  void (*reloadTextures)();
  void (*pickMission)();
  void (*rollCredits)();
  void (*beginTurn)();
  void (*afterFrame)();
};
extern SFrontEndLinks gFrontEndLinks;

// Puts the game's own entries back.
void resetFrontEndLinks();

// Seconds without input on the title menu after which the attract movie plays.
constexpr float kAttractIdleSeconds = 30.0f;
