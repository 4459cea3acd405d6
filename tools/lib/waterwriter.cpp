/*
 * Turns a water actor into the text of its mission block: a header, one line per property and a
 * closing line with the class and quoted name. Floats go through blockNumber, integers through
 * std::to_string and event names through blockQuoted.
 */
#include "tools/lib/waterwriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

std::string buildWaterActorBlock(const SWaterActorBlock& w) {
  std::string out = blockHeader("CWaterActor", w.name, w.x, w.y, w.z, 0);
  out += blockLine(blockNumber(w.sizeX) + "," + blockNumber(w.sizeY) + "," + blockNumber(w.sizeZ), "size");
  out += blockLine(blockNumber(w.opacity), "opacity");
  // Some property names differ from the field names, here and below: gridX goes out as maxWaterX,
  // waveSpeed as waterV, calmHeight as calmH.
  out += blockLine(std::to_string(w.gridX), "maxWaterX");
  out += blockLine(std::to_string(w.gridZ), "maxWaterZ");
  out += blockLine(blockNumber(w.dampen), "dampen");
  out += blockLine(blockNumber(w.waveSpeed), "waterV");
  out += blockLine(blockNumber(w.calmHeight), "calmH");
  out += blockLine(blockNumber(w.initialRandomHeight), "initRandDH");
  out += blockLine(blockNumber(w.tileScale), "tileScale");
  out += blockLine(std::to_string(w.refractive), "isRefractive");
  // The colour array is split over three lines, in the order red, green, blue.
  out += blockLine(std::to_string(w.colour[0]), "waterR");
  out += blockLine(std::to_string(w.colour[1]), "waterG");
  out += blockLine(std::to_string(w.colour[2]), "waterB");
  out += blockLine(blockNumber(w.heightDelta), "heightDelta");
  out += blockLine(blockNumber(w.timeToMoveUp), "timeToMoveUp");
  out += blockLine(blockNumber(w.timeToMoveDown), "timeToMoveDown");
  out += blockLine(blockQuoted(w.moveUpEvent), "moveUpEvent");
  out += blockLine(blockQuoted(w.moveDownEvent), "moveDownEvent");
  out += blockLine(blockNumber(w.param), "param");
  out += blockLine(std::to_string(w.state), "state");
  out += "} CWaterActor " + blockQuoted(w.name) + "\n";
  return out;
}

}  // namespace tools
