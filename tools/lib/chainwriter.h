// Property blocks of chains for mission files, as the game's own save writes them (the base
// properties first), at the latest version or an older one.
#pragma once

#include <string>

namespace tools {

struct SChainBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  int vertexCount = 11;
  float chainLength = 5;
  std::string target;  // an actor's name; empty for none
  int targetBone = 0;
  float weight = 1, dampen = 0.9f, friction = 0.5f, gravity = 32;
  std::string textureName = "CHAINLINK.TIF";
  std::string pullWavName = "chain-pull.wav", moveWavName = "chain-move.wav";
  int groundCollideFlag = 1;
};

// version 1..4: the keys that version holds.
std::string buildChainBlock(const SChainBlock& c, int version = 4);

}  // namespace tools
