/*
 * Turns one STriggerBlock into the text of a mission block: a header, one line per property and a
 * closing line. The class name comes from the struct, so triggers and teleporters share this code,
 * and the same className opens and closes the text.
 */
#include "tools/lib/triggerwriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

std::string buildTriggerBlock(const STriggerBlock& t) {
  std::string out = blockHeader(t.className, t.name, t.x, t.y, t.z, 0);
  out += blockLine(std::to_string(t.triggerState), "triggerState");
  out += blockLine(blockNumber(t.width) + "," + blockNumber(t.height) + "," + blockNumber(t.depth), "triggerSize");
  out += blockLine(std::to_string(t.triggerType), "triggerType");
  out += blockLine(blockQuoted(t.onName), "onName");
  out += blockLine(blockQuoted(t.offName), "offName");
  out += blockLine(std::to_string(t.whoTriggers), "whoTriggers");
  out += blockLine(blockQuoted(t.actorTriggerName), "actorTriggerName");
  out += blockLine(blockQuoted(t.actorTriggerTypes), "actorTriggerTypes");
  // lightMin, lightMax and laserType, and further down pressurePlate, autoAimAtMe and
  // ignoreDamageThreshold, have no field in STriggerBlock, so every block gets these fixed values.
  out += blockLine("0.25", "lightMin");
  out += blockLine("1", "lightMax");
  out += blockLine("1", "laserType");
  out += blockLine(blockNumber(t.hitPoints), "hitPoints");
  out += blockLine("0", "pressurePlate");
  out += blockLine(blockNumber(t.testRadius), "testRadius");
  out += blockLine("1", "autoAimAtMe");
  out += blockLine(std::to_string(t.shape), "shape");
  out += blockLine(blockQuoted(t.damageActorWildcard), "damageActorWildcard");
  out += blockLine(std::to_string(t.kickMe), "kickMe");
  out += blockLine("0", "ignoreDamageThreshold");
  out += blockLine(std::to_string(t.flowDirection), "flowDirection");
  out += "} " + t.className + " " + blockQuoted(t.name) + "\n";
  return out;
}

}  // namespace tools
