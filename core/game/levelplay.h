// Level play: from the front end's choice of a mission through loading, the game loop, the
// queued movies and the game-over choices, on to every mission that follows; what it reaches in
// the mission, the movie player and the menus goes through gLevelCalls (levelcalls.h).
// Game thread only.
#pragma once

#include <cstdint>

constexpr int kMissionPathSize = 256;

// The path of the mission last loaded; a load of the same name keeps its set and packages.
extern char gCurrentMissionPath[kMissionPathSize];

// Carries the hero's guns over from the level-start record, with the guns the level gives.
void restoreHeroGuns();
// Frees the level, plays its movies and plays each next mission until none is named.
void runLevelEndLoop();
// Runs the game-over menu until the player loads a game, goes on or quits (which clears the next
// mission).
void runGameOverMenu();
