// What the front end's loop calls outside the menus: movies, play, freeing a level's data, the
// texture reload, the mission picker and the credits. The game's own by default; a test may put
// recorders in their place. `afterFrame` (null by default) runs after each front-end frame.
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
  void (*afterFrame)();
};
extern SFrontEndLinks gFrontEndLinks;

// Puts the game's own entries back.
void resetFrontEndLinks();

// Seconds without input on the title menu after which the attract movie plays.
constexpr float kAttractIdleSeconds = 30.0f;
