#include "core/game/vcr.h"

#include "engine/base/fatal.h"

CVcr gVcr;

void CVcr::resetCache() { debugPrintf("VCR: resetCache\n"); }
void CVcr::freeCache() { debugPrintf("VCR: resetCache\n"); }
