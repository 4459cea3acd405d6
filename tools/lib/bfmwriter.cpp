/*
 * Turns a skinned model into the bytes of a BFM file and builds simple geometry for it. addBoneBox
 * fills a packet with corners made by boneVertex; buildBfm checks the model, then appends the
 * header, parts, materials, bone data, packet headers and finally the vertices and faces; writeBfm
 * stores the result. The bytes are appended strictly in order, so the order of the calls is the
 * file's layout.
 */
#include "tools/lib/bfmwriter.h"

#include <cstring>

#include "tools/lib/bytewriter.h"
#include "tools/lib/files.h"
#include "tools/lib/smbwriter.h"

namespace tools {

SVertexBone boneVertex(int bone, const CVector& p, const CVector& n, float u, float v) {
  SVertexBone x;
  // Clears the slots for further bones, since buildBfm copies the whole struct into the file.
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

// Each face has its own four vertices, because the normals differ at shared corners: 24 vertices
// and 36 indices per box.
void addBoneBox(SBfmPacket* p, int bone, const CBoundingBox3D& box) {
  static const float kNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int face = 0; face < 6; face++) {
    CVector n(kNormals[face][0], kNormals[face][1], kNormals[face][2]);
    int axis = n.x != 0 ? 0 : n.y != 0 ? 1 : 2;
    // Taken in cyclic order, so u cross v points along +axis; the winding below depends on it.
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const float* lo = &box.min.x;
    const float* hi = &box.max.x;
    float sign = kNormals[face][axis];
    for (int corner = 0; corner < 4; corner++) {
      float c[3];
      c[axis] = sign > 0 ? hi[axis] : lo[axis];
      c[u] = (corner == 1 || corner == 2) ? hi[u] : lo[u];
      c[v] = corner >= 2 ? hi[v] : lo[v];
      p->vertices.push_back(boneVertex(bone, CVector(c[0], c[1], c[2]), n, corner == 1 || corner == 2 ? 1.0f : 0.0f,
                                       corner >= 2 ? 1.0f : 0.0f));
    }
    // Indices count from the packet's first vertex, face 2 using 8 to 11, so the packet must hold
    // no vertices beforehand.
    uint16_t base = uint16_t(face * 4);
    if (sign > 0) {
      for (uint16_t i : {0, 1, 2, 0, 2, 3}) p->faces.push_back(uint16_t(base + i));
    } else {
      // Reversed order, so that triangles on negative sides also wind outward.
      for (uint16_t i : {0, 2, 1, 0, 3, 2}) p->faces.push_back(uint16_t(base + i));
    }
  }
}

bool buildBfm(const SBfmModel& m, std::vector<uint8_t>* out, std::string* error) {
  size_t bones = m.restPositions.size();
  if (m.childBones.size() != bones) return fail(error, "one child bone per bone");
  for (const SBfmPacket& p : m.packets)
    if (p.faces.size() % 3) return fail(error, "packet faces");
  // Cleared only after the checks, so a refused model leaves the output as it was.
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
    // Size of this packet's data: a triangle takes three 16-bit indices, 6 bytes, so a box adds 72
    // bytes to its vertices.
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
