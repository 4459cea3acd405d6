// Stencil shadow volumes of a plain triangle list: every edge of every face turned away from
// light 0 is extruded along the light, and the volume is drawn twice into the stencil buffer
// with opposite culling so that front and back faces count in opposite directions.
#include <cstdlib>

#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/statesaver.h"

void CMini3D::drawStencilVolume(const SVertexStencil* records, int recordCount, const uint16_t* indices,
                                int triangleCount, bool capped) {
  CRenderStateSaver saver(kSaveFog | kSaveAlphaBlend);
  disableFog();
  gShadowVolumeMode = 1;
  setStencilEnable(1);
  setStencilFunc(1);
  setStencilOp(capped ? 3 : 1);
  enableAlphaBlend();
  setBlendMode(kBlendModeAdd);
  setCullMode(kCullCounterClockwise);
  polyList(records, recordCount, indices, triangleCount);
  setCullMode(kCullClockwise);
  setStencilOp(capped ? 2 : 0);
  polyList(records, recordCount, indices, triangleCount);
  setStencilEnable(0);
  gShadowVolumeMode = 0;
  setBlendMode(kBlendModeAlpha);
  setCullMode(kCullCounterClockwise);
}

int gShadowVolumeMode = 0;

namespace {

void buildVolume(const float* positions, int strideFloats, int n, const uint16_t* indices, int triangleCount,
                 float length) {
  // The extruded copies are numbered n and up in 16-bit indices.
  if (n < 1 || 2 * n > 65536) return;
  auto* records = static_cast<SVertexStencil*>(malloc(sizeof(SVertexStencil) * size_t(2 * n > 0 ? 2 * n : 1)));
  auto* out = static_cast<uint16_t*>(malloc(sizeof(uint16_t) * 24 * size_t(triangleCount > 0 ? triangleCount : 1)));
  if (!records || !out) FATAL("CMini3D::renderShadowVolume - Out of memory");

  const float* light = CMini3D::topEntry()->light[0];
  bool capped = false;
  for (int i = 0; i < n; i++) {
    const float* p = positions + size_t(i) * strideFloats;
    records[i] = SVertexStencil{p[0], p[1], p[2]};
    records[n + i] = SVertexStencil{p[0] + length * light[0], p[1] + length * light[1], p[2] + length * light[2]};
  }
  // The near plane cuts the volume when a point or its extrusion lies in front of it.
  for (int i = 0; i < 2 * n && !capped; i++) {
    CVector point(records[i].x, records[i].y, records[i].z);
    SVertexClip c;
    CMini3D::transformVertex(&point, &c);
    if (c.z < CMini3D::nearDistance) capped = true;
  }

  int emitted = 0;
  auto emit = [&](int a, int b, int c) {
    out[emitted * 3] = uint16_t(a);
    out[emitted * 3 + 1] = uint16_t(b);
    out[emitted * 3 + 2] = uint16_t(c);
    emitted++;
  };
  for (int t = 0; t < triangleCount; t++) {
    int i0 = indices[t * 3], i1 = indices[t * 3 + 1], i2 = indices[t * 3 + 2];
    // Indices outside the list name no vertex: the triangle casts nothing.
    if (i0 >= n || i1 >= n || i2 >= n) continue;
    const SVertexStencil &p0 = records[i0], &p1 = records[i1], &p2 = records[i2];
    float ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
    float bx = p2.x - p1.x, by = p2.y - p1.y, bz = p2.z - p1.z;
    float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    if (nx * light[0] + ny * light[1] + nz * light[2] < 0.0f) {
      if (capped) emit(i0, i1, i2);
      continue;
    }
    int j0 = i0 + n, j1 = i1 + n, j2 = i2 + n;
    emit(i0, i1, j1);
    emit(i0, j1, j0);
    emit(i1, i2, j2);
    emit(i1, j2, j1);
    emit(i2, i0, j0);
    emit(i2, j0, j2);
    if (capped) emit(j0, j1, j2);
  }
  if (emitted > 0) CMini3D::drawStencilVolume(records, 2 * n, out, emitted, capped);
  free(records);
  free(out);
}

}  // namespace

void CMini3D::renderShadowVolume(const SVertex* vertices, int vertexCount, const uint16_t* indices,
                                 int triangleCount, float length) {
  buildVolume(&vertices->x, int(sizeof(SVertex) / sizeof(float)), vertexCount, indices, triangleCount, length);
}

void CMini3D::renderShadowVolume(const float* positions, int stride, int vertexCount, const uint16_t* indices,
                                 int triangleCount, float length) {
  int strideFloats = stride / 4;
  buildVolume(positions, strideFloats, vertexCount, indices, triangleCount, length);
}
