// The camera-facing strip that bolts and beams are drawn as: a quad from a to b turned about its
// own axis so that it faces the camera, in world space.
#pragma once

#include <cstdint>

#include "engine/draw/renderstates.h"
#include "engine/draw/vertex.h"
#include "engine/math/vector.h"

struct STextureRef;

// Vertices b + s (0,0), a + s (1,0), a - s (1,1), b - s (0,1), where s is the unit side at right
// angles to the strip and to the view of its middle, times halfWidth.
void buildFacingStrip(SDX8LVertex out[4], const CVector& a, const CVector& b, float halfWidth, uint32_t colour);
// The two triangles (3, 2, 1) and (3, 1, 0) at the current matrix and render state.
void drawFacingStrip(const SDX8LVertex strip[4]);
// A beam from a to b as a facing strip, added over the world in world space: depth tested but not
// written, both faces, full clipping. The texture's address mode is the caller's. It leaves blending
// off, depth test and write on, no clipping and no culling.
void drawBeamStrip(const CVector& a, const CVector& b, float halfWidth, uint32_t colour, STextureRef* texture,
                   ESourceBlend sourceBlend);
