/*
 * Turns door and emitter structs into mission-file text. Each builder starts with blockHeader(),
 * appends one property after another in a fixed order and ends with the class and name again. Some
 * properties take their value from the struct, and the others are written as constants so that
 * they still have their place in the block. Moving or dropping a line therefore changes the layout
 * of the block and not just a value.
 */
#include "tools/lib/propwriter.h"

#include <cstdio>

#include "tools/lib/blocktext.h"

namespace tools {

std::string buildDoorBlock(const SDoorBlock& d) {
  std::string out = blockHeader("CDoor", d.name, d.x, d.y, d.z, d.heading);
  out += blockLine(blockQuoted(d.modelName), "modelName");
  out += blockLine(std::to_string(d.doorType), "doorType");
  out += blockLine("1", "doorSide");
  out += blockLine("0", "doorState");
  out += blockLine("0", "doorSwing");
  out += blockLine(blockQuoted(d.openEvent), "openEvent");
  out += blockLine(blockQuoted(d.closeEvent), "closeEvent");
  out += blockLine("\"\"", "openSound");
  out += blockLine("\"\"", "closeSound");
  out += blockLine("0", "keyMask");
  // The position is written a second time here, from the same fields that went into the block
  // header, so the two agree.
  out += blockLine(blockNumber(d.x) + "," + blockNumber(d.y) + "," + blockNumber(d.z), "origPos");
  out += blockLine("0," + blockNumber(d.heading) + ",0", "origOrient");
  out += blockLine("0", "param");
  out += blockLine(blockNumber(d.maxParam), "maxParam");
  out += blockLine(blockNumber(d.openSpeed), "openSpeed");
  out += blockLine(blockNumber(d.closeSpeed), "closeSpeed");
  out += blockLine("0", "groundType");
  out += blockLine("\"\"", "eventToTriggerWhenOpen");
  out += blockLine("\"\"", "eventToTriggerWhenClosed");
  out += blockLine(std::to_string(d.oneShot), "oneShot");
  // The rules form a nested block with its own braces and a deeper indent, so they are put
  // together by hand and not with blockLine(). The count comes from the list itself and stands
  // ahead of the rules: two rules give a count of 2 and then two lines, and an empty list gives
  // just the count 0.
  out += "\t{ // openRules\n\t\t" + std::to_string(d.openRules.size()) + " // ruleCount\n";
  for (const auto& rule : d.openRules)
    out += "\t\t" + blockQuoted(rule.first) + " => " + blockQuoted(rule.second) + "\n";
  out += "\t}\n";
  out += blockLine("0", "plotAsBoxInShadow");
  out += blockLine("3", "allowedSides");
  out += blockLine("1", "allowBulletHoles");
  out += blockLine("1", "plotInShadowFlag");
  out += blockLine(blockNumber(d.autoClose), "autoClose");
  // The timer is written as -1 whatever autoClose holds.
  out += blockLine("-1", "autoCloseTimer");
  out += blockLine(std::to_string(d.autoOpen), "autoOpen");
  out += blockLine("1", "unlockAfterOpening");
  out += blockLine("8", "sphincterPartCount");
  out += blockLine("6.5", "sphincterRadius");
  out += blockLine("45", "sphincterOpenBank");
  out += "} CDoor " + blockQuoted(d.name) + "\n";
  return out;
}

std::string buildEmitterBlock(const SEmitterBlock& e) {
  std::string out = blockHeader("CEmitter", e.name, e.x, e.y, e.z, e.heading);
  out += blockLine(std::to_string(e.emitterType), "emitterType");
  out += blockLine(blockNumber(e.sizeX) + "," + blockNumber(e.sizeY) + "," + blockNumber(e.sizeZ), "emitterSize");
  out += blockLine(blockQuoted(e.eventOn), "eventOn");
  out += blockLine(blockQuoted(e.eventOff), "eventOff");
  out += blockLine(std::to_string(e.active), "emitterActive");
  out += blockLine(blockNumber(e.maxEmitTime), "maxEmitTime");
  out += blockLine(blockNumber(e.emitPeriod), "emitPeriod");
  out += blockLine("\"question.smf\"", "modelName");
  out += blockLine("20", "rockSpeed");
  out += blockLine(std::to_string(e.periodicFlag), "periodicFlag");
  out += blockLine(blockNumber(e.maxWaitTime), "maxWaitTime");
  // This line is spelled out with its own tabs and label instead of going through blockLine(), and
  // it names no actor for any emitter.
  out += "\t\"(none)\"\t\t// destActor\n";
  out += blockLine("\"\"", "wavName");
  out += blockLine("0", "sfxType");
  out += blockLine("100", "windResist");
  out += blockLine(blockNumber(e.soundRadius), "soundRadius");
  out += blockLine("1", "maxSpeed");
  out += blockLine("0", "EFireflyType");
  out += blockLine("16384", "fizzle");
  out += blockLine("65536", "bright");
  out += blockLine("65535", "deltaMult");
  out += blockLine(blockNumber(e.FFSize), "FFSize");
  out += blockLine("0", "emitRadius");
  out += blockLine(blockNumber(e.bloodVel), "bloodVel");
  out += blockLine("1", "debrisType");
  out += blockLine("0", "staticSparkType");
  out += blockLine(blockNumber(e.spread), "spread");
  out += blockLine("0", "SteamJetType");
  out += blockLine(blockNumber(e.lifeTimer), "lifeTimer");
  // The two minimum times stand far from maxEmitTime and maxWaitTime, which are written near the
  // top; grouping the pairs would alter the order of the properties.
  out += blockLine(blockNumber(e.minWaitTime), "minWaitTime");
  out += blockLine(blockNumber(e.minEmitTime), "minEmitTime");
  out += blockLine("1", "emitterState");
  out += blockLine("0", "oneShot");
  out += blockLine("128", "debrisRed");
  out += blockLine("128", "debrisGreen");
  out += blockLine("128", "debrisBlue");
  out += blockLine(blockNumber(e.lightningSize1), "lightningSize1");
  out += blockLine(blockNumber(e.lightningSize2), "lightningSize2");
  out += blockLine(blockQuoted(e.fxName), "fxName");
  out += "} CEmitter " + blockQuoted(e.name) + "\n";
  return out;
}

}  // namespace tools
