/*
 * Loads, frees and draws the two kinds of mesh in a rigid model: drawn parts, whose geometry lives
 * in a render packet, and collision meshes with plain vertex and face arrays. A drawn part loads
 * in two steps, loadHeader and then loadData. A collision mesh loads in one call, which allocates
 * its arrays the first time and refills them afterwards, then checks the faces and recomputes the
 * box. Wrong versions and bad counts or indices end in FATAL.
 */
#include <cstdlib>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "engine/model/model.h"
#include "engine/model/smbread.h"
#include "engine/render/texture.h"

namespace {

constexpr int32_t kMeshVersion = 2;
constexpr int32_t kCollisionMeshVersion = 1;
constexpr uint32_t kCollisionMeshColour = 0x3F00FF00;  // a faint green

}  // namespace

// ---- CMesh

CMesh::CMesh() { setBoxEmpty(&box); }

CMesh::~CMesh() { freeMemory(); }

void CMesh::freeMemory() {
  packet.freeMemory();
  setBoxEmpty(&box);
}

int CMesh::getMemorySize() const { return packet.header0 + 68; }

void CMesh::loadHeader(CInStream* stream) {
  // Starting from 0 makes a read that delivers nothing fail the version check.
  int32_t version = 0;
  stream->read(&version, 4);
  if (version != kMeshVersion) FATAL("CMesh::loadHeader - Bad version %d", version);
  smbRead(stream, &box, sizeof box, "CMesh::loadHeader", "stream", "part box");
  if (!packet.loadBinary(stream)) FATAL("CMesh::loadHeader - render packet header refused");
}

void CMesh::loadData(CInStream* stream) {
  if (!packet.loadData(stream)) FATAL("CMesh::loadData - render packet data refused");
}

void CMesh::render() { packet.render(); }

// ---- CCollisionMesh

CCollisionMesh::CCollisionMesh() { setBoxEmpty(&box); }

CCollisionMesh::~CCollisionMesh() { freeMemory(); }

void CCollisionMesh::freeMemory() {
  free(vertices);
  free(faces);
  vertices = nullptr;
  faces = nullptr;
  vertexCount = faceCount = 0;
  setBoxEmpty(&box);
}

// Replaces the mesh's arrays but leaves its counts at 0; the caller sets them to match what was
// really allocated.
void CModel::allocCollisionMemory(CCollisionMesh* mesh, int vertexCount, int faceCount) {
  mesh->freeMemory();
  // Vertices without faces are still kept: the mesh's box bounds them. Faces need vertices.
  if (vertexCount <= 0) return;
  mesh->vertices = static_cast<CVector*>(malloc(size_t(vertexCount) * sizeof(CVector)));
  if (!mesh->vertices) FATAL("CModel::allocCollisionMemory - Out of memory");
  if (faceCount <= 0) return;
  // Six bytes a face: three 16-bit vertex indices.
  mesh->faces = static_cast<uint16_t*>(malloc(size_t(faceCount) * 6));
  if (!mesh->faces) FATAL("CModel::allocCollisionMemory - Out of memory");
}

void CCollisionMesh::loadBinary(CInStream* stream, const char* source) {
  static const char* const kWho = "CCollisionMesh::loadBinary";
  int32_t version = 0;
  stream->read(&version, 4);
  if (version != kCollisionMeshVersion) FATAL("CCollisionMesh::loadBinary - Bad version %d", version);
  int32_t newVertices = smbReadInt32(stream, kWho, source, "vertex count");
  int32_t newFaces = smbReadInt32(stream, kWho, source, "face count");
  smbCheckCount(stream, newVertices, 12, kWho, source, "vertex count");
  // Checks both arrays together, in bytes: 10 vertices and 4 faces need 120 + 24 = 144. The 64-bit
  // sum keeps large counts from overflowing.
  smbCheckCount(stream, int64_t(newFaces) * 6 + int64_t(newVertices) * 12, 1, kWho, source, "face count");
  // Existing arrays are refilled in place, so pointers to them stay good. That only works when the
  // counts are the same, and anything else is fatal.
  if (!vertices) {
    CModel::allocCollisionMemory(this, newVertices, newFaces);
    // A mesh keeps only the arrays it was given room for, and no counts beyond them.
    vertexCount = vertices ? newVertices : 0;
    faceCount = faces ? newFaces : 0;
    if (!vertices) {
      // Nothing to keep: skip what the file holds for it.
      for (int64_t skip = int64_t(newVertices) * 12 + int64_t(newFaces) * 6; skip > 0;) {
        char scratch[256];
        int n = int(skip < 256 ? skip : 256);
        smbRead(stream, scratch, n, kWho, source, "collision mesh");
        skip -= n;
      }
      return;
    }
  } else if (newVertices != vertexCount || newFaces != faceCount) {
    FATAL("CModel::loadHeader - Streaming, but part counts do not match");
  }
  smbRead(stream, vertices, vertexCount * 12, kWho, source, "vertices");
  if (faceCount > 0) smbRead(stream, faces, faceCount * 6, kWho, source, "faces");
  // Checked once here, so that code using the faces can index the vertices without testing again.
  for (int i = 0; i < 3 * faceCount; i++)
    if (faces[i] >= vertexCount) FATAL("%s - %s: face index %d beyond %d vertices", kWho, source, faces[i], vertexCount);
  calcBoundingBox();
}

// Vertices count even if no face uses them. Without vertices the box stays empty.
void CCollisionMesh::calcBoundingBox() {
  setBoxEmpty(&box);
  for (int i = 0; i < vertexCount; i++) extendBoxByPoint(&box, &vertices[i]);
}

void CCollisionMesh::debugRender() {
  // The scratch array holds the drawing layer's limit of vertices; a larger mesh is not shown.
  if (vertexCount < 3 || vertexCount > kScratchVertices || !faces) return;
  auto* v = reinterpret_cast<SDX8LVertex*>(CMini3D::getScratchVertices());
  if (!v) return;
  // The vertices are copied in their own order, so the mesh's face indices fit the scratch array
  // unchanged.
  for (int i = 0; i < vertexCount; i++) {
    v[i] = SDX8LVertex{vertices[i].x, vertices[i].y, vertices[i].z, 0, kCollisionMeshColour, 0, 0.5f, 0.5f};
  }
  CMini3D::enableAlphaBlend();
  setWhiteTexture(0);
  CMini3D::polyList(v, vertexCount, faces, faceCount);
  CMini3D::disableAlphaBlend();
  // Sets a fixed depth mode rather than restoring the one in force before the call.
  CMini3D::setZMode(kDepthTestAndWrite);
}
