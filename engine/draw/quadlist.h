// Batches textured quads into one indexed triangle list, so that effect drawing submits hundreds
// of quads per polygon-list call. A builder owns no memory: vertices go into the drawing layer's
// scratch vertex buffer (1024 vertices) and indices into one static array shared by every builder
// (only one builder fills it at a time). A builder lives on the stack for one drawing loop.
#pragma once

#include <cstdint>

#include "engine/draw/vertex.h"

class CQuadBuilder {
 public:
  static constexpr int kMaxTriangles = 1000;
  static constexpr int kFlushVertices = 1020;  // 255 quads

  CQuadBuilder();
  ~CQuadBuilder();
  CQuadBuilder(const CQuadBuilder&) = delete;
  CQuadBuilder& operator=(const CQuadBuilder&) = delete;

  // The four vertices of the next quad, to be filled in place before addQuad.
  SDX8LVertex* nextQuad() { return &vertices[vertexCount]; }
  // Takes the four vertices at nextQuad() with the triangles (3, 2, 1) and (3, 1, 0).
  void addQuad();
  // Copies the four vertices in and takes them.
  void addQuad(const SDX8LVertex* four);
  bool needsFlush() const { return triangleCount >= kMaxTriangles || vertexCount >= kFlushVertices; }
  // Draws what was added at the current matrix and render state; nothing when empty.
  void flush();

  // The call a flush makes; tests put a recorder here.
  using DrawList = int (*)(const SDX8LVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount);
  static DrawList drawList;

  SDX8LVertex* vertices;
  int vertexCount = 0;
  int triangleCount = 0;
};
