// View-volume clipping of the software path: triangles inside the volume go straight to the
// batch, triangles outside one plane are dropped, the rest are cut plane by plane and drawn as
// fans. The batch of clipped triangles lies in the vertex pool behind the list's own vertices.
#include <cstring>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

namespace {

constexpr int kStageCapacity = 32;
// Room for the batch when the list leaves too little behind its vertices in the pool.
constexpr int kSpillEntries = 32;

SVertexClip gStage[6][kStageCapacity];

struct SBatch {
  int base = 0;
  int vertices = 0;  // n
  int indexCount = 0;  // m
  uint16_t indices[kVertexPoolEntries];
};
SBatch gBatch;
SVertexClip gSpill[kSpillEntries];

// Where the batch's vertices go and how many fit there.
SVertexClip* batchStore() {
  if (gBatch.base + kSpillEntries <= kVertexPoolEntries && CMini3D::vertexPool)
    return CMini3D::vertexPool + gBatch.base;
  return gSpill;
}

int batchRoom() {
  if (gBatch.base + kSpillEntries <= kVertexPoolEntries && CMini3D::vertexPool) return kVertexPoolEntries - gBatch.base;
  return kSpillEntries;
}

float lerp(float a, float b, float t) { return a + t * (b - a); }

uint32_t lerpBits(uint32_t a, uint32_t b, float t) {
  float fa, fb;
  memcpy(&fa, &a, 4);
  memcpy(&fb, &b, 4);
  float r = lerp(fa, fb, t);
  uint32_t out;
  memcpy(&out, &r, 4);
  return out;
}

void lerpAttributes(const SVertexClip& a, const SVertexClip& b, float t, SVertexClip& out, bool perspective) {
  if (CMini3D::memoryTarget) return;
  out.u = lerp(a.u, b.u, t);
  out.v = lerp(a.v, b.v, t);
  out.blue = lerp(a.blue, b.blue, t);
  out.green = lerp(a.green, b.green, t);
  out.red = lerp(a.red, b.red, t);
  out.alpha = lerp(a.alpha, b.alpha, t);
  out.fog = lerp(a.fog, b.fog, t);
  if (perspective) {
    out.q = lerp(a.q, b.q, t);
    out.spare = lerpBits(a.spare, b.spare, t);
  }
}

// ---- Perspective planes: x = z, x = -z, y = z, y = -z, z = near.

namespace clipplane {

// Where the edge a-b meets the side plane axis = sign * z (axis x or y); `across` is the other one.
void cutSide(const SVertexClip& a, const SVertexClip& b, SVertexClip& o, float SVertexClip::*axis,
             float SVertexClip::*across, float sign) {
  float fromA = a.z - sign * (a.*axis), fromB = b.z - sign * (b.*axis);
  float t = fromA / (fromA - fromB);
  o.z = lerp(a.z, b.z, t);
  o.*axis = sign * o.z;
  o.*across = lerp(a.*across, b.*across, t);
  lerpAttributes(a, b, t, o, true);
}

// Where the edge a-b meets the plane axis = value; the two other coordinates are interpolated.
void cutAtValue(const SVertexClip& a, const SVertexClip& b, SVertexClip& o, float SVertexClip::*axis, float value,
                bool perspective) {
  float t = (value - a.*axis) / (b.*axis - a.*axis);
  o.x = lerp(a.x, b.x, t);
  o.y = lerp(a.y, b.y, t);
  o.z = lerp(a.z, b.z, t);
  o.*axis = value;
  lerpAttributes(a, b, t, o, perspective);
}

}  // namespace clipplane

void cutRight(const SVertexClip& a, const SVertexClip& b, SVertexClip& o) {
  clipplane::cutSide(a, b, o, &SVertexClip::x, &SVertexClip::y, 1.0f);
}
void cutLeft(const SVertexClip& a, const SVertexClip& b, SVertexClip& o) {
  clipplane::cutSide(a, b, o, &SVertexClip::x, &SVertexClip::y, -1.0f);
}
void cutTop(const SVertexClip& a, const SVertexClip& b, SVertexClip& o) {
  clipplane::cutSide(a, b, o, &SVertexClip::y, &SVertexClip::x, 1.0f);
}
void cutBottom(const SVertexClip& a, const SVertexClip& b, SVertexClip& o) {
  clipplane::cutSide(a, b, o, &SVertexClip::y, &SVertexClip::x, -1.0f);
}
void cutNear(const SVertexClip& a, const SVertexClip& b, SVertexClip& o) {
  clipplane::cutAtValue(a, b, o, &SVertexClip::z, CMini3D::nearDistance, true);
}

bool outRight(const SVertexClip& v) { return v.x >= v.z; }
bool outLeft(const SVertexClip& v) { return -v.z >= v.x; }
bool outTop(const SVertexClip& v) { return v.y >= v.z; }
bool outBottom(const SVertexClip& v) { return -v.z >= v.y; }
bool outNear(const SVertexClip& v) { return v.z < CMini3D::nearDistance; }

// ---- Parallel planes: x = kx, x = -kx, y = -ky, y = ky (ky negative), z = 1.

void cutRightParallel(const SVertexClip& a, const SVertexClip& b, SVertexClip& o) {
  clipplane::cutAtValue(a, b, o, &SVertexClip::x, CMini3D::halfWidth, false);
}
void cutLeftParallel(const SVertexClip& a, const SVertexClip& b, SVertexClip& o) {
  clipplane::cutAtValue(a, b, o, &SVertexClip::x, -CMini3D::halfWidth, false);
}
void cutTopParallel(const SVertexClip& a, const SVertexClip& b, SVertexClip& o) {
  clipplane::cutAtValue(a, b, o, &SVertexClip::y, -CMini3D::minusHalfHeight, false);
}
void cutBottomParallel(const SVertexClip& a, const SVertexClip& b, SVertexClip& o) {
  clipplane::cutAtValue(a, b, o, &SVertexClip::y, CMini3D::minusHalfHeight, false);
}
void cutNearParallel(const SVertexClip& a, const SVertexClip& b, SVertexClip& o) {
  clipplane::cutAtValue(a, b, o, &SVertexClip::z, 1.0f, false);
}

bool outRightParallel(const SVertexClip& v) { return v.x >= CMini3D::halfWidth; }
bool outLeftParallel(const SVertexClip& v) { return -CMini3D::halfWidth >= v.x; }
bool outTopParallel(const SVertexClip& v) { return v.y >= -CMini3D::minusHalfHeight; }
bool outBottomParallel(const SVertexClip& v) { return v.y <= CMini3D::minusHalfHeight; }
bool outNearParallel(const SVertexClip& v) { return v.z <= 1.0f; }

using Outside = bool (*)(const SVertexClip&);
using Cut = void (*)(const SVertexClip&, const SVertexClip&, SVertexClip&);

struct SPlane {
  Outside outside;
  Cut cut;
};

const SPlane kPerspective[5] = {
    {outRight, cutRight}, {outLeft, cutLeft}, {outTop, cutTop}, {outBottom, cutBottom}, {outNear, cutNear}};
const SPlane kParallel[5] = {{outRightParallel, cutRightParallel},
                             {outLeftParallel, cutLeftParallel},
                             {outTopParallel, cutTopParallel},
                             {outBottomParallel, cutBottomParallel},
                             {outNearParallel, cutNearParallel}};

// One stage: the part of the polygon inside the plane.
int clipStage(const SVertexClip* in, int k, SVertexClip* out, const SPlane& plane) {
  int n = 0;
  for (int i = 0; i < k; i++) {
    const SVertexClip& p = in[i];
    const SVertexClip& q = in[(i + 1) % k];
    bool pOut = plane.outside(p), qOut = plane.outside(q);
    // A convex polygon gains at most one vertex a plane; the tables have room for 27 inputs.
    if (n + 2 > kStageCapacity) break;
    if (!pOut) out[n++] = p;
    if (pOut != qOut) {
      if (pOut)
        plane.cut(q, p, out[n++]);
      else
        plane.cut(p, q, out[n++]);
    }
  }
  return n;
}

// Runs the five stages; returns the final table and its count (below 3: nothing left).
int clipAll(const SVertexClip* in, int k, const SPlane* planes, SVertexClip** result) {
  if (k > kStageCapacity) k = kStageCapacity;
  memcpy(gStage[0], in, sizeof(SVertexClip) * size_t(k));
  for (int s = 0; s < 5; s++) {
    k = clipStage(gStage[s], k, gStage[s + 1], planes[s]);
    if (k < 3) return 0;
  }
  *result = gStage[5];
  return k;
}

void projectPerspective(SVertexClip& v) {
  v.rz = 1.0f / v.z;
  v.sx = CMini3D::centreX + CMini3D::halfWidth * v.x * v.rz;
  v.sy = CMini3D::centreY + CMini3D::minusHalfHeight * v.y * v.rz;
}

void projectParallel(SVertexClip& v) {
  v.rz = 1.0f / v.z;
  v.sx = CMini3D::centreX + v.x;
  v.sy = CMini3D::centreY - v.y;
}

}  // namespace

