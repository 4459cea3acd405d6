// Writes set files (.bst, version 30): the header settings, materials, rooms with their render
// and collision parts, lights, doorways, breakers, hardware brushes, the BSP tree and the path
// graph, then the room meshes' bodies. Collision vertices are packed to 1/16 units from their
// owner's origin; path nodes are stored in balanced k-d order with their links renumbered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/box.h"
#include "engine/render/material.h"
#include "tools/lib/smbwriter.h"

namespace tools {

struct SBstCollisionPart {
  std::string name;
  std::vector<CVector> vertices;  // world points
  std::vector<uint16_t> faces;    // three indices a triangle
  int32_t surfaceType = 0;
  int32_t flags = 0;
};

struct SBstRenderPart {
  std::string name;
  int32_t material = 0;
  int32_t flags = 0;       // 0x20000: a brush instance
  int32_t brush = -1;      // brush instances
  CVector position{0, 0, 0};
  float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  SSmbPart mesh;           // the others: vertices in world coordinates (the room passes draw them so)
};

struct SBstRoom {
  std::string name;
  bool open = false;
  int32_t environment = 1;
  std::string texture;
  CVector origin{0, 0, 0};
  std::vector<SBstRenderPart> renderParts;
  std::vector<SBstCollisionPart> collisionParts;
  std::vector<int32_t> visible;     // rooms, or doorways with bit 31
  std::vector<int32_t> lights;
  std::vector<int32_t> neighbours;  // rooms next to this one
};

struct SBstLight {
  std::string name;
  CVector position{0, 0, 0};
  CEulerAngles orientation{0, 0, 0};
  float zoom = 28;
  bool omni = true;
  int32_t noShadow = 0;
  int32_t colour = 0xFFFFFF;
  float range = 128;
  int32_t lightsPoints = 1;
  int32_t projectorMode = 0;
  float intensity = 0.25f;
  std::vector<int32_t> rooms;
};

struct SBstDoorway {
  std::vector<CVector> points;  // at most 8
  int32_t roomA = 0, roomB = 0;
};

struct SBstBreakerPart {
  int32_t kind = 6;
  int32_t renderPart = -1;
  int32_t stage = -1;
  bool solid = false;
  SBstCollisionPart collision;  // when solid; vertices in world points
};

struct SBstBreaker {
  std::string name;
  float strength = 100;
  std::string eventText, sound;
  int32_t room = 0;
  CVector origin{0, 0, 0};
  std::vector<SBstBreakerPart> parts;  // the box is made from the solid parts and the origin
};

struct SBstNode {
  CVector normal{0, 1, 0};
  float distance = 0;
  int32_t room = -1;
  int32_t front = -1, back = -1, nextLeaf = -1;
};

struct SBstPathNode {
  CVector position{0, 0, 0};
  std::vector<int16_t> links;  // indices into the given list, at most 8
  int32_t flags = 0x40;
  std::string name;            // at most 7 characters
};

struct SBstSet {
  int32_t version = 30;
  float ambient = 0.25f;
  std::string skyModel;
  int32_t fogColour[3] = {0, 0, 0};
  float fogNear = 0, fogFar = 255;
  // Volumetric fog: on or off, particle count, particle size, alpha scale and drift velocity.
  int32_t volumetricFog = 0;
  int32_t volumetricFogCount = 1000;
  float volumetricFogSize = 40, volumetricFogAlpha = 32;
  CVector volumetricFogDrift{0, 0, 0};
  std::vector<CMaterial> materials;
  std::vector<SBstRoom> rooms;
  std::vector<SBstLight> lights;
  std::vector<SBstDoorway> doorways;
  std::vector<SBstBreaker> breakers;
  std::vector<SSmbPart> brushes;
  std::vector<SBstNode> nodes;
  int32_t root = 0;
  std::vector<SBstPathNode> pathNodes;
  // The open water grid: its height, colour and opacity, and the rooms that show it.
  int32_t waterPresent = 0;
  float waterHeight = 0;
  int32_t waterColour[3] = {2, 136, 130};
  float waterOpacity = 0.75f;
  std::vector<uint8_t> waterRooms;  // one flag a room; empty: every room shows it
  int32_t litterCount = 0;  // pieces of litter blowing about
};

// The order in which the path nodes are stored: stored[i] is the given index of node i.
std::vector<int> pathKdOrder(const std::vector<SBstPathNode>& nodes);
// The file's bytes; false with the reason when the set does not fit its format.
bool buildBst(const SBstSet& set, std::vector<uint8_t>* out, std::string* error = nullptr);

// A quad a, b, c, d (counter-clockwise seen from the side its normal n points to), its texture
// repeating every 4 units.
SSmbPart quadMesh(CVector a, CVector b, CVector c, CVector d, CVector n);
// A room's drawn part of one mesh, which takes the part's name.
SBstRenderPart meshPart(const std::string& name, int material, int32_t flags, SSmbPart mesh);
bool writeBst(const std::string& path, const SBstSet& set, std::string* error = nullptr);

}  // namespace tools
