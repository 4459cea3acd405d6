// Lines and points. Lines are rasterised only by the renderer: without its entries a line call
// draws nothing. Points have a one-pixel software form.
#include <initializer_list>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

namespace {

bool ready() { return gRenderReady != 0; }

void prepare() {
  if (CMini3D::transformChanged) CMini3D::flushTransform();
  CMini3D::composeRenderFlags();
}

void transformEnd(const SDX8LVertex& v, SVertexClip* out) {
  CVector p(v.x, v.y, v.z);
  CMini3D::transformVertex(&p, out);
}

// Moves the end b onto the planes it lies beyond, interpolating from a towards it.
void clipEnd(const SVertexClip& a, SVertexClip& b) {
  auto toward = [&](float t) {
    b.x = a.x + t * (b.x - a.x);
    b.y = a.y + t * (b.y - a.y);
    b.z = a.z + t * (b.z - a.z);
  };
  // The side planes axis = sign * z, with the same cut as the polygon clipper's.
  auto pullOnto = [&](float SVertexClip::*axis, float sign) {
    if (!(sign * (b.*axis) > b.z)) return;
    float fromA = a.z - sign * (a.*axis), fromB = b.z - sign * (b.*axis);
    toward(fromA / (fromA - fromB));
    b.*axis = sign * b.z;
  };
  pullOnto(&SVertexClip::x, 1.0f);
  pullOnto(&SVertexClip::x, -1.0f);
  pullOnto(&SVertexClip::y, 1.0f);
  pullOnto(&SVertexClip::y, -1.0f);
}

bool insideSides(const SVertexClip& v) { return v.x <= v.z && -v.z <= v.x && v.y <= v.z && -v.z <= v.y && v.z > 0.0f; }

void project(SVertexClip& v) {
  v.rz = 1.0f / v.z;
  v.sx = CMini3D::centreX + CMini3D::halfWidth * v.x * v.rz;
  v.sy = CMini3D::centreY + CMini3D::minusHalfHeight * v.y * v.rz;
}

SD3DTLVertex screenVertex(const SVertexClip& c, const SDX8LVertex& v) {
  return SD3DTLVertex{c.sx, c.sy, c.z, c.rz, v.colour, v.specular, v.u, v.v};
}

void drawSegment(const SDX8LVertex& p, const SDX8LVertex& q) {
  SVertexClip a, b;
  transformEnd(p, &a);
  transformEnd(q, &b);
  if (a.clipFlags & b.clipFlags) return;
  if (a.clipFlags | b.clipFlags) {
    clipEnd(b, a);
    clipEnd(a, b);
    if (!insideSides(a) || !insideSides(b)) return;
    project(a);
    project(b);
  }
  for (SVertexClip* c : {&a, &b}) {
    if (c->sx > CMini3D::vpRight - 1.0f) c->sx = CMini3D::vpRight - 1.0f;
    if (c->sy > CMini3D::vpBottom - 1.0f) c->sy = CMini3D::vpBottom - 1.0f;
  }
  const SD3DTLVertex ends[2] = {screenVertex(a, p), screenVertex(b, q)};
  gRenderApi.APIDLLdrawTLLines(ends, 2, CMini3D::renderFlags, 0);
}

// One pixel of the 32-bit target at (sx, sy) when it lies inside the clip rectangle.
void plot(float sx, float sy, uint32_t colour) {
  int x = int(sx), y = int(sy);
  const int* clip = CMini3D::clipRect;
  if (x < clip[0] || x >= clip[2] || y < clip[1] || y >= clip[3]) return;
  // A clip rectangle may reach past the target (a viewport wider than it): a pixel off the row
  // would land in the row beside it, or before the buffer.
  if (x < 0 || x >= softwareTargetWidth() || y < 0 || y >= kFrameRows || CMini3D::pixelDepth != 32) return;
  uint8_t* row = gFrameBufferRows[y];
  if (row) reinterpret_cast<uint32_t*>(row)[x] = colour;
}

}  // namespace

void CMini3D::drawLines(const SDX8LVertex* vertices, int vertexCount, int strip) {
  prepare();
  if (vertexCount < 2) return;
  if (gRenderApi.APIDLLdrawLitLines && ready()) {
    gRenderApi.APIDLLdrawLitLines(vertices, vertexCount, renderFlags, strip & 0xFF);
    return;
  }
  // Transformed and clipped here, drawn only by a renderer that takes screen-space lines.
  if (!gRenderApi.APIDLLdrawTLLines || !ready()) return;
  if (strip & 0xFF) {
    for (int k = 0; k + 1 < vertexCount; k++) drawSegment(vertices[k], vertices[k + 1]);
  } else {
    for (int k = 0; 2 * k + 1 < vertexCount; k++) drawSegment(vertices[2 * k], vertices[2 * k + 1]);
  }
}

void CMini3D::drawLines2D(const SD3DTLVertex* vertices, int vertexCount, int strip) {
  prepare();
  if (vertexCount < 2) return;
  if (gRenderApi.APIDLLdrawTLLines && ready())
    gRenderApi.APIDLLdrawTLLines(vertices, vertexCount, renderFlags, strip & 0xFF);
}

void CMini3D::drawPoints(const SDX8LVertex* vertices, int vertexCount) {
  prepare();
  if (gRenderApi.APIDLLdrawLitPoints && ready()) {
    gRenderApi.APIDLLdrawLitPoints(vertices, vertexCount, renderFlags);
    return;
  }
  for (int i = 0; i < vertexCount; i++) {
    const SDX8LVertex& v = vertices[i];
    SVertexClip c;
    transformEnd(v, &c);
    if (c.clipFlags) continue;
    if (gRenderApi.APIDLLdrawTLPoints && ready()) {
      const SD3DTLVertex p = screenVertex(c, v);
      gRenderApi.APIDLLdrawTLPoints(&p, 1, renderFlags);
    } else if (!ready()) {
      plot(c.sx, c.sy, v.colour);
    }
  }
}

void CMini3D::drawPoints2D(const SD3DTLVertex* vertices, int vertexCount) {
  prepare();
  if (gRenderApi.APIDLLdrawTLPoints && ready()) {
    gRenderApi.APIDLLdrawTLPoints(vertices, vertexCount, renderFlags);
    return;
  }
  if (ready()) return;
  for (int i = 0; i < vertexCount; i++) plot(vertices[i].x, vertices[i].y, vertices[i].colour);
}
