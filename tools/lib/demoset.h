// A small set for demo data, tests and fuzz seeds: three rooms in a row along x (0..20, 20..40,
// 40..60; floor y = 0, z 0..20) joined by two doorways, the last room open to the sky. Each floor
// has its own ground type; the middle room has a window pane that sight lines pass and a
// breakable crate stack (intact, damaged, broken); the last room places a hardware brush. Four
// lights, a five-node BSP with three leaves and a path graph through the rooms.
#pragma once

#include "tools/lib/bstwriter.h"

namespace tools {

SBstSet makeDemoSet();
// A collision quad a, b, c, d (two triangles; the face normal follows (b - a) x (c - b)).
SBstCollisionPart makeQuadPart(const std::string& name, CVector a, CVector b, CVector c, CVector d,
                               int32_t surfaceType, int32_t flags = 0);

}  // namespace tools
