#include "tools/lib/bfmwriter.h"

#include <cstring>

#include "tools/lib/bytewriter.h"
#include "tools/lib/files.h"
#include "tools/lib/smbwriter.h"

namespace tools {

SVertexBone boneVertex(int bone, const CVector& p, const CVector& n, float u, float v) {
  SVertexBone x;
  memset(&x, 0, sizeof x);
  x.boneCount = 1;
  x.position[0][0] = p.x;
  x.position[0][1] = p.y;
  x.position[0][2] = p.z;
  x.weight[0] = 1;
  x.nx = n.x;
  x.ny = n.y;
  x.nz = n.z;
  x.boneIndex[0] = bone;
  x.u = u;
  x.v = v;
  return x;
}

bool buildBfm(const SBfmModel& m, std::vector<uint8_t>* out, std::string* error) {
  size_t bones = m.restPositions.size();
  if (m.childBones.size() != bones) return fail(error, "one child bone per bone");
  for (const SBfmPacket& p : m.packets)
    if (p.faces.size() % 3) return fail(error, "packet faces");
  out->clear();
  SByteWriter b{out};
  b.i32(m.version);
  b.i32(m.lodCount);
  b.i32(int32_t(m.parts.size()));
  b.i32(int32_t(bones));
  b.i32(int32_t(m.materials.size()));
  for (int i = 0; i < m.lodCount; i++) {
    b.i32(0);
    b.i32(0);
  }
  b.name(m.skeletonName, 80);
  for (const SBfmPart& p : m.parts) {
    b.name(p.name, 30);
    b.i32(p.boneIndex);
    b.box(p.box);
    b.u16(p.textureIndex);
  }
  for (const CMaterial& material : m.materials) appendBinaryMaterial(material, out);
  for (const CVector& v : m.restPositions) b.vec(v);
  for (size_t i = 0; i < bones; i++) {
    CBoundingBox3D box{{-1, -1, -1}, {1, 1, 1}};
    b.box(box);
  }
  for (size_t i = 0; i < bones; i++) b.i32(0);
  for (int32_t c : m.childBones) b.i32(c);
  b.vec(CVector(0, 0, 0));
  b.i32(int32_t(m.packets.size()));
  for (const SBfmPacket& p : m.packets) {
    int32_t faceCount = int32_t(p.faces.size() / 3);
    b.i32(p.version);
    b.i32(p.partIndex);
    b.i32(p.hiddenPartIndex);
    b.i32(2);
    b.i32(int32_t(p.vertices.size() * sizeof(SVertexBone)) + faceCount * 6);
    b.i32(4);  // skinned vertices
    b.i32(int32_t(p.vertices.size()));
    b.i32(faceCount);
    b.i32(0);
  }
  for (const SBfmPacket& p : m.packets) {
    b.raw(p.vertices.data(), p.vertices.size() * sizeof(SVertexBone));
    for (uint16_t f : p.faces) b.u16(f);
  }
  return true;
}

bool writeBfm(const std::string& path, const SBfmModel& model, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!buildBfm(model, &bytes, error)) return false;
  return writeBuiltFile(path, bytes, error);
}

}  // namespace tools
