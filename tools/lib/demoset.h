// A small set for demo data, tests and fuzz seeds: three rooms in a row along x (0..20, 20..40,
// 40..60; floor y = 0, z 0..20) joined by two doorways, the last room open to the sky. Each floor
// has its own ground type; the middle room has a window pane that sight lines pass and a
// breakable crate stack (intact, damaged, broken); the last room places a hardware brush. Five
// lights (the last a spot that can project a grille), a five-node BSP with three leaves and a path
// graph through the rooms. Every kind of part the room passes sort by is there, over plain, bumped,
// bumped and specular, alpha-tested and translucent materials, with each room's light texture, a
// sky model beyond the yard, fog, volumetric fog and the open water grid.
#pragma once

#include "tools/lib/bstwriter.h"

namespace tools {

SBstSet makeDemoSet();
// The demo set's sky: a box around the camera facing in, in one texture.
SSmbModel makeDemoSkyModel();
// Every texture the demo set and its sky name (materials, room light textures, sky, the
// projector's grille), as the set names them.
std::vector<std::string> demoSetTextureNames();
// A collision quad a, b, c, d (two triangles; the face normal follows (b - a) x (c - b)).
SBstCollisionPart makeQuadPart(const std::string& name, CVector a, CVector b, CVector c, CVector d,
                               int32_t surfaceType, int32_t flags = 0);

}  // namespace tools
