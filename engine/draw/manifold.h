// Shadow-volume meshes: a mesh's triangles welded into shared positions with the one or two
// faces of every edge, from which the stencil shadow volume of a light is cast each frame.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

struct SManifoldEdge {
  uint16_t first;       // vertex
  uint16_t second;      // vertex
  uint16_t firstFace;   // the triangle that added the edge
  uint16_t secondFace;  // the triangle that shares it the other way round; kOpenFace while none
};
constexpr uint16_t kOpenFace = 0xFFFF;

class CManifoldMesh {
 public:
  ~CManifoldMesh();
  void clear();
  // weldMode 3 welds equal positions into a list of the mesh's own; any other mode m makes each
  // corner the first input vertex whose first m floats equal its own.
  void create(const void* data, int stride, int weldMode, int vertexCount, const uint16_t* indices,
              int triangleCount);
  int addVertex(const CVector* position);
  void addEdge(int first, int second, int face);
  // Draws the volume for the current matrix-stack entry; a null light is light 0's direction.
  void renderShadowVolume(const void* data, int stride, float length, const CVector* lightPosition);

  int32_t vertexCount;
  int32_t triangleCount;
  uint16_t* triangles;
  int32_t edgeCount;
  SManifoldEdge* edges;
  int32_t weldedCount;
  CVector* welded;  // room for 2 x vertexCount: the welded positions, then their extrusions
  float box[6];     // minimum x, y, z, maximum x, y, z; empty while a minimum exceeds its maximum
};
