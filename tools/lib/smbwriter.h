// Writes rigid models (.smb, version 7; also the body of an "_smf" package chunk): binary
// materials, collision meshes, the model box, parts with their render-packet headers, key frames
// for animated models and the packet bodies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw/vertex.h"
#include "engine/math/box.h"
#include "engine/math/quaternion.h"
#include "engine/render/material.h"

namespace tools {

struct SSmbPart {
  std::string name;  // at most 31 characters
  uint16_t material = 0;
  CBoundingBox3D box{};
  int32_t packetType = 1;            // models: 1 SVertex, 2 lit vertices (32 bytes each)
  std::vector<uint8_t> vertexBytes;  // vertexCount records of the type's size
  int32_t vertexCount = 0;
  std::vector<uint16_t> faces;  // three indices a face
  // Sets the vertices and the part box around them.
  void setVertices(const std::vector<SVertex>& vertices);
  // The same with bump-map vertices (type 6, 80 bytes each), as sets may hold them in brushes.
  void setBasisVertices(const std::vector<SVertexBasis>& vertices);
};

struct SSmbCollisionMesh {
  std::string name;
  std::vector<CVector> vertices;
  std::vector<uint16_t> faces;
};

struct SSmbKey {
  CQuaternion rotation{1, 0, 0, 0};
  CVector translation{0, 0, 0};
};

struct SSmbModel {
  std::vector<CMaterial> materials;
  std::vector<SSmbCollisionMesh> collisionMeshes;
  CBoundingBox3D box{};
  std::vector<SSmbPart> parts;
  int32_t frameCount = 1;
  // Animated models only: one parent per part and collision mesh, and per frame one key per
  // part and collision mesh.
  std::vector<int16_t> partTree;
  std::vector<std::vector<SSmbKey>> keys;
};

// One part's mesh: its header (version, box, packet header) and its body (vertices, faces), as
// models and set files store them.
void appendMeshHeader(const SSmbPart& part, std::vector<uint8_t>* out);
void appendMeshData(const SSmbPart& part, std::vector<uint8_t>* out);
// The binary form of one material (version 7 and the 356-byte record).
void appendBinaryMaterial(const CMaterial& material, std::vector<uint8_t>* out);
// The file's bytes; false with the reason when the model does not fit its format.
bool buildSmb(const SSmbModel& model, std::vector<uint8_t>* out, std::string* error = nullptr);
bool writeSmb(const std::string& path, const SSmbModel& model, std::string* error = nullptr);

}  // namespace tools
