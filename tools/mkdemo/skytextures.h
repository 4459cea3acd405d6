// The demo's sky backdrop and full-screen pictures: the game's star field, haze, planet and
// moons, the in-game menu background and the demo mission's loading picture.
#pragma once

// Adds them to the art pod; false after printing why on failure.
bool addDemoSkyTextures();
