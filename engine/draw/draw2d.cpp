// Screen-space primitives in the current colour, drawn as screen-space polygons so that they work
// with the renderer and in software alike, and two geometric tests that live beside them.
#include <cmath>

#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/statesaver.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"

namespace {

// Returned by both tests for a miss. It is far beyond usual distances, so a caller can keep the
// smallest result without a special case.
constexpr float kNoHit = 1e30f;

// The third and fourth values are a depth and its reciprocal, so depth must not be 0.
SD3DTLVertex vertexAt(float x, float y, float depth) {
  return SD3DTLVertex{x, y, depth, 1.0f / depth, CMini3D::colour, 0, 0.5f, 0.5f};
}

// Uses the shared scratch vertices when there are some, else the caller's array, which must
// therefore live until the quad is drawn.
SD3DTLVertex* quadVertices(SD3DTLVertex* local) {
  SD3DTLVertex* scratch = CMini3D::getScratchVertices();
  return scratch ? scratch : local;
}

}  // namespace

// Steps 0.01 nearer with each call, so later primitives lie in front of earlier ones until the
// near distance is reached; from then on they share that depth.
float CMini3D::next2DDepth() {
  depth2D -= 0.01f;
  if (depth2D < nearDistance) depth2D = nearDistance;
  return depth2D;
}

void CMini3D::fillRect(int x0, int y0, int x1, int y1) {
  float depth = next2DDepth();
  SD3DTLVertex local[4];
  SD3DTLVertex* v = quadVertices(local);
  // Both corners are inclusive, hence the + 1: x0 = 10 and x1 = 19 span 10 to 20, ten pixels. The
  // corners are not sorted.
  setQuadCorners(v, vertexAt(0, 0, depth), {float(x0), float(y0), float(x1 + 1), float(y1 + 1)},
                 {0.5f, 0.5f, 0.5f, 0.5f});
  setWhiteTexture(0);
  // Must be made before the two switches below change, so that it holds their old values.
  CRenderStateSaver saver(kSaveDepthMode | kSaveBaseFlags);
  zMode = kDepthOff;
  baseFlags = kRenderGreyLight | kRenderVertexColour;
  polyList(v, 4, kQuadIndices, 2);
}

// Four one-pixel bars, each a fillRect with its own depth step; the corner pixels are covered
// twice.
void CMini3D::drawRect(int x0, int y0, int x1, int y1) {
  fillRect(x0, y0, x1, y0);
  fillRect(x0, y1, x1, y1);
  fillRect(x0, y0, x0, y1);
  fillRect(x1, y0, x1, y1);
}

void CMini3D::drawHLine(int x0, int y, int x1) { fillRect(x0, y, x1, y); }
void CMini3D::drawVLine(int x, int y0, int y1) { fillRect(x, y0, x, y1); }
void CMini3D::drawPoint(int x, int y) { fillRect(x, y, x, y); }

void CMini3D::drawLine2D(int x0, int y0, int x1, int y1) {
  float depth = next2DDepth();
  const SD3DTLVertex v[2] = {vertexAt(float(x0), float(y0), depth), vertexAt(float(x1), float(y1), depth)};
  // These lines do not pass through polyList, so a pending transform and the flags are dealt with
  // here, before renderFlags is read.
  if (transformChanged) flushTransform();
  composeRenderFlags();
  if (gRenderApi.APIDLLdrawTLLines && gRenderReady) gRenderApi.APIDLLdrawTLLines(v, 2, renderFlags, 1);
}

void CMini3D::noTexture() { setWhiteTexture(0); }

