// A renderer with only the screen-space entry filled: what the software path hands it (the
// transformed, lit and clipped vertices) is recorded instead of being drawn.
#pragma once

#include <vector>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

namespace golden {

struct SCapturedDraw {
  std::vector<SVertexClip> vertices;
  std::vector<uint16_t> indices;
  int triangles = 0;
  int flags = 0;
};

inline std::vector<SCapturedDraw>& capturedDraws() {
  static std::vector<SCapturedDraw> draws;
  return draws;
}

inline int captureTLVerticesUP(const SVertexClip* v, int n, const uint16_t* idx, int tris, int flags) {
  SCapturedDraw d;
  d.vertices.assign(v, v + n);
  d.indices.assign(idx, idx + 3 * tris);
  d.triangles = tris;
  d.flags = flags;
  capturedDraws().push_back(d);
  return 1;
}

// From now on the software path hands its triangles to the recorder.
inline void captureScreenSpace() {
  capturedDraws().clear();
  gRenderApi.APIDLLdrawTLVerticesUP = captureTLVerticesUP;
  gRenderReady = 1;
}

inline int capturedTriangles() {
  int n = 0;
  for (const SCapturedDraw& d : capturedDraws()) n += d.triangles;
  return n;
}

}  // namespace golden
