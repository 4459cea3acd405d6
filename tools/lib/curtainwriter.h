// Property blocks of curtains for mission files, as the game's own save writes them at the latest
// version (the base properties first).
#pragma once

#include <string>

namespace tools {

struct SCurtainBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  float heading = 0;
  float width = 4, height = 4, depth = 0.1f;
  std::string texture = "SGLASS.RAW";
  float weight = 1, dampen = 0.99f, spring = 0, friction = 0.5f, gravity = 32;
  int hitFloor = 0;
  int simulateMe = 1;
  int cinchedTop = 1, cinchedBottom = 0, cinchedLeft = 0, cinchedRight = 0;
  int falling = 0;
  std::string letGoEvent = "none";
  float patchSize = 1;
  float opacity = 1;
  int transp = 0;
  int twoSided = 0;
  int zigZag = 0;
  float specFlag = 0;
};

std::string buildCurtainBlock(const SCurtainBlock& c);

}  // namespace tools