void CMini3D::clipTriangle(const SVertexClip* a, const SVertexClip* b, const SVertexClip* c) {
  if (a->clipFlags & b->clipFlags & c->clipFlags) return;
  if ((a->clipFlags | b->clipFlags | c->clipFlags) == 0) {
    batchTriangle(a, b, c);
    return;
  }
  SVertexClip tri[3] = {*a, *b, *c};
  SVertexClip* w = nullptr;
  int k = clipAll(tri, 3, parallel ? kParallel : kPerspective, &w);
  if (k < 3) return;
  for (int i = 0; i < k; i++) {
    if (parallel)
      projectParallel(w[i]);
    else
      projectPerspective(w[i]);
  }
  for (int j = 1; j <= k - 2; j++) batchTriangle(&w[0], &w[j], &w[j + 1]);
}

void CMini3D::clipPolygon(const SVertexClip* vertices, int count) {
  SVertexClip* w = nullptr;
  int k = clipAll(vertices, count, kPerspective, &w);
  if (k < 3) return;
  for (int i = 0; i < k; i++) projectPerspective(w[i]);
  fillPolygon(w, k);
}

void CMini3D::batchTriangle(const SVertexClip* a, const SVertexClip* b, const SVertexClip* c) {
  if (!keepsWinding(a, b, c)) return;
  if (gBatch.vertices + 3 >= batchRoom() || gBatch.indexCount + 3 >= kVertexPoolEntries) flushBatch();
  SVertexClip* store = batchStore();
  int n = gBatch.vertices, m = gBatch.indexCount;
  store[n] = *a;
  store[n + 1] = *b;
  store[n + 2] = *c;
  gBatch.indices[m] = uint16_t(n);
  gBatch.indices[m + 1] = uint16_t(n + 1);
  gBatch.indices[m + 2] = uint16_t(n + 2);
  gBatch.vertices += 3;
  gBatch.indexCount += 3;
}

void CMini3D::flushBatch() {
  int n = gBatch.vertices, m = gBatch.indexCount;
  if (m >= 1 && n >= 3) {
    SVertexClip* store = batchStore();
    if (gRenderApi.APIDLLdrawTLVerticesUP && gRenderReady) {
      gRenderApi.APIDLLdrawTLVerticesUP(store, n, gBatch.indices, m / 3, renderFlags);
    } else {
      for (int j = 0; j + 2 < m; j += 3)
        fillTriangle(&store[gBatch.indices[j]], &store[gBatch.indices[j + 1]], &store[gBatch.indices[j + 2]]);
    }
  }
  gBatch.vertices = 0;
  gBatch.indexCount = 0;
}

void CMini3D::resetBatch(int base) {
  gBatch.base = base < 0 ? 0 : base;
  gBatch.vertices = 0;
  gBatch.indexCount = 0;
}
