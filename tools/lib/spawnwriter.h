// Property blocks of spawn markers and spawn triggers for mission files, as the game's own save
// writes them at the latest versions (the base properties first).
#pragma once

#include <string>

namespace tools {

struct SSpawnBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  int enemySpawnType = 0;
};

struct SSpawnTriggerBlock {
  std::string name;
  float x = 0, y = 0, z = 0;
  float width = 5, height = 9, depth = 5;
  int triggerType = 0;
  float testRadius = 99999.9f;
  float delayTimer = 0;
  float maxDelayTimer = 30;
  std::string markers[4];   // names, empty for none
  std::string triggers[4];  // linked spawn triggers
  std::string wavName;
};

std::string buildSpawnBlock(const SSpawnBlock& s);
std::string buildSpawnTriggerBlock(const SSpawnTriggerBlock& t);

}  // namespace tools
