// Writes deformable models (.bfm, version 5; also the body of a "_dfm" package chunk): parts on
// bones, materials, rest positions and bone packets of skinned vertices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw/vertex.h"
#include "engine/math/box.h"
#include "engine/render/material.h"

namespace tools {

struct SBfmPart {
  std::string name;  // at most 29 characters
  int32_t boneIndex = 0;
  CBoundingBox3D box{};
  uint16_t textureIndex = 0;
};

struct SBfmPacket {
  int32_t version = 2;
  int32_t partIndex = 0;
  int32_t hiddenPartIndex = -1;
  std::vector<SVertexBone> vertices;
  std::vector<uint16_t> faces;  // three indices a face
};

struct SBfmModel {
  int32_t version = 5;
  int32_t lodCount = 1;
  std::string skeletonName;  // as the skeleton manager knows it ("hero.skl")
  std::vector<SBfmPart> parts;
  std::vector<CMaterial> materials;
  std::vector<CVector> restPositions;  // one per bone
  std::vector<int32_t> childBones;     // one per bone, -1 none
  std::vector<SBfmPacket> packets;
};

// A one-bone skinned vertex.
SVertexBone boneVertex(int bone, const CVector& position, const CVector& normal, float u, float v);
// Adds a box bound wholly to one bone: 24 vertices (four a face, outward normals) and 12 faces,
// wound so that (P1 - P0) x (P2 - P1) points along the face's normal.
void addBoneBox(SBfmPacket* packet, int bone, const CBoundingBox3D& box);

// The file's bytes, written as given (so tests can make files the loader must refuse); false
// with the reason only when the per-bone lists disagree in length.
bool buildBfm(const SBfmModel& model, std::vector<uint8_t>* out, std::string* error = nullptr);
bool writeBfm(const std::string& path, const SBfmModel& model, std::string* error = nullptr);

}  // namespace tools