// Returns the hit as a multiple of d, after a plane test and then an inside test. Only triangles
// whose normal AB x AC points against d can be hit.
float CMini3D::intersectTriangle(int, const CVector* o, const CVector* d, const SVertex* A, const SVertex* B,
                                 const SVertex* C, SVertex* hit, float limit) {
  float e1[3] = {B->x - A->x, B->y - A->y, B->z - A->z};
  float e2[3] = {C->x - A->x, C->y - A->y, C->z - A->z};
  float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
  float den = n[0] * d->x + n[1] * d->y + n[2] * d->z;
  if (den >= 0.0f) return kNoHit;
  float num = n[0] * (A->x - o->x) + n[1] * (A->y - o->y) + n[2] * (A->z - o->z);
  // den is negative here, so the comparisons are turned round: they reject t below 0 and t at or
  // beyond limit before dividing. With den = -2 and limit = 1, num = -1 passes as t = 0.5, while
  // num = -2 is a miss.
  if (num > 0.0f || num <= den * limit) return kNoHit;
  float t = num / den;
  float p[3] = {o->x + t * d->x, o->y + t * d->y, o->z + t * d->z};

  // Work in the two axes that n is least along.
  float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
  int a, b;
  // Dropping the axis where n is largest keeps the projected triangle from collapsing to a line.
  if (ax <= ay && az < ay) {
    a = 0;
    b = 2;
  } else if (ax > ay && az < ax) {
    a = 1;
    b = 2;
  } else {
    a = 0;
    b = 1;
  }
  float delta[3] = {p[0] - A->x, p[1] - A->y, p[2] - A->z};
  float det = e1[a] * e2[b] - e1[b] * e2[a];
  if (det == 0.0f) return kNoHit;
  // s is the weight of B and r that of C; A gets the rest. The point is inside when none of the
  // three is negative.
  float s = (delta[a] * e2[b] - delta[b] * e2[a]) / det;
  float r = (e1[a] * delta[b] - e1[b] * delta[a]) / det;
  if (s < 0.0f || r < 0.0f || 1.0f - s - r < 0.0f) return kNoHit;
  if (hit) {
    hit->x = p[0];
    hit->y = p[1];
    hit->z = p[2];
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    float k = len > 0.0f ? 1.0f / len : 1.0f;
    hit->nx = n[0] * k;
    hit->ny = n[1] * k;
    hit->nz = n[2] * k;
    float w = 1.0f - s - r;
    hit->u = w * A->u + s * B->u + r * C->u;
    hit->v = w * A->v + s * B->v + r * C->v;
  }
  return t;
}

// Treats d as the whole segment, so a hit lies between 0 and 1. Each axis offers the face the
// origin would have to cross.
float CMini3D::intersectBox(int, const CVector* o, const CVector* d, const float* mn, const float* mx,
                            CVector* normal) {
  const float origin[3] = {o->x, o->y, o->z};
  const float delta[3] = {d->x, d->y, d->z};
  float t[3], face[3];
  bool inside = true;
  for (int k = 0; k < 3; k++) {
    face[k] = 0.0f;
    if (origin[k] < mn[k]) {
      inside = false;
      // Rejects a segment that points away or stops short of the face. What passes has a nonzero
      // delta, so the division below is sound.
      if (delta[k] < mn[k] - origin[k]) return kNoHit;
      t[k] = (mn[k] - origin[k]) / delta[k];
      face[k] = -1.0f;
    } else if (origin[k] > mx[k]) {
      inside = false;
      if (delta[k] > mx[k] - origin[k]) return kNoHit;
      t[k] = (mx[k] - origin[k]) / delta[k];
      face[k] = 1.0f;
    } else {
      // Already between the two faces: -1 keeps this axis from winning the comparison below.
      t[k] = -1.0f;
    }
  }
  // A start inside the box hits at once, with the reversed direction as normal.
  if (inside) {
    if (normal) {
      CVector n(-d->x, -d->y, -d->z);
      float len = n.length();
      *normal = len > 0.0f ? n.scaled(1.0f / len) : CVector(0.0f, 0.0f, 0.0f);
    }
    return 0.0f;
  }
  // The segment is in the box only after crossing its last face, so the largest t counts. For a
  // box from 0 to 1, origin (-2, -1, 0.5) and d (4, 3, 0), x gives 0.5 and y a third; at 0.5 y is
  // 0.5, so x is hit.
  int axis = t[1] > t[0] ? 1 : 0;
  if (t[2] > t[axis]) axis = 2;
  float hitT = t[axis];
  for (int k = 0; k < 3; k++) {
    if (k == axis) continue;
    float p = origin[k] + hitT * delta[k];
    if (p < mn[k] || p > mx[k]) return kNoHit;
  }
  if (normal) {
    float n[3] = {0.0f, 0.0f, 0.0f};
    n[axis] = face[axis];
    normal->set(n[0], n[1], n[2]);
  }
  return hitT;
}
