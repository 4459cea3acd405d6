#include "core/game/vcr.h"

#include "engine/base/fatal.h"
#include "engine/base/stub.h"

CVcr gVcr;

void CVcr::resetCache() { debugPrintf("VCR: resetCache\n"); }
void CVcr::freeCache() { debugPrintf("VCR: resetCache\n"); }

bool CVcr::isPlaying() {
  traceStub("CVcr::isPlaying");
  return false;
}
