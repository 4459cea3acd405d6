// The demo's textures of placed effects: the target reticle, flames, flies and light rays.
#pragma once

// Adds them to the art pod; false after printing why.
bool addDemoPropTextures();
