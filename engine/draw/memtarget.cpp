// Drawing into a caller's pixel block: only the coverage of the triangles, a silhouette. Positions
// are projected, triangles culled and scan-filled with no colour, texture, depth or clipping.
#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"

namespace {

// Set at the start of every list from the viewport.
struct SCoverageBounds {
  int topRow, bottomRow;
  int32_t left, right;  // 16.16
  int lastColumn;
} gBounds;

// Orders the ends first: a triangle's winding decides which edge is passed as the left one, so
// the tests against the block's edges must see the span's real left and right.
bool orderAndClamp(int row, int32_t& xa, int32_t& xb) {
  if (row < gBounds.topRow || row >= gBounds.bottomRow || row < 0 || row >= CMini3D::memoryTargetRows) return false;
  if (xa > xb) std::swap(xa, xb);
  if (xb < gBounds.left || xa >= gBounds.right) return false;
  if (xa < gBounds.left) xa = gBounds.left;
  if (xb > gBounds.right) xb = gBounds.right;
  return true;
}

void darken(uint8_t* pixel, uint32_t f) {
  for (int i = 0; i < 3; i++) pixel[i] = uint8_t((pixel[i] * f) >> 8);
  pixel[3] = uint8_t((pixel[3] * 255u) >> 8);
}

void coverageSpan(int y, SEdge* left, SEdge* right) {
  if (CMini3D::pixelDepth == 32)
    coverageSpan32(y, left->x, right->x);
  else
    coverageSpan8(y, left->x, right->x);
}

}  // namespace

void coverageSpan32(int row, int32_t xa, int32_t xb) {
  if (!orderAndClamp(row, xa, xb)) return;
  uint32_t f1 = uint32_t(xa >> 8) & 255, f2 = 255 - (uint32_t(xb >> 8) & 255);
  int x0 = xa >> 16, x1 = xb >> 16;
  auto* pixels = reinterpret_cast<uint32_t*>(gFrameBufferRows[row]);
  if (!pixels) return;
  if (x0 > 0) darken(reinterpret_cast<uint8_t*>(&pixels[x0 - 1]), f1);
  for (int x = x0; x < x1; x++) pixels[x] = 0xFF000000u;
  if (x1 < gBounds.lastColumn) darken(reinterpret_cast<uint8_t*>(&pixels[x1]), f2);
}

void coverageSpan8(int row, int32_t xa, int32_t xb) {
  if (!orderAndClamp(row, xa, xb)) return;
  uint8_t* pixels = gFrameBufferRows[row];
  int x0 = xa >> 16, x1 = xb >> 16;
  if (pixels && x1 > x0) memset(pixels + x0, 0, size_t(x1 - x0));
}

void CMini3D::fillCoverageTriangle(const SVertexClip* a, const SVertexClip* b, const SVertexClip* c) {
  if (!keepsWinding(a, b, c)) return;
  gEdgeTable.count = 0;
  gEdgeTable.firstRow = kEdgeTableRows;
  gEdgeTable.lastRow = 0;
  setupCoverageEdge(a, b);
  setupCoverageEdge(b, c);
  setupCoverageEdge(c, a);
  walkEdges(coverageSpan, true);
}

void CMini3D::polyListToMemory(const void* vertices, int vertexCount, const uint16_t* indices, int triangleCount) {
  statDrawCalls++;
  statTriangles += triangleCount;
  statVertices += vertexCount;
  allocVertexList();
  if (vertexCount > kVertexPoolEntries) FATAL("CMini3D::polyList - Too many verticies : %d", vertexCount);

  // From the viewport, kept inside the caller's block whatever viewport was set after it.
  int lastColumn = std::min(int(vpRight), memoryTargetWidth - 1);
  gBounds.topRow = int(vpTop);
  gBounds.bottomRow = int(vpBottom);
  gBounds.left = int32_t(std::max(int(vpLeft), 0) * 65536);
  gBounds.right = int32_t(lastColumn * 65536);
  gBounds.lastColumn = lastColumn;

  const SMatrixStackEntry* e = topEntry();
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  for (int i = 0; i < vertexCount; i++) {
    float p[3];
    memcpy(p, bytes + size_t(i) * 32, sizeof p);
    float d0 = p[0] - e->eye[0], d1 = p[1] - e->eye[1], d2 = p[2] - e->eye[2];
    float x = d0 * e->projected[0][0] + d1 * e->projected[1][0] + d2 * e->projected[2][0];
    float y = d0 * e->projected[0][1] + d1 * e->projected[1][1] + d2 * e->projected[2][1];
    float z = d0 * e->projected[0][2] + d1 * e->projected[1][2] + d2 * e->projected[2][2];
    SVertexClip& c = vertexPool[i];
    if (parallel) {
      c.sx = centreX + x;
      c.sy = centreY - y;
    } else {
      if (z <= 1.0f) return;  // a vertex at or behind the eye: the whole list is left out
      c.sx = centreX + halfWidth * x / z;
      c.sy = centreY + minusHalfHeight * y / z;
    }
  }
  for (int t = 0; t < triangleCount; t++) {
    const uint16_t* tri = indices + 3 * t;
    if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount) continue;
    fillCoverageTriangle(&vertexPool[tri[0]], &vertexPool[tri[1]], &vertexPool[tri[2]]);
  }
}
