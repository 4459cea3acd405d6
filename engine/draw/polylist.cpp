// Polygon lists: the one call through which nearly all geometry is drawn. With the renderer ready
// the list goes to its entry; otherwise every vertex is transformed into the vertex pool, lit or
// given its colour, fogged, and the triangles are clipped and filled in software.
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/math/dirmat.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"

namespace {

bool ready() { return gRenderReady != 0; }

const float kByteScale = 1.0f / 255.0f;

void countDraw(int vertexCount, int triangleCount) {
  CMini3D::statDrawCalls++;
  CMini3D::statTriangles += triangleCount;
  CMini3D::statVertices += vertexCount;
}

void prepareDraw() {
  if (CMini3D::transformChanged) CMini3D::flushTransform();
  CMini3D::composeRenderFlags();
}

SVertexClip* softwarePool(int vertexCount) {
  CMini3D::allocVertexList();
  if (vertexCount > kVertexPoolEntries) FATAL("CMini3D::polyList - Too many verticies : %d", vertexCount);
  return CMini3D::vertexPool;
}

void decodeColour(SVertexClip* c, uint32_t colour) {
  c->blue = float(colour & 0xFF) * kByteScale;
  c->green = float((colour >> 8) & 0xFF) * kByteScale;
  c->red = float((colour >> 16) & 0xFF) * kByteScale;
  c->alpha = float(colour >> 24) * kByteScale;
}

void transformPosition(float x, float y, float z, SVertexClip* out) {
  CVector p(x, y, z);
  CMini3D::transformVertex(&p, out);
}

bool indicesInside(const uint16_t* t, int vertexCount) {
  return t[0] < vertexCount && t[1] < vertexCount && t[2] < vertexCount;
}

// The screen-space quad drawn as one convex polygon: the first triangle's vertices in index
// order, then the fourth vertex. False when the first triangle does not name three of 0..3.
bool fillQuad(const SVertexClip* pool, const uint16_t* indices) {
  int a = indices[0], b = indices[1], c = indices[2];
  if (a > 3 || b > 3 || c > 3 || a == b || b == c || a == c) return false;
  int d = 6 - a - b - c;
  const SVertexClip poly[4] = {pool[a], pool[b], pool[c], pool[d]};
  if (poly[0].clipFlags | poly[1].clipFlags | poly[2].clipFlags | poly[3].clipFlags)
    CMini3D::clipPolygon(poly, 4);
  else
    CMini3D::fillPolygon(poly, 4);
  return true;
}

}  // namespace

namespace polylistdraw {

// Counts the list; a memory target takes it whole (true: nothing more to do), otherwise the
// transform and the render flags are brought up to date for drawing it.
bool startList(const void* vertices, int vertexCount, const uint16_t* indices, int triangleCount) {
  countDraw(vertexCount, triangleCount);
  if (CMini3D::memoryTarget) {
    CMini3D::polyListToMemory(vertices, vertexCount, indices, triangleCount);
    return true;
  }
  prepareDraw();
  return false;
}

// The software form of a list of untransformed vertices: each one transformed into the pool,
// given its colour by colourOf(vertex, clipVertex), fogged; then the triangles are drawn.
template <class Vertex, class ColourOf>
void transformAndRender(const Vertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                        ColourOf colourOf) {
  SVertexClip* pool = softwarePool(vertexCount);
  int orFlags = 0;
  for (int i = 0; i < vertexCount; i++) {
    const Vertex& v = vertices[i];
    SVertexClip* c = &pool[i];
    transformPosition(v.x, v.y, v.z, c);
    c->u = v.u;
    c->v = v.v;
    colourOf(v, c);
    CMini3D::computeVertexFog(c);
    orFlags |= c->clipFlags;
  }
  CMini3D::renderVertexList(pool, vertexCount, indices, triangleCount, orFlags);
}

}  // namespace polylistdraw

