// Property blocks of breakables for mission files, as the game's own save writes them at the
// latest version (the base properties first), and a model of named block parts for them.
#pragma once

#include <string>
#include <vector>

#include "engine/math/box.h"
#include "tools/lib/smbwriter.h"

namespace tools {

struct SBreakableBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  float heading = 0;
  std::string modelName = "question.smf";
  float weightInPounds = 0;
  std::string loopWavName;
  int groundType = 0;
  int collisionFlag = 1;
  std::string hitSound, breakWavName;
  std::string breakEvent, brokeEvent;
  int canBreak = 0;
  float hitPoints = 10;
  int anchored = 1;
  float ignoreDamageThreshold = 0;
  float explosiveForce = 0;
  int debrisRed = 0, debrisGreen = 0, debrisBlue = 0;
  int aimAtMe = 0;
  int blockLineOfSight = 0;
  float velocity[3] = {0, 0, 0};
  float spin[3] = {0, 0, 0};
  int breakByPiece = 0;
  int requiresKick = 0;
  int containsOil = 0;
  int shatterFromCollision = 1;
  float explosiveRadius = 0;
  int moveUpWard = 0;
  float waitToExplodeTime = 0;
  std::string burntTexture;
};

std::string buildBreakableBlock(const SBreakableBlock& b);

// One part of a breakable model: a block between two corners.
struct SBreakablePart {
  std::string name;
  CBoundingBox3D box;
  uint16_t material = 0;
};
// A rigid model of block parts with one material per texture name.
SSmbModel makeBreakableModel(const std::vector<SBreakablePart>& parts, const std::vector<std::string>& textures);

}  // namespace tools
