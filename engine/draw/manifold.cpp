/*
 * Builds the edge list of an indexed mesh once, then uses it to extrude a stencil shadow volume on
 * each draw. Creation merges equal vertices so that neighbouring triangles share indices, then
 * pairs up their edges. Rendering sorts faces by whether they face the light, raises side walls
 * where lit meets unlit, and adds caps when the volume reaches the near plane. The volume is
 * assembled in static buffers shared by all meshes, so two volumes cannot be built at once.
 */
#include "engine/draw/manifold.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/render/rendpkt.h"

namespace {

constexpr int kMaxVolumeVertices = 10000;
constexpr int kMaxVolumeTriangles = 10000;
constexpr int kMaxFaces = 5000;

SVertexStencil gPositions[kMaxVolumeVertices];
uint16_t gIndices[kMaxVolumeTriangles * 3];
uint8_t gLit[kMaxFaces];

const float* positionOf(const void* data, int strideFloats, int i) {
  return static_cast<const float*>(data) + size_t(i) * size_t(strideFloats);
}

// Creation starts the box inverted, minimum 1e37 and maximum -1e37, and fills it only in weld mode
// 3, so other meshes count as empty here.
bool boxEmpty(const float* box) { return box[0] > box[3] || box[1] > box[4] || box[2] > box[5]; }

}  // namespace

CManifoldMesh::~CManifoldMesh() {
  free(triangles);
  free(edges);
  free(welded);
}

// The pointers are dropped, not freed, so this is for a mesh that owns no buffers.
void CManifoldMesh::clear() {
  vertexCount = triangleCount = edgeCount = weldedCount = 0;
  triangles = nullptr;
  edges = nullptr;
  welded = nullptr;
}

int CManifoldMesh::addVertex(const CVector* p) {
  for (int i = 0; i < weldedCount; i++)
    if (welded[i].x == p->x && welded[i].y == p->y && welded[i].z == p->z) return i;
  welded[weldedCount] = *p;
  return weldedCount++;
}

// Two neighbours with consistent winding run along their shared edge in opposite directions, so
// only a reversed, still open entry is a match. An edge 4-7 of face 0 is closed by 7-4 of face 1;
// a third face on it starts a new entry.
void CManifoldMesh::addEdge(int first, int second, int face) {
  for (int i = 0; i < edgeCount; i++) {
    SManifoldEdge& e = edges[i];
    if (e.first == second && e.second == first && e.secondFace == kOpenFace) {
      e.secondFace = uint16_t(face);
      return;
    }
  }
  edges[edgeCount++] = SManifoldEdge{uint16_t(first), uint16_t(second), uint16_t(face), kOpenFace};
}

