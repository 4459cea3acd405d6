// The front end's loop reaches the game above the menus through the services record (play a
// mission, resume a loaded game, roll the credits, free a level's data). A headless run, which has
// no display to wait on, paces itself: each front-end frame lasts 1/30 s on the headless clock, so
// that an input script's waits take the same time on any machine, and with no input script left
// to drive the menus the run leaves its third frame as frontend.tga and closes its window. Game
// thread only.
#pragma once

// Seconds without input on the title menu after which the attract movie plays.
constexpr float kAttractIdleSeconds = 30.0f;
