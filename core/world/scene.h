// The scene's fixed storage that the sky pass draws: the star quads built at scene start.
#pragma once

#include <cstdint>

#include "engine/draw/vertex.h"

constexpr int kStarQuads = 200;
constexpr int kMaxVolumetricFogParticles = 4000;

extern SDX8LVertex gStarVertices[kStarQuads * 4];
extern uint16_t gStarIndices[kStarQuads * 6];

// 200 quads on a sphere of the radius around the camera, at random headings and elevations.
void buildStarQuads(float radius);
