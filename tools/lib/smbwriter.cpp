/*
 * Turns part geometry, materials and whole models into the bytes of a rigid-model file. The
 * setters copy typed vertices into a part as raw records and refit its box; buildSmb checks the
 * model, then writes it front to back. Mesh headers and mesh data are separate steps because all
 * part headers come before the first part's data, so both loops must walk the parts in the same
 * order.
 */
#include "tools/lib/smbwriter.h"

#include <cstring>

#include "tools/lib/bytewriter.h"
#include "tools/lib/files.h"

namespace tools {

namespace {

// Writes the compound fields of a material one member at a time, so padding between members does
// not reach the file.
struct SBytes : SByteWriter {
  void ref(const STextureRef& r) {
    i32(r.flags);
    i32(r.index);
    raw(r.name, sizeof r.name);
  }
  void wave(const CWaveformControl& w) {
    i32(w.type);
    f32(w.base);
    f32(w.amplitude);
    f32(w.frequency);
    f32(w.phase);
  }
};

// The vertex records of one type, and the part box around their positions.
template <class Vertex>
void setRecords(SSmbPart* part, int32_t type, const std::vector<Vertex>& vertices) {
  // The type number must belong to Vertex, since the records are stored as raw memory and the
  // number is what tells their layout.
  part->packetType = type;
  part->vertexCount = int32_t(vertices.size());
  part->vertexBytes.resize(vertices.size() * sizeof(Vertex));
  // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
  if (!vertices.empty()) memcpy(part->vertexBytes.data(), vertices.data(), part->vertexBytes.size());
  // Emptied first so that the box of earlier vertices does not linger in the new one.
  setBoxEmpty(&part->box);
  for (const Vertex& v : vertices) {
    CVector p(v.x, v.y, v.z);
    extendBoxByPoint(&part->box, &p);
  }
}

}  // namespace

void SSmbPart::setVertices(const std::vector<SVertex>& vertices) { setRecords(this, 1, vertices); }

// buildSmb refuses type 6, so a part filled this way can only be written through appendMeshHeader
// and appendMeshData.
void SSmbPart::setBasisVertices(const std::vector<SVertexBasis>& vertices) { setRecords(this, 6, vertices); }

void appendMeshHeader(const SSmbPart& p, std::vector<uint8_t>* out) {
  SBytes b{out};
  b.i32(2);
  b.box(p.box);
  int32_t faceCount = int32_t(p.faces.size() / 3);
  b.i32(2);
  // A face is three 16-bit indices, 6 bytes. A block of 24 SVertex records and 12 faces gives 768
  // + 72 = 840, exactly what appendMeshData writes for it.
  b.i32(int32_t(p.vertexBytes.size()) + faceCount * 6);  // the packet's data size
  b.i32(p.packetType);
  b.i32(p.vertexCount);
  b.i32(faceCount);
  b.i32(0);
}

void appendMeshData(const SSmbPart& p, std::vector<uint8_t>* out) {
  SBytes b{out};
  b.raw(p.vertexBytes.data(), p.vertexBytes.size());
  for (uint16_t f : p.faces) b.u16(f);
}

void appendBinaryMaterial(const CMaterial& m, std::vector<uint8_t>* out) {
  SBytes b{out};
  b.i32(7);
  b.i32(m.kind);
  b.ref(m.base);
  b.ref(m.bump);
  b.ref(m.specular);
  b.i32(m.addressMode);
  b.i32(m.flags);
  for (const CWaveformControl* w : {&m.frame, &m.rotation, &m.uScale, &m.vScale, &m.uScroll, &m.vScroll}) b.wave(*w);
  b.i32(m.columns);
  b.i32(m.rows);
}

bool buildSmb(const SSmbModel& model, std::vector<uint8_t>* out, std::string* error) {
  // Collision meshes count as elements after the parts: a body, a lid and a hull need three
  // parents, and three keys in each frame.
  size_t elements = model.parts.size() + model.collisionMeshes.size();
  if (model.frameCount < 1) return fail(error, "frame count below 1");
  if (model.frameCount > 1) {
    if (model.partTree.size() != elements) return fail(error, "part tree needs one parent per element");
    if (model.keys.size() != size_t(model.frameCount)) return fail(error, "one key list per frame");
    for (const auto& frame : model.keys)
      if (frame.size() != elements) return fail(error, "one key per element in every frame");
  }
  for (const SSmbPart& p : model.parts) {
    if (p.packetType != 1 && p.packetType != 2) return fail(error, "part " + p.name + ": vertex type");
    // Both accepted types have 32-byte records. The check keeps the count in the header in step
    // with the bytes written later.
    if (p.vertexBytes.size() != size_t(p.vertexCount) * 32) return fail(error, "part " + p.name + ": vertex bytes");
    if (p.faces.size() % 3) return fail(error, "part " + p.name + ": faces");
  }
  for (const SSmbCollisionMesh& c : model.collisionMeshes)
    if (c.faces.size() % 3) return fail(error, "collision mesh " + c.name + ": faces");

  out->clear();
  SBytes b{out};
  b.i32(7);
  b.i32(int32_t(model.parts.size()));
  b.i32(int32_t(model.collisionMeshes.size()));
  b.i32(int32_t(model.materials.size()));
  b.i32(model.frameCount);
  for (const CMaterial& m : model.materials) appendBinaryMaterial(m, out);
  for (const SSmbCollisionMesh& c : model.collisionMeshes) {
    b.name(c.name, 32);
    b.i32(1);
    b.i32(int32_t(c.vertices.size()));
    b.i32(int32_t(c.faces.size() / 3));
    // Twelve bytes are three floats, so CVector must hold x, y and z first and without gaps.
    for (const CVector& v : c.vertices) b.raw(&v, 12);
    for (uint16_t f : c.faces) b.u16(f);
  }
  b.box(model.box);
  for (const SSmbPart& p : model.parts) {
    b.name(p.name, 32);
    b.u16(p.material);
    appendMeshHeader(p, out);
  }
  // With one frame, partTree and keys are neither checked nor written, even if filled.
  if (model.frameCount > 1) {
    for (int16_t parent : model.partTree) b.i16(parent);
    for (const auto& frame : model.keys)
      for (const SSmbKey& k : frame) {
        b.f32(k.rotation.w);
        b.f32(k.rotation.x);
        b.f32(k.rotation.y);
        b.f32(k.rotation.z);
        b.raw(&k.translation, 12);
      }
  }
  for (const SSmbPart& p : model.parts) appendMeshData(p, out);
  return true;
}

bool writeSmb(const std::string& path, const SSmbModel& model, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!buildSmb(model, &bytes, error)) return false;
  return writeBuiltFile(path, bytes, error);
}

}  // namespace tools
