// The set water's reflection: the world mirrored in the water plane, drawn into render texture
// 0, and the projection through which the water surface samples it.
#pragma once

#include "engine/math/vector.h"

// Draws the mirrored world above the set water into render texture 0 and leaves it bound to
// stage 0 (the set's renderWaterReflection).
void renderWaterReflection();
// Texture coordinates of a point of the detailed mesh in the reflection: the mirrored camera's
// projection, depth kept at 1 or more.
void waterReflectionTexCoords(const CVector& point, float* u, float* v);
// The same projection as the drawing layer's texture projection, for the ring placed at ringPlace.
void projectWaterReflectionOntoRing(const CVector& ringPlace);
