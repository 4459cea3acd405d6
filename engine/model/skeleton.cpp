// Skeletons are still to come: their entry points name themselves in the debug log, and their
// package chunks are logged as skipped.
#include "engine/base/stub.h"
#include "engine/model/model.h"

void initSkeletonTrigTables() { traceStub("initSkeletonTrigTables"); }
void packageHandler__skl(uint32_t tag, const char* name, CInStream*) { traceSkippedChunk(tag, name); }
void resetSkeletonManager() { debugPrintf("SKELETON: Resetting skeleton manager..."); }
// Shut-down calls it after the resets; there is nothing left to do by then.
void shutdownSkeletons() {}
