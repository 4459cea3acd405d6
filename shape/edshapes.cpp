// Debug shapes drawn at the drawing layer's current matrix, the software mouse pointer and the
// heap report.
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/statesaver.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"
#include "shape/edtools.h"

namespace {

int gPointerType = 0;
int gPointerWidth = 9;
int gPointerHeight = 9;

// Two triangles a face, indexing corners in boxCorners order; the first pair uses 0, 2, 4 and 6,
// the low-x face. Each triple is wound so that the cross product of its edges points out of the
// box, so a change to the corner order must be matched here.
const uint16_t kBoxTriangles[36] = {0, 4, 2, 4, 6, 2, 1, 3, 5, 3, 7, 5, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 6, 7, 3, 0, 2, 1, 2, 3, 1, 4, 5, 6, 5, 7, 6};

SDX8LVertex vertexAt(float x, float y, float z, uint32_t colour) {
  SDX8LVertex v{};
  v.x = x;
  v.y = y;
  v.z = z;
  v.colour = colour;
  v.u = v.v = 0.5f;
  return v;
}

// Bit 0 of the index picks x, bit 1 y and bit 2 z: corner 5, binary 101, is (hi.x, lo.y, hi.z).
// Flipping one bit gives the neighbour along an edge, which drawBoxCorners relies on.
void boxCorners(const CVector& lo, const CVector& hi, CVector* out) {
  for (int i = 0; i < 8; i++)
    out[i] = CVector((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
}

void drawLine3D(const CVector& a, const CVector& b) {
  SDX8LVertex v[2] = {vertexAt(a.x, a.y, a.z, CMini3D::getColour()), vertexAt(b.x, b.y, b.z, CMini3D::getColour())};
  CMini3D::drawLines(v, 2, 0);
}

// A zero-length perpendicular stays zero instead of being divided by its length, so it cannot
// spread infinities or NaNs into the vertices.
CVector unitPerpendicular(const CVector& d) {
  CVector u;
  perpendicularVector(u, d);
  float length = u.length();
  if (length > 0)
    u.scaleInPlace(1.0f / length);
  else
    u.zero();
  return u;
}

CVector cross(const CVector& a, const CVector& b) {
  return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The fan is centred on the origin of the current matrix, and the lengths of u and w carry the
// radius. Fewer than 3 segments selects 24 and more than 64 is cut to 64, the most the arrays hold
// with the centre point added.
void drawFan(const CVector& u, const CVector& w, int segments) {
  int s = segments < 3 ? 24 : segments > 64 ? 64 : segments;
  SDX8LVertex v[65];
  uint16_t idx[64 * 3];
  uint32_t colour = CMini3D::getColour();
  v[0] = vertexAt(0, 0, 0, colour);
  for (int i = 1; i <= s; i++) {
    float t = float(i) * 2.0f * kPi / float(s);
    float c = std::cos(t), sn = std::sin(t);
    v[i] = vertexAt(c * u.x + sn * w.x, c * u.y + sn * w.y, c * u.z + sn * w.z, colour);
  }
  int n = 0;
  // Rim point s lies at the full turn, where angle zero would be, so this triangle closes the gap
  // between it and point 1. The loop adds the other s - 1 in the same winding.
  idx[n++] = 0, idx[n++] = 1, idx[n++] = uint16_t(s);
  for (int i = 2; i <= s; i++) idx[n++] = 0, idx[n++] = uint16_t(i), idx[n++] = uint16_t(i - 1);
  setWhiteTexture(0);
  CMini3D::polyList(v, s + 1, idx, s);
}

}  // namespace

void CEditorTools::drawBox(const CVector* minimum, const CVector* maximum) {
  CVector c[8];
  boxCorners(*minimum, *maximum, c);
  SDX8LVertex v[8];
  for (int i = 0; i < 8; i++) v[i] = vertexAt(c[i].x, c[i].y, c[i].z, CMini3D::getColour());
  setWhiteTexture(0);
  CMini3D::polyList(v, 8, kBoxTriangles, 12);
}

void CEditorTools::drawBoxRecord(const float* box) {
  CVector lo(box[0], box[1], box[2]), hi(box[3], box[4], box[5]);
  drawBox(&lo, &hi);
}

// Draws three stubs from each corner, each a fifth of its edge: an edge from 0 to 10 shows 0 to 2
// and 8 to 10. Depth is off so that the far corners show too.
void CEditorTools::drawBoxCorners(const CVector* minimum, const CVector* maximum) {
  CVector c[8];
  boxCorners(*minimum, *maximum, c);
  CRenderStateSaver saver(kSaveDepthMode);
  CMini3D::setZMode(kDepthOff);
  for (int i = 0; i < 8; i++)
    for (int bit = 1; bit < 8; bit <<= 1) {
      const CVector& n = c[i ^ bit];
      drawLine3D(c[i], CVector(0.8f * c[i].x + 0.2f * n.x, 0.8f * c[i].y + 0.2f * n.y, 0.8f * c[i].z + 0.2f * n.z));
    }
}

void CEditorTools::drawBoxRecordCorners(const float* box) {
  CVector lo(box[0], box[1], box[2]), hi(box[3], box[4], box[5]);
  drawBoxCorners(&lo, &hi);
}

// Red follows x, green y and blue z, taking a on the high side and b on the low side. With a = 255
// and b = 0, corner 0 is black, corner 1 red and corner 7 white. Values keep their low 8 bits, so
// 256 becomes 0.
void CEditorTools::drawColourBox(const CVector* minimum, const CVector* maximum, int a, int b) {
  CVector c[8];
  boxCorners(*minimum, *maximum, c);
  uint32_t alpha = uint32_t(CMini3D::alpha * 255.0f) & 255;
  SDX8LVertex v[8];
  for (int i = 0; i < 8; i++) {
    uint32_t r = uint32_t((i & 1) ? a : b) & 255, g = uint32_t((i & 2) ? a : b) & 255,
             bl = uint32_t((i & 4) ? a : b) & 255;
    v[i] = vertexAt(c[i].x, c[i].y, c[i].z, alpha << 24 | r << 16 | g << 8 | bl);
  }
  setWhiteTexture(0);
  CMini3D::polyList(v, 8, kBoxTriangles, 12);
}

void CEditorTools::drawColourBoxRecord(const float* box, int a, int b) {
  CVector lo(box[0], box[1], box[2]), hi(box[3], box[4], box[5]);
  drawColourBox(&lo, &hi, a, b);
}

// Lays rings of n + 1 points, each a full circle through both poles turned about the y axis by
// phi, and joins neighbouring rings with 2n triangles. The buffers are static, so two calls must
// not overlap.
void CEditorTools::drawSphere(float r, int s) {
  CVector origin(0, 0, 0);
  if (!CMini3D::isSphereVisibleIgnoringFar(&origin, r)) return;
  // Below 2 the count follows the size on screen: a projected size of 500 gives 500 / 48 + 2, cut
  // to 12. The clamps hold it within 8 to 32, so a ring has at most 65 points.
  if (s < 2) s = int(CMini3D::projectedSize(r, &origin) * (1.0f / 48.0f) + 2.0f);
  if (s < 8) s = 8;
  if (s > 32) s = 32;
  int n = 2 * s;
  static SDX8LVertex v[1024];
  static uint16_t idx[1024 * 3];
  uint32_t colour = CMini3D::getColour();
  int vc = 0, tc = 0, prev = -1;
  setWhiteTexture(0);
  for (int k = 0; k <= n; k++) {
    float phi = float(k) * 2.0f * kPi / float(n);
    // The whole next ring and its strip must fit before they are written. At n = 64 a strip adds
    // 128 triangles, so the triangle limit is met after 8 strips, with 585 vertices in use.
    if (vc + n + 1 > 1024 || tc + 2 * n > 1024) {
      // Draw the batch and carry the last ring over.
      CMini3D::polyList(v, vc, idx, tc);
      memmove(v, v + prev, sizeof(SDX8LVertex) * size_t(n + 1));
      vc = n + 1;
      tc = 0;
      prev = 0;
    }
    int q = vc;
    for (int j = 0; j <= n; j++) {
      float theta = float(j) * 2.0f * kPi / float(n) - kPi;
      v[vc++] = vertexAt(r * std::sin(theta) * std::sin(phi), r * std::cos(theta),
                         r * std::sin(theta) * std::cos(phi), colour);
    }
    if (prev >= 0)
      for (int j = 0; j < n; j++) {
        uint16_t* t = idx + tc * 3;
        t[0] = uint16_t(prev + j), t[1] = uint16_t(prev + j + 1), t[2] = uint16_t(q + j + 1);
        t[3] = uint16_t(prev + j), t[4] = uint16_t(q + j + 1), t[5] = uint16_t(q + j);
        tc += 2;
      }
    prev = q;
  }
  if (tc > 0) CMini3D::polyList(v, vc, idx, tc);
}

void CEditorTools::drawDisc(const CVector* axisA, const CVector* axisB, int segments) {
  drawFan(*axisA, *axisB, segments);
}

// The second axis is rescaled to the radius after the cross product, so the normal need not be a
// unit vector. A zero normal leaves that axis zero and the disc without area.
void CEditorTools::drawDiscAround(float radius, const CVector* normal, int segments) {
  CVector u = unitPerpendicular(*normal);
  u.scaleInPlace(radius);
  CVector w = cross(u, *normal);
  float length = w.length();
  if (length > 0) w.scaleInPlace(radius / length);
  drawFan(u, w, segments);
}

void CEditorTools::drawCylinder(const CVector* start, const CVector* end, float radius, int startCap, int endCap,
                                int segments) {
  drawCone(start, end, radius, radius, startCap, endCap, segments);
}

// Vertices 0 to n - 1 ring the start and n to 2n - 1 the end; a zero radius draws its ring in to a
// point. Sides and both caps take 2n + 2(n - 2) triangles, 252 at n = 64, which fits the 256 that
// idx holds.
void CEditorTools::drawCone(const CVector* start, const CVector* end, float r0, float r1, int startCap, int endCap,
                            int segments) {
  int n = segments < 3 ? 3 : segments > 64 ? 64 : segments;
  CVector d = end->subtract(*start);
  float length = d.length();
  if (length > 0)
    d.scaleInPlace(1.0f / length);
  else
    d.zero();
  CVector u = unitPerpendicular(d), w = cross(d, u);
  SDX8LVertex v[128];
  uint16_t idx[64 * 4 * 3];
  uint32_t colour = CMini3D::getColour();
  for (int i = 0; i < n; i++) {
    float t = float(i) * 2.0f * kPi / float(n), c = std::cos(t), s = std::sin(t);
    CVector dir(c * u.x + s * w.x, c * u.y + s * w.y, c * u.z + s * w.z);
    v[i] = vertexAt(start->x + r0 * dir.x, start->y + r0 * dir.y, start->z + r0 * dir.z, colour);
    v[n + i] = vertexAt(end->x + r1 * dir.x, end->y + r1 * dir.y, end->z + r1 * dir.z, colour);
  }
  int tc = 0;
  auto tri = [&](int a, int b, int c) {
    idx[tc * 3] = uint16_t(a), idx[tc * 3 + 1] = uint16_t(b), idx[tc * 3 + 2] = uint16_t(c);
    tc++;
  };
  for (int i = 0; i < n; i++) {
    int p = i == 0 ? n - 1 : i - 1;
    tri(i, p, n + p);
    tri(i, n + p, n + i);
    // Each cap is a fan from its ring's first vertex, so i = 0 and 1 would repeat a corner. The
    // end cap reverses the order because it faces the other way.
    if (i >= 2) {
      if (startCap) tri(0, p, i);
      if (endCap) tri(n, n + i, n + p);
    }
  }
  setWhiteTexture(0);
  CMini3D::polyList(v, 2 * n, idx, tc);
}

// The lines take the caller's alpha, as it goes to 1 after they are drawn. A letter is left out
// when its axis end is clipped, and all three when no font is set.
void CEditorTools::drawAxes(float length) {
  CRenderStateSaver saver(kSaveDepthMode);
  CMini3D::setZMode(kDepthOff);
  CVector origin(0, 0, 0);
  CVector ends[3] = {{length, 0, 0}, {0, length, 0}, {0, 0, length}};
  for (const CVector& e : ends) drawLine3D(origin, e);
  CMini3D::setAlpha(1.0f);
  static const char* const kLetters[3] = {"X", "Y", "Z"};
  if (gEdFont)
    for (int i = 0; i < 3; i++) {
      SVertexClip p;
      CMini3D::projectPoint(&ends[i], &p);
      if (!p.clipFlags) gEdFont->print(kLetters[i], int(p.sx), int(p.sy), gEdColours[20], 0);
    }
}

void CEditorTools::drawAxesAt(float length, const CVector* position, const CEulerAngles* angles) {
  CMini3D::pushMatrix(angles, position);
  drawAxes(length);
  CMini3D::popMatrix();
}

void CEditorTools::drawMarker(const CVector* point, int size) {
  SVertexClip p;
  CMini3D::projectPoint(point, &p);
  if (!p.clipFlags) drawMarker2D(int(p.sx), int(p.sy), size);
}

// Plots both diagonals: n = 2 gives the centre and 8 more points, and n of zero or less the centre
// alone.
void CEditorTools::drawMarker2D(int x, int y, int n) {
  CMini3D::drawPoint(x, y);
  for (int k = 0; k < n; k++) {
    int d = n - k;
    CMini3D::drawPoint(x - d, y - d);
    CMini3D::drawPoint(x + d, y - d);
    CMini3D::drawPoint(x - d, y + d);
    CMini3D::drawPoint(x + d, y + d);
  }
}

void CEditorTools::drawMousePointer() {
  if (!fullScreen()) return;
  if (gPointerType < 0 || gPointerType > 2) FATAL("CEditorTools::setMousePointerType - invalid type!");
  static const uint32_t kCycle[4] = {0xFF000000, 0xFFFFFFFF, 0xFF00FF00, 0xFFFF00FF};
  // At 1,179,648 ticks a second, dropping 16 bits steps the colour 18 times a second.
  CMini3D::setColourARGB(kCycle[(now() >> 16) & 3]);
  float vp[4];
  CMini3D::getViewport(&vp[0], &vp[1], &vp[2], &vp[3]);
  // The mouse can be outside the current viewport, so the whole screen is opened for drawing until
  // the restore at the end.
  CMini3D::setViewport(0, 0, float(screenWidth()), float(screenHeight()));  // right and bottom exclusive
  int x = mouseX(), y = mouseY(), w = gPointerWidth, h = gPointerHeight;
  CMini3D::drawPoint(x, y);
  if (gPointerType == 0) {
    for (int i = 1; i <= w / 2; i++) CMini3D::drawPoint(x - i, y), CMini3D::drawPoint(x + i, y);
    for (int i = 1; i <= h / 2; i++) CMini3D::drawPoint(x, y - i), CMini3D::drawPoint(x, y + i);
  } else if (gPointerType == 1) {
    // For h = 11 at y = 100 the bars lie on rows 95 and 105 and the stem runs from 96 to 104.
    int e = y - h / 2, bottom = e + h - 1;
    for (int yy = e + 1; yy <= bottom - 1; yy++) CMini3D::drawPoint(x, yy);
    for (int i = 1; i <= w / 2; i++) {
      CMini3D::drawPoint(x - i, e), CMini3D::drawPoint(x + i, e);
      CMini3D::drawPoint(x - i, bottom), CMini3D::drawPoint(x + i, bottom);
    }
  } else {
    for (int i = 1; i <= w / 2; i++) {
      CMini3D::drawPoint(x - i, y - i), CMini3D::drawPoint(x + i, y - i);
      CMini3D::drawPoint(x - i, y + i), CMini3D::drawPoint(x + i, y + i);
    }
  }
  CMini3D::setViewport(vp[0], vp[1], vp[2], vp[3]);
}

void CEditorTools::setMousePointerType(int type, int size, int width) {
  if (type < 0 || type > 2) FATAL("CEditorTools::setMousePointerType - invalid type!");
  if (size <= 0) size = 11;
  if (type == 1) {
    if (width <= 0) width = size / 2;
  } else {
    // Fits the width to the screen's shape relative to 4:3: size 11 gives 11 at 640x480, and 14 at
    // 1920x1080, which is then made 15. The display height divides here, so it must be set before
    // this call.
    if (width <= 0) width = size * screenWidth() * 3 / screenHeight() / 4;
    if (size % 2 == 0) size++;
  }
  // The arms take width / 2 pixels on either side of a centre pixel, so an even width would draw
  // one pixel wider than stored.
  if (width % 2 == 0) width++;
  gPointerType = type;
  gPointerHeight = size;
  gPointerWidth = width;
}

int getMousePointerType() { return gPointerType; }

// glibc offers no walk over its blocks; its allocator figures stand in. Total is exact (bytes
// in use, mapped blocks included); Blocks is approximate (the free chunks plus the separately
// mapped blocks, as mallinfo2 keeps no count of the chunks in use), and Max is the releasable
// top of the heap rather than the largest block in use.
void CEditorTools::heapReport(char* buffer, int size) {
  struct mallinfo2 info = mallinfo2();
  size_t used = info.uordblks + info.hblkhd;
  if (used == 0) {
    snprintf(buffer, size_t(size), "Heap is empty.");
    return;
  }
  snprintf(buffer, size_t(size), "Blocks: %d Total: %.1fk Max: %.1fk", int(info.ordblks + info.hblks),
           double(used) / 1024.0, double(info.keepcost) / 1024.0);
}
