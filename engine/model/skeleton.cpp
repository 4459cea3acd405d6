// Skeletons, deformable models and lip sync are still to come: their entry points name
// themselves in the debug log.
#include "engine/base/stub.h"
#include "engine/model/model.h"

void initSkeletonTrigTables() { traceStub("initSkeletonTrigTables"); }
void packageHandler__skl(uint32_t tag, const char* name, CInStream*) { traceSkippedChunk(tag, name); }
void packageHandler__dfm(uint32_t tag, const char* name, CInStream*) { traceSkippedChunk(tag, name); }
void packageHandler__lip(uint32_t tag, const char* name, CInStream*) { traceSkippedChunk(tag, name); }
void resetDeformableModelManager() { debugPrintf("SKELETON: Resetting model manager...\n"); }
void resetSkeletonManager() { debugPrintf("SKELETON: Resetting skeleton manager..."); }
void shutdownSkeletons() {}
