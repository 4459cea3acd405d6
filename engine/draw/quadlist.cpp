#include "engine/draw/quadlist.h"

#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"

namespace {

uint16_t gQuadIndices[CQuadBuilder::kMaxTriangles * 3];

// Before the drawing layer has made its scratch buffer (tools, tests) a builder still needs one.
SD3DTLVertex gFallbackVertices[kScratchVertices];

int drawLitList(const SDX8LVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount) {
  return CMini3D::polyList(vertices, vertexCount, indices, triangleCount);
}

}  // namespace

CQuadBuilder::DrawList CQuadBuilder::drawList = drawLitList;

CQuadBuilder::CQuadBuilder() {
  SD3DTLVertex* scratch = CMini3D::getScratchVertices();
  // The scratch buffer is shared by both 32-byte vertex layouts.
  static_assert(sizeof(SD3DTLVertex) == sizeof(SDX8LVertex));
  vertices = reinterpret_cast<SDX8LVertex*>(scratch ? scratch : gFallbackVertices);
}

CQuadBuilder::~CQuadBuilder() {
  if (vertexCount != 0) FATAL("CQuadBuilder::~CQuadBuilder - Packet left open");
}

void CQuadBuilder::addQuad() {
  // The flush limits keep both counts inside the buffers; a user that skips needsFlush must not
  // write past them.
  if (vertexCount + 4 > kScratchVertices || triangleCount + 2 > kMaxTriangles)
    FATAL("CQuadBuilder::addQuad - Packet full");
  const auto n = uint16_t(vertexCount);
  uint16_t* t = &gQuadIndices[triangleCount * 3];
  t[0] = uint16_t(n + 3), t[1] = uint16_t(n + 2), t[2] = uint16_t(n + 1);
  t[3] = uint16_t(n + 3), t[4] = uint16_t(n + 1), t[5] = n;
  vertexCount += 4;
  triangleCount += 2;
}

void CQuadBuilder::addQuad(const SDX8LVertex* four) {
  if (vertexCount + 4 > kScratchVertices) FATAL("CQuadBuilder::addQuad - Packet full");
  SDX8LVertex* v = nextQuad();
  for (int i = 0; i < 4; i++) v[i] = four[i];
  addQuad();
}

void CQuadBuilder::flush() {
  if (vertexCount > 0) drawList(vertices, vertexCount, gQuadIndices, triangleCount);
  vertexCount = 0;
  triangleCount = 0;
}