int CMini3D::composeRenderFlags() {
  int flags = zMode | baseFlags;
  if (fog) flags |= kRenderFog;
  if (alphaBlend) flags |= kRenderAlphaBlendFlags;
  renderFlags = flags;
  renderBlend = destBlendMode;
  renderFlags2 = 0;
  return renderBlend;
}

int CMini3D::polyList(const SVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount) {
  if (polylistdraw::startList(vertices, vertexCount, indices, triangleCount)) return 0;
  updateTexGenMatrix(0);
  if (ready() && gRenderApi.APIDLLdrawVertices)
    return gRenderApi.APIDLLdrawVertices(vertices, vertexCount, indices, triangleCount, renderFlags);

  polylistdraw::transformAndRender(vertices, vertexCount, indices, triangleCount, [](const SVertex& v, SVertexClip* c) {
    computeVertexLight(&v, &c->blue);  // blue, green, red, alpha in the record's order
  });
  return 0;
}

int CMini3D::polyList(const SDX8LVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount) {
  if (polylistdraw::startList(vertices, vertexCount, indices, triangleCount)) return 0;
  if (ready() && gRenderApi.APIDLLdrawLitVertices)
    return gRenderApi.APIDLLdrawLitVertices(vertices, vertexCount, indices, triangleCount, renderFlags);

  polylistdraw::transformAndRender(vertices, vertexCount, indices, triangleCount,
                                   [](const SDX8LVertex& v, SVertexClip* c) { decodeColour(c, v.colour); });
  return 0;
}

int CMini3D::polyList(const SD3DTLVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount) {
  if (polylistdraw::startList(vertices, vertexCount, indices, triangleCount)) return 0;
  if (ready() && gRenderApi.APIDLLdrawTLVertices)
    return gRenderApi.APIDLLdrawTLVertices(vertices, vertexCount, indices, triangleCount, renderFlags);

  SVertexClip* pool = softwarePool(vertexCount);
  int orFlags = 0;
  for (int i = 0; i < vertexCount; i++) {
    const SD3DTLVertex& v = vertices[i];
    SVertexClip* c = &pool[i];
    c->sx = v.x;
    c->sy = v.y;
    // The camera position rebuilt from the screen position, for the clipper.
    c->x = (v.x - centreX) * v.z / halfWidth;
    c->y = (v.y - centreY) * v.z / minusHalfHeight;
    c->z = v.z;
    c->rz = v.rhw;
    int flags = 0;
    if (c->x > v.z) flags |= kClipRight;
    if (-v.z > c->x) flags |= kClipLeft;
    if (c->y > v.z) flags |= kClipTop;
    if (-v.z > c->y) flags |= kClipBottom;
    if (v.z <= 0.0f) flags |= kClipNear;
    c->clipFlags = flags;
    c->u = v.u;
    c->v = v.v;
    decodeColour(c, v.colour);
    c->fog = 0.0f;
    orFlags |= flags;
  }
  if (!ready() && vertexCount == 4 && triangleCount == 2 && fillQuad(pool, indices)) return 0;
  renderVertexList(pool, vertexCount, indices, triangleCount, orFlags);
  return 0;
}

int CMini3D::drawMeshBuffer(int32_t* handle, int first, const SVertex* vertices, int vertexCount,
                            const uint16_t* indices, int triangleCount, int second) {
  if (memoryTarget) {
    polyListToMemory(vertices, vertexCount, indices, triangleCount);
    return 0;
  }
  if (!handle || *handle == 0 || !gRenderApi.APIDLLdrawMeshBuffer)
    return polyList(vertices, vertexCount, indices, triangleCount);
  countDraw(vertexCount, triangleCount);
  prepareDraw();
  updateTexGenMatrix(0);
  return gRenderApi.APIDLLdrawMeshBuffer(handle, vertices, vertexCount, indices, triangleCount, renderFlags, first,
                                         second);
}

