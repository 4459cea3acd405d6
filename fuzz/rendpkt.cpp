// Render packets: header and body of every vertex type.
#include <cstring>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/draw/vertex.h"
#include "engine/render/rendpkt.h"
#include "fuzzsupport.h"

namespace {

// Loads a render packet from memory and frees it in a separate guarded call, which runs even if
// the load stopped early. The seeds come from packet, which lays out six header integers, the
// vertices and the 16-bit face indices without gaps, once for each vertex type and once empty.
template <class V>
std::vector<uint8_t> packet(int32_t type, int vertexCount, const std::vector<uint16_t>& faces) {
  std::vector<V> vertices(static_cast<size_t>(vertexCount));
  // Three indices make one face, so the six used below give a count of 2.
  const int32_t header[6] = {2, 11, type, int32_t(vertexCount), int32_t(faces.size() / 3), 55};
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(header), reinterpret_cast<const uint8_t*>(header + 6));
  const auto* v = reinterpret_cast<const uint8_t*>(vertices.data());
  bytes.insert(bytes.end(), v, v + vertices.size() * sizeof(V));
  const auto* f = reinterpret_cast<const uint8_t*>(faces.data());
  bytes.insert(bytes.end(), f, f + faces.size() * 2);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  CRenderPacket p;
  fuzz::guarded([&] {
    CInStreamMemory in(bytes.data(), int(bytes.size()));
    p.load(&in);
  });
  fuzz::guarded([&] { p.freeMemory(); });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  // Two triangles over four vertices, sharing the edge between 1 and 2.
  std::vector<uint16_t> faces = {0, 1, 2, 2, 1, 3};
  fuzz::putSeed(folder, "vertex", packet<SVertex>(CRenderPacket::kVertex, 4, faces));
  fuzz::putSeed(folder, "lit", packet<SDX8LVertex>(CRenderPacket::kLitVertex, 4, faces));
  fuzz::putSeed(folder, "bone", packet<SVertexBone>(CRenderPacket::kBoneVertex, 4, faces));
  fuzz::putSeed(folder, "basis", packet<SVertexBasis>(CRenderPacket::kBasisVertex, 4, faces));
  // With no vertices or faces, just the 24-byte header remains.
  fuzz::putSeed(folder, "empty", packet<SVertex>(CRenderPacket::kVertex, 0, {}));
}
