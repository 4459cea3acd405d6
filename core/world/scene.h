// The scene's fixed storage that the sky pass draws: the star quads built at scene start.
#pragma once

#include <cstdint>

#include "engine/draw/vertex.h"

constexpr int kStarQuads = 200;
constexpr int kMaxVolumetricFogParticles = 4000;

// The star quads, built at scene start; main thread only.
struct SStarQuads {
  SDX8LVertex vertices[kStarQuads * 4];
  uint16_t indices[kStarQuads * 6];
};
extern SStarQuads gStars;

// 200 quads on a sphere of the radius around the camera, at random headings and elevations.
void buildStarQuads(float radius);