void CManifoldMesh::create(const void* data, int stride, int weldMode, int n, const uint16_t* indices, int t) {
  weldedCount = 0;
  triangleCount = 0;
  vertexCount = n;
  free(triangles);
  free(edges);
  free(welded);
  welded = nullptr;
  triangles = static_cast<uint16_t*>(malloc(sizeof(uint16_t) * 3 * size_t(t > 0 ? t : 1)));
  // Three edges per triangle is the worst case, when no edge is shared.
  edges = static_cast<SManifoldEdge*>(malloc(sizeof(SManifoldEdge) * 3 * size_t(t > 0 ? t : 1)));
  edgeCount = 0;
  if (!triangles || !edges) FATAL("CManifoldMesh::create - Out of memory");
  int strideFloats = stride / 4;
  for (int i = 0; i < 3 * t; i++)
    if (indices[i] >= n) FATAL("CManifoldMesh::create - Bad vertex index %d of %d", indices[i], n);

  // Mode 3 welds by position into an own array that the triangles then index. Other modes leave
  // the triangles indexing the caller's vertices, which must therefore be passed again at render
  // time.
  if (weldMode == 3) {
    welded = static_cast<CVector*>(malloc(sizeof(CVector) * 2 * size_t(n > 0 ? n : 1)));
    if (!welded) FATAL("CManifoldMesh::create - Out of memory");
    for (int i = 0; i < 3 * t; i++) {
      const float* p = positionOf(data, strideFloats, indices[i]);
      CVector v(p[0], p[1], p[2]);
      triangles[i] = uint16_t(addVertex(&v));
    }
  } else {
    // Only the floats a vertex has are compared.
    int m = weldMode < 0 ? 0 : weldMode > strideFloats ? strideFloats : weldMode;
    for (int i = 0; i < 3 * t; i++) {
      const float* own = positionOf(data, strideFloats, indices[i]);
      int found = indices[i];
      // The search stops at the vertex itself at the latest, so each corner gets its
      // lowest-numbered bytewise match.
      for (int j = 0; j < n; j++)
        if (memcmp(positionOf(data, strideFloats, j), own, sizeof(float) * size_t(m)) == 0) {
          found = j;
          break;
        }
      triangles[i] = uint16_t(found);
    }
  }
  triangleCount = t;
  for (int k = 0; k < t; k++) {
    int a = triangles[k * 3], b = triangles[k * 3 + 1], c = triangles[k * 3 + 2];
    addEdge(a, b, k);
    addEdge(b, c, k);
    addEdge(c, a, k);
  }
  box[0] = box[1] = box[2] = 1e37f;
  box[3] = box[4] = box[5] = -1e37f;
  if (weldMode == 3)
    for (int i = 0; i < n; i++) {
      const float* p = positionOf(data, strideFloats, i);
      for (int axis = 0; axis < 3; axis++) {
        if (p[axis] < box[axis]) box[axis] = p[axis];
        if (p[axis] > box[axis + 3]) box[axis + 3] = p[axis];
      }
    }
}

