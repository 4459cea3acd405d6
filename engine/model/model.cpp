#include "engine/model/model.h"

#include "engine/base/stub.h"

void initSkeletonTrigTables() { traceStub("initSkeletonTrigTables"); }
void packageHandler__smf(uint32_t tag, const char* name, CInStream*) { traceSkippedChunk(tag, name); }
void packageHandler__skl(uint32_t tag, const char* name, CInStream*) { traceSkippedChunk(tag, name); }
void packageHandler__dfm(uint32_t tag, const char* name, CInStream*) { traceSkippedChunk(tag, name); }
void packageHandler__lip(uint32_t tag, const char* name, CInStream*) { traceSkippedChunk(tag, name); }
void modelManager_reset() { traceStub("modelManager_reset"); }
void resetDeformableModelManager() { debugPrintf("SKELETON: Resetting model manager...\n"); }
void resetSkeletonManager() { debugPrintf("SKELETON: Resetting skeleton manager..."); }
void shutdownSkeletons() {}