void CMini3D::renderVertexList(SVertexClip* pool, int vertexCount, const uint16_t* indices, int triangleCount,
                               int orClipFlags) {
  if (renderFlags & kRenderProjected) generateTexCoords(pool, vertexCount);
  if (orClipFlags == 0) {
    if (ready() && gRenderApi.APIDLLdrawTLVerticesUP) {
      gRenderApi.APIDLLdrawTLVerticesUP(pool, vertexCount, indices, triangleCount, renderFlags);
      return;
    }
    for (int t = 0; t < triangleCount; t++) {
      const uint16_t* tri = indices + 3 * t;
      // A list from data may name vertices it does not have: those triangles are not drawn.
      if (!indicesInside(tri, vertexCount)) continue;
      fillTriangle(&pool[tri[0]], &pool[tri[1]], &pool[tri[2]]);
    }
    return;
  }
  resetBatch(vertexCount);
  for (int t = 0; t < triangleCount; t++) {
    const uint16_t* tri = indices + 3 * t;
    if (!indicesInside(tri, vertexCount)) continue;
    clipTriangle(&pool[tri[0]], &pool[tri[1]], &pool[tri[2]]);
  }
  flushBatch();
}

void CMini3D::generateTexCoords(SVertexClip* pool, int vertexCount) {
  // Camera space back to the entry's local frame, then the texture projection.
  float toLocal[16], g[16];
  invertMatrix4(toLocal, &topEntry()->projected[0][0]);
  multiplyMatrix4x4(g, toLocal, textureProjection);
  for (int i = 0; i < vertexCount; i++) {
    SVertexClip& c = pool[i];
    float x = c.x, y = c.y, z = c.z;
    c.u = x * g[0] + y * g[4] + z * g[8] + g[12];
    c.v = x * g[1] + y * g[5] + z * g[9] + g[13];
    c.q = x * g[2] + y * g[6] + z * g[10] + g[14];
  }
}

void CMini3D::setTextureProjection(const float* matrix, float first, float second) {
  if (transformChanged) flushTransform();
  updateTexGenMatrix(1);
  multiplyMatrix4x4(textureProjection, &texGenMatrix[0][0], matrix);
  if (gRenderApi.APIDLLsetTextureProjection) gRenderApi.APIDLLsetTextureProjection(textureProjection, first, second);
}

float* CMini3D::getTextureProjection() { return textureProjection; }

void CMini3D::invertMatrix4(float* out, const float* m) { invertMatrix4x4(m, out); }

void CMini3D::fillViewport() {
  setWhiteTexture(0);
  float z = farDistance < 1.0f ? 1.0f : farDistance;
  SD3DTLVertex local[4];
  SD3DTLVertex* v = scratchVertices ? scratchVertices : local;
  setQuadCorners(v, SD3DTLVertex{0, 0, z, 1.0f / z, colour, 0, 0, 0}, {vpLeft, vpTop, vpRight, vpBottom},
                 {0.5f, 0.5f, 0.5f, 0.5f});
  polyList(v, 4, kQuadIndices, 2);
}

// ---------------------------------------------------------------------------------------------
// The stencil list: there is no software form.

int CMini3D::polyList(const SVertexStencil* vertices, int vertexCount, const uint16_t* indices, int triangleCount) {
  countDraw(vertexCount, triangleCount);
  prepareDraw();
  updateTexGenMatrix(0);
  if (ready() && gRenderApi.APIDLLdrawStencilVertices)
    return gRenderApi.APIDLLdrawStencilVertices(vertices, vertexCount, indices, triangleCount, renderFlags);
  FATAL("CMini3D::polyList(SVertexStencil*) - No hardware support found");
  return 0;
}

void CMini3D::setStencilEnable(int value) {
  if (gRenderApi.APIDLLsetStencilMode) gRenderApi.APIDLLsetStencilMode(value);
}

void CMini3D::setStencilOp(int value) {
  if (gRenderApi.APIDLLsetStencilPass) gRenderApi.APIDLLsetStencilPass(value);
}

void CMini3D::setStencilFunc(int value) {
  if (gRenderApi.APIDLLsetStencilTest) gRenderApi.APIDLLsetStencilTest(value);
}
