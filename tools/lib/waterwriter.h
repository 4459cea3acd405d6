// The water actor's property block for mission files, as the game's own save writes it at the
// latest version (the base properties first).
#pragma once

#include <string>

namespace tools {

struct SWaterActorBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  float sizeX = 64, sizeY = 0.1f, sizeZ = 64;
  float opacity = 0.5f;
  int gridX = 8, gridZ = 8;
  float dampen = 1, waveSpeed = 400, calmHeight = 128, initialRandomHeight = 0.25f;
  float tileScale = 8;
  int refractive = 0;
  int colour[3] = {255, 255, 255};
  float heightDelta = 0, timeToMoveUp = 1, timeToMoveDown = 1;
  std::string moveUpEvent = "none", moveDownEvent = "none";
  float param = 0;
  int state = 0;
};

std::string buildWaterActorBlock(const SWaterActorBlock& w);

}  // namespace tools
