// Property blocks of pipes for mission files at the latest version: the breakable's properties,
// then the pipe's own.
#pragma once

#include <string>

#include "tools/lib/breakablewriter.h"

namespace tools {

struct SPipeBlock {
  SBreakableBlock breakable;  // its model name is forced for sprinklers and plain pipes
  int pipeState = 0;
  int pipeType = 7;
  float editEmitterPos[3] = {0, 0, 0};
};

std::string buildPipeBlock(const SPipeBlock& p);

}  // namespace tools
