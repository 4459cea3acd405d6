// The vertex records that every drawing call takes, in the byte layouts that the renderer copies
// and that model files store. Colours are 0xAARRGGBB words; triangles are 16-bit index lists.
#pragma once

#include <cstddef>
#include <cstdint>

// Lit by the renderer's lights.
struct SVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
static_assert(sizeof(SVertex) == 32);

// Pre-lit: the colour is final.
struct SDX8LVertex {
  float x, y, z;
  uint32_t reserved;
  uint32_t colour;
  uint32_t specular;
  float u, v;
};
static_assert(sizeof(SDX8LVertex) == 32 && offsetof(SDX8LVertex, colour) == 16);

// Screen space: pixels from the top-left, y down; rhw = 1/z.
struct SD3DTLVertex {
  float x, y, z;
  float rhw;
  uint32_t colour;
  uint32_t specular;
  float u, v;
};
static_assert(sizeof(SD3DTLVertex) == 32 && offsetof(SD3DTLVertex, colour) == 16);

// Skinned: the vertex once per influencing bone, each copy in that bone's own space.
struct SVertexBone {
  int32_t boneCount;
  float position[4][3];
  float weight[4];
  float nx, ny, nz;
  int32_t boneIndex[4];
  float u, v;
  float basisS[3];
  float basisT[3];
};
static_assert(sizeof(SVertexBone) == 128 && offsetof(SVertexBone, weight) == 52 &&
              offsetof(SVertexBone, nx) == 68 && offsetof(SVertexBone, boneIndex) == 80 &&
              offsetof(SVertexBone, u) == 96 && offsetof(SVertexBone, basisS) == 104 &&
              offsetof(SVertexBone, basisT) == 116);

// Tangent basis and a second texture-coordinate set.
struct SVertexBasis {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
  float basisS[3];
  float basisT[3];
  float u2, v2;
  float extra[3];
  uint32_t colour;
};
static_assert(sizeof(SVertexBasis) == 80 && offsetof(SVertexBasis, basisS) == 32 &&
              offsetof(SVertexBasis, u2) == 56 && offsetof(SVertexBasis, colour) == 76);

// Shadow volumes: position only.
struct SVertexStencil {
  float x, y, z;
};
static_assert(sizeof(SVertexStencil) == 12);

// Clip flags of SVertexClip and the out-codes of the visibility tests.
enum : int32_t {
  kClipRight = 0x1,
  kClipLeft = 0x2,
  kClipTop = 0x4,
  kClipBottom = 0x8,
  kClipNear = 0x10,
  kClipFar = 0x20,
};

// The software path's transformed vertex: camera coordinates already scaled by the projection,
// so the view volume is |x| <= z, |y| <= z.
struct alignas(64) SVertexClip {
  float x, y, z;
  float rz;  // 1/z, valid only where set (no clip flags, or after clipping)
  int32_t clipFlags;
  float sx, sy;
  float u, v;
  float blue, green, red, alpha;
  float fog;
  float q;
  uint32_t spare;
};
static_assert(sizeof(SVertexClip) == 64 && offsetof(SVertexClip, clipFlags) == 16 &&
              offsetof(SVertexClip, u) == 28 && offsetof(SVertexClip, blue) == 36 &&
              offsetof(SVertexClip, fog) == 52);
