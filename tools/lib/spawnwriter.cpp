/*
 * Turns a spawn marker or a spawn trigger into the text of its mission block. Both builders work
 * the same way: blockHeader opens the text from the name and position, one line follows for each
 * further property, and the closing line repeats the class and the quoted name.
 */
#include "tools/lib/spawnwriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

std::string buildSpawnBlock(const SSpawnBlock& s) {
  std::string out = blockHeader("CSpawn", s.name, s.x, s.y, s.z, 0);
  out += blockLine(std::to_string(s.enemySpawnType), "enemySpawnType");
  out += "} CSpawn " + blockQuoted(s.name) + "\n";
  return out;
}

std::string buildSpawnTriggerBlock(const SSpawnTriggerBlock& t) {
  std::string out = blockHeader("CSpawnTrigger", t.name, t.x, t.y, t.z, 0);
  out += blockLine("0", "triggerState");
  out += blockLine(blockNumber(t.width) + "," + blockNumber(t.height) + "," + blockNumber(t.depth), "triggerSize");
  out += blockLine(std::to_string(t.triggerType), "triggerType");
  out += blockLine(blockNumber(t.testRadius), "testRadius");
  out += blockLine("90", "mustFaceAngle");
  out += blockLine("1", "mustFace");
  out += blockLine(blockNumber(t.delayTimer), "delayTimer");
  out += blockLine(blockNumber(t.maxDelayTimer), "maxDelayTimer");
  // The names in the file count from 1: markers[0] goes out as spawnEmitter1. Empty slots are
  // passed on too.
  for (int i = 0; i < 4; i++) out += actorPointerLine(t.markers[i], ("spawnEmitter" + std::to_string(i + 1)).c_str());
  for (int i = 0; i < 4; i++) out += actorPointerLine(t.triggers[i], ("spawnTrigger" + std::to_string(i + 1)).c_str());
  out += blockLine(blockQuoted(t.wavName), "wavName");
  out += "} CSpawnTrigger " + blockQuoted(t.name) + "\n";
  return out;
}

}  // namespace tools
