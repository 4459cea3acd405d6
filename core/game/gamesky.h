// The sky backdrop's textures and drifting state: stars, two haze layers, the specular noise the
// set renderer borrows, a planet and two moons. They live for the whole process, so the moons keep
// drifting and the haze keeps scrolling from level to level.
#pragma once

#include "engine/math/vector.h"
#include "engine/render/texture.h"

enum ESkyTexture : int {
  kSkyStars = 0,
  kSkyHazeVertical,
  kSkyHazeDiagonal,
  kSkySpecNoise,
  kSkyPlanet,
  kSkyMoon1,
  kSkyMoon2,
  kSkyTextureCount
};
struct SSkyState {
  float hazeU = 0.0f;
  float hazeV = 0.0f;
  CVector moonPosition[2] = {CVector(0, 0, 0), CVector(0, 0, 0)};
  float moonDirection[2] = {1.0f, 2.0f};  // pixels per second, signed
};

// The sky's textures, in the order the game caches them, and its drift; written by the sky's
// caching and drawing on the game thread, not thread-safe.
struct SSky {
  STextureRef textures[kSkyTextureCount];
  SSkyState state;
};
extern SSky gSky;
