// The demo's textures: the ones the engine itself names.
#pragma once

// Adds them to the demo pods; false after printing why on failure.
bool addDemoTextures();
