// The software rasteriser: triangles and convex polygons, already clipped to the viewport, set up
// as fixed-point edges and walked row by row with one left and one right edge.
#include <cstdint>

#include "engine/draw/mini3d.h"
#include "engine/draw/span.h"
#include "engine/render/texture.h"

SEdgeTable gEdgeTable;

namespace {

// Depth is rz scaled by 2^31; nearer than z = 1 it is held just below 2^31 so that the edge
// values and everything interpolated between them stay inside 32 bits.
constexpr float kMaxRz = 0x1.fffffep-1f;

float clampedRz(float rz) { return rz > kMaxRz ? kMaxRz : rz; }

void resetEdgeTable() {
  gEdgeTable.count = 0;
  gEdgeTable.firstRow = kEdgeTableRows;
  gEdgeTable.lastRow = 0;
}

// Adds an edge between p and q: rows, first and last row, x; the other quantities when full.
void addEdge(const SVertexClip* p, const SVertexClip* q, bool full) {
  const SVertexClip* top = p;
  const SVertexClip* bottom = q;
  if (top->sy > bottom->sy) {
    top = q;
    bottom = p;
  }
  int startRow = int(top->sy), endRow = int(bottom->sy);
  if (startRow == endRow) return;
  if (gEdgeTable.count >= kMaxEdges) return;
  SEdgeTable& t = gEdgeTable;
  if (startRow < t.firstRow) t.firstRow = startRow;
  if (endRow > t.lastRow) t.lastRow = endRow;
  float dy = bottom->sy - top->sy;
  float inv = dy >= 1.0f ? 1.0f / dy : 0.0f;
  float pre = (float(startRow + 1) - top->sy) * inv;

  SEdge& e = t.edges[t.count];
  e.startRow = startRow;
  e.endRow = endRow;
  auto set = [&](float qt, float qb, float scale, int32_t& value, int32_t& step) {
    step = toFixed(((qb - qt) * inv) * scale);
    value = toFixed(((qb - qt) * pre + qt) * scale);
  };
  set(top->sx, bottom->sx, 65536.0f, e.x, e.dx);
  e.x = wrapAdd(e.x, 32768);
  if (full) {
    set(top->u, bottom->u, 16777216.0f, e.u, e.du);
    set(top->v, bottom->v, 16777216.0f, e.v, e.dv);
    set(top->red, bottom->red, 65535.0f, e.red, e.dRed);
    set(top->green, bottom->green, 65535.0f, e.green, e.dGreen);
    set(top->blue, bottom->blue, 65535.0f, e.blue, e.dBlue);
    set(top->alpha, bottom->alpha, 65535.0f, e.alpha, e.dAlpha);
    set(top->fog, bottom->fog, 65535.0f, e.fog, e.dFog);
    if (CMini3D::renderFlags == kDepthTestAndWrite)
      set(32767.0f - top->z, 32767.0f - bottom->z, 65536.0f, e.depth, e.dDepth);
    else
      set(clampedRz(top->rz), clampedRz(bottom->rz), 2147483648.0f, e.depth, e.dDepth);
  }
  t.count++;
}

void stepEdge(SEdge* e) {
  e->x = wrapAdd(e->x, e->dx);
  e->red = wrapAdd(e->red, e->dRed);
  e->u = wrapAdd(e->u, e->du);
  e->v = wrapAdd(e->v, e->dv);
  e->depth = wrapAdd(e->depth, e->dDepth);
  e->fog = wrapAdd(e->fog, e->dFog);
  e->green = wrapAdd(e->green, e->dGreen);
  e->blue = wrapAdd(e->blue, e->dBlue);
  e->alpha = wrapAdd(e->alpha, e->dAlpha);
}

void stepEdgeX(SEdge* e) { e->x = wrapAdd(e->x, e->dx); }

SEdge* edgeStartingAt(int row, const SEdge* skip) {
  for (int i = 0; i < gEdgeTable.count; i++) {
    SEdge* e = &gEdgeTable.edges[i];
    if (e->startRow == row && e != skip) return e;
  }
  return nullptr;
}

}  // namespace

void walkEdges(void (*span)(int y, SEdge* left, SEdge* right), bool xOnly) {
  SEdgeTable& t = gEdgeTable;
  SEdge* left = edgeStartingAt(t.firstRow, nullptr);
  if (!left) return;
  SEdge* right = edgeStartingAt(t.firstRow, left);
  if (!right) return;
  for (int y = t.firstRow; y < t.lastRow; y++) {
    if (y >= left->endRow) {
      left->startRow = -1;
      left = edgeStartingAt(y, right);
      if (!left) return;
    }
    if (y >= right->endRow) {
      right->startRow = -1;
      right = edgeStartingAt(y, left);
      if (!right) return;
    }
    span(y, left, right);
    if (xOnly) {
      stepEdgeX(left);
      stepEdgeX(right);
    } else {
      stepEdge(left);
      stepEdge(right);
    }
  }
}

bool CMini3D::keepsWinding(const SVertexClip* a, const SVertexClip* b, const SVertexClip* c) {
  if (cullMode != kCullCounterClockwise && cullMode != kCullClockwise) return true;
  float m = (b->sx - a->sx) * (c->sy - b->sy);
  float o = (b->sy - a->sy) * (c->sx - b->sx);
  return cullMode == kCullCounterClockwise ? m > o : m < o;
}

void CMini3D::setupEdge(const SVertexClip* p, const SVertexClip* q) { addEdge(p, q, true); }

void CMini3D::setupCoverageEdge(const SVertexClip* p, const SVertexClip* q) { addEdge(p, q, false); }

SEdge* CMini3D::findEdge(int row, const SEdge* skip) { return edgeStartingAt(row, skip); }

namespace {

// The spans of a triangle, chosen once for all its rows.
SpanFiller chooseSpan() {
  // The masked span serves only callers that clear the base flags.
  if (CMini3D::baseFlags != 0 || !gSoftwareTexture.opacity || !gSoftwareTexture.texels) return chooseSpanFiller();
  return CMini3D::maskSpan;
}

}  // namespace

void CMini3D::fillTriangle(const SVertexClip* a, const SVertexClip* b, const SVertexClip* c) {
  if (!keepsWinding(a, b, c)) return;
  resetEdgeTable();
  setupEdge(a, b);
  setupEdge(b, c);
  setupEdge(c, a);
  walkEdges(chooseSpan(), false);
}

void CMini3D::fillPolygon(const SVertexClip* v, int count) {
  if (count < 3) return;
  if (!keepsWinding(&v[0], &v[1], &v[2])) return;
  if (count > kMaxEdges) count = kMaxEdges;
  resetEdgeTable();
  for (int i = 0; i < count; i++) setupEdge(&v[i], &v[(i + 1) % count]);
  walkEdges(chooseSpanFiller(), false);
}
