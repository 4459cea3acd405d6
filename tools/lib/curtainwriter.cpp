/*
 * Builds the text of one curtain's block, header first and closing line last, with one keyed line
 * per property or group of sizes. There is no version choice: every key is written on every call,
 * defaults included, in the order of the statements.
 */
#include "tools/lib/curtainwriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

std::string buildCurtainBlock(const SCurtainBlock& c) {
  std::string out = blockHeader("CCurtain", c.name, c.x, c.y, c.z, c.heading);
  // Width, height and depth share one key as a comma-separated triple, so the three must stay in
  // this order.
  out += blockLine(blockNumber(c.width) + "," + blockNumber(c.height) + "," + blockNumber(c.depth), "curtainSize");
  out += blockLine(blockQuoted(c.texture), "curtainTexture");
  out += blockLine(blockNumber(c.weight), "weight");
  out += blockLine(blockNumber(c.dampen), "dampen");
  out += blockLine(blockNumber(c.spring), "spring");
  out += blockLine(blockNumber(c.friction), "friction");
  out += blockLine(blockNumber(c.gravity), "gravity");
  out += blockLine(std::to_string(c.hitFloor), "hitFloor");
  out += blockLine(std::to_string(c.simulateMe), "simulateMe");
  out += blockLine(std::to_string(c.cinchedTop), "cinchedTop");
  out += blockLine(std::to_string(c.cinchedBottom), "cinchedBottom");
  out += blockLine(std::to_string(c.cinchedLeft), "cinchedLeft");
  out += blockLine(std::to_string(c.cinchedRight), "cinchedRight");
  out += blockLine(std::to_string(c.falling), "falling");
  out += blockLine(blockQuoted(c.letGoEvent), "letGoEvent");
  out += blockLine(blockNumber(c.patchSize), "patchSize");
  out += blockLine(blockNumber(c.opacity), "opacity");
  out += blockLine(std::to_string(c.transp), "transp");
  out += blockLine(std::to_string(c.twoSided), "twoSided");
  out += blockLine(std::to_string(c.zigZag), "zigZag");
  // Unlike the integer flags above, specFlag is a float and goes through blockNumber, which keeps
  // a fractional value that an integer conversion would drop.
  out += blockLine(blockNumber(c.specFlag), "specFlag");
  out += "} CCurtain " + blockQuoted(c.name) + "\n";
  return out;
}

}  // namespace tools