void CManifoldMesh::renderShadowVolume(const void* data, int stride, float length, const CVector* light) {
  if (2 * vertexCount > kMaxVolumeVertices) {
    debugPrintf("CManifoldMesh::renderShadowVolume - Too many vertices\n");
    return;
  }
  if (triangleCount > kMaxFaces) {
    debugPrintf("CManifoldMesh::renderShadowVolume - Too many faces\n");
    return;
  }
  const float* l = CMini3D::topEntry()->light[0];
  CVector direction(l[0], l[1], l[2]);
  float nearZ = CMini3D::nearDistance;
  // Moves a point away from the light. With a point light at the origin and length 10, (3, 0, 4)
  // is at distance 5, so the factor is 2 and the result is (9, 0, 12).
  auto extrude = [&](const CVector& v) {
    if (!light) return CVector(v.x + direction.x * length, v.y + direction.y * length, v.z + direction.z * length);
    CVector d(v.x - light->x, v.y - light->y, v.z - light->z);
    float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A point on the light itself casts nothing.
    float s = distance > 0.0f ? length / distance : 0.0f;
    return CVector(v.x + d.x * s, v.y + d.y * s, v.z + d.z * s);
  };

  SVertexStencil* positions = gPositions;
  int count = weldedCount ? weldedCount : vertexCount;
  bool capped = false;
  bool emptyBox = boxEmpty(box);
  if (!emptyBox) {
    int all = -1, any = 0;
    for (int i = 0; i < 8; i++) {
      CVector corner((i & 1) ? box[3] : box[0], (i & 2) ? box[4] : box[1], (i & 4) ? box[5] : box[2]);
      CVector far = extrude(corner);
      int a = CMini3D::getNearClipFlags(&corner), b = CMini3D::getNearClipFlags(&far);
      all &= a & b;
      any |= a | b;
    }
    // A clip flag shared by all eight corners, near and extruded alike, means there is nothing to
    // draw.
    if (all) return;
    if (any & kClipNear) capped = true;
  }

  int strideFloats = stride / 4;
  for (int i = 0; i < count; i++) {
    CVector p = weldedCount ? welded[i] : [&] {
      const float* f = positionOf(data, strideFloats, i);
      return CVector(f[0], f[1], f[2]);
    }();
    positions[i] = SVertexStencil{p.x, p.y, p.z};
    CVector e = extrude(p);
    // The extruded copy of vertex i sits at count + i; the caps and walls below rely on this.
    positions[count + i] = SVertexStencil{e.x, e.y, e.z};
  }
  if (emptyBox)
    for (int i = 0; i < 2 * count && !capped; i++) {
      CVector p(positions[i].x, positions[i].y, positions[i].z);
      if (CMini3D::viewDepth(&p) < nearZ) capped = true;
    }

  int emitted = 0;
  bool overflow = false;
  auto emit = [&](int a, int b, int c) {
    // After an overflow the whole volume is dropped, since one with triangles left out would not
    // be closed.
    if (emitted >= kMaxVolumeTriangles) {
      overflow = true;
      return;
    }
    gIndices[emitted * 3] = uint16_t(a);
    gIndices[emitted * 3 + 1] = uint16_t(b);
    gIndices[emitted * 3 + 2] = uint16_t(c);
    emitted++;
  };
  auto depthBeyondNear = [&](int i) {
    CVector p(positions[i].x, positions[i].y, positions[i].z);
    return CMini3D::viewDepth(&p) > nearZ;
  };

  memset(gLit, 0, size_t(triangleCount));
  for (int k = 0; k < triangleCount; k++) {
    int a = triangles[k * 3], b = triangles[k * 3 + 1], c = triangles[k * 3 + 2];
    const SVertexStencil &A = positions[a], &B = positions[b], &C = positions[c];
    float ux = B.x - A.x, uy = B.y - A.y, uz = B.z - A.z;
    float vx = C.x - B.x, vy = C.y - B.y, vz = C.z - B.z;
    float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    float s = light ? nx * (A.x - light->x) + ny * (A.y - light->y) + nz * (A.z - light->z)
                    : nx * direction.x + ny * direction.y + nz * direction.z;
    // A normal pointing against the light's direction marks a lit face. Unlit faces supply the
    // caps: the far one keeps their winding, the near one reverses it so that both face outwards.
    // A cap triangle with no corner deeper than the near distance is skipped.
    if (s < 0.0f) {
      gLit[k] = 1;
    } else if (capped) {
      if (depthBeyondNear(a + count) || depthBeyondNear(b + count) || depthBeyondNear(c + count))
        emit(a + count, b + count, c + count);
      if (depthBeyondNear(a) || depthBeyondNear(b) || depthBeyondNear(c)) emit(c, b, a);
    }
  }
  for (int i = 0; i < edgeCount; i++) {
    const SManifoldEdge& e = edges[i];
    bool open = e.secondFace == kOpenFace;
    bool firstLit = gLit[e.firstFace] != 0;
    // An open edge has no neighbour to compare with, so it gets a wall just when its one face is
    // unlit.
    bool silhouette = open ? !firstLit : firstLit != (gLit[e.secondFace] != 0);
    if (!silhouette) continue;
    // p to q follows the unlit face's winding, which keeps the walls consistent with the caps.
    // With count 8, p 2 and q 5, the wall is (2, 5, 13) and (2, 13, 10).
    int p = firstLit ? e.second : e.first, q = firstLit ? e.first : e.second;
    emit(p, q, q + count);
    emit(p, q + count, p + count);
  }
  if (overflow) {
    debugPrintf("CManifoldMesh::renderShadowVolume - Too many faces\n");
    return;
  }
  if (emitted == 0) return;

  CMini3D::drawStencilVolume(positions, 2 * count, gIndices, emitted, capped);
}

// Render packets own their shadow-volume mesh.
void destroyShadowMesh(CManifoldMesh* mesh) { delete mesh; }
