// Property blocks of triggers and teleporters for mission files, as the game's own save writes
// them at the latest versions (the base properties first).
#pragma once

#include <string>

namespace tools {

struct STriggerBlock {
  std::string className = "CTrigger";  // or "CTeleporter"
  std::string name;
  float x = 0, y = 0, z = 0;
  int triggerState = 0;
  float width = 5, height = 9, depth = 5;
  int triggerType = 0;
  std::string onName, offName;
  int whoTriggers = 0;
  std::string actorTriggerName = "nobody";
  std::string actorTriggerTypes = "COrvexActor";
  float hitPoints = 100;
  float testRadius = 15;
  int shape = 0;
  std::string damageActorWildcard;
  int kickMe = 0;
  int flowDirection = 5;
};

std::string buildTriggerBlock(const STriggerBlock& t);

}  // namespace tools
