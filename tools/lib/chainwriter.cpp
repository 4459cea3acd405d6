/*
 * Builds the text of one chain's block: a header, one value per line in a fixed order, then a
 * closing line repeating the class and quoted name. Newer versions only append keys after gravity,
 * so the lines shared with older versions keep their places.
 */
#include "tools/lib/chainwriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

std::string buildChainBlock(const SChainBlock& c, int version) {
  std::string out = blockHeader("CChain", c.name, c.x, c.y, c.z, 0);
  out += blockLine(std::to_string(c.vertexCount), "vertexCount");
  out += blockLine(blockNumber(c.chainLength), "chainLength");
  out += actorPointerLine(c.target, "target");
  out += blockLine(std::to_string(c.targetBone), "targetBone");
  out += blockLine(blockNumber(c.weight), "weight");
  out += blockLine(blockNumber(c.dampen), "dampen");
  out += blockLine(blockNumber(c.friction), "friction");
  out += blockLine(blockNumber(c.gravity), "gravity");
  // Version 1 ends at gravity; version 3, for example, adds the texture and both sounds but not
  // groundCollideFlag.
  if (version >= 2) out += blockLine(blockQuoted(c.textureName), "textureName");
  if (version >= 3) {
    out += blockLine(blockQuoted(c.pullWavName), "pullWavName");
    out += blockLine(blockQuoted(c.moveWavName), "moveWavName");
  }
  if (version >= 4) out += blockLine(std::to_string(c.groundCollideFlag), "groundCollideFlag");
  out += "} CChain " + blockQuoted(c.name) + "\n";
  return out;
}

}  // namespace tools
