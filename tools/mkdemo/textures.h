// The demo's textures: the ones the engine itself names.
#pragma once

#include <cstdint>
#include <functional>

// Adds them to the demo pods; false after printing why on failure.
bool addDemoTextures();

// One 32-bit texture of size x size texels, every level drawn by texel(x, y), into the art pod;
// false after printing why.
bool addDemoPatternTexture(const char* name, int size, const std::function<uint32_t(int, int)>& texel);
