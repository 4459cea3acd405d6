#include "tools/lib/pipewriter.h"

#include "tools/lib/blocktext.h"

namespace tools {

std::string buildPipeBlock(const SPipeBlock& p) {
  // The breakable's block with the pipe's class and keys: the body is the same, key for key.
  std::string out = buildBreakableBlock(p.breakable);
  const std::string oldHead = "{ CBreakable ";
  const std::string oldTail = "} CBreakable " + blockQuoted(p.breakable.name) + "\n";
  out.replace(0, oldHead.size(), "{ CPipe ");
  out.resize(out.size() - oldTail.size());
  out += blockLine(std::to_string(p.pipeState), "pipeState");
  out += blockLine(std::to_string(p.pipeType), "pipeType");
  out += blockLine(blockNumber(p.editEmitterPos[0]) + "," + blockNumber(p.editEmitterPos[1]) + "," +
                       blockNumber(p.editEmitterPos[2]),
                   "editParticleEmitterPos");
  out += "} CPipe " + blockQuoted(p.breakable.name) + "\n";
  return out;
}

}  // namespace tools
