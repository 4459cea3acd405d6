// Deformable models are still to come: their package chunks are logged as skipped, and there
// is nothing to free yet.
#include "engine/base/stub.h"
#include "engine/model/model.h"

void packageHandler__dfm(uint32_t tag, const char* name, CInStream*) { traceSkippedChunk(tag, name); }
void resetDeformableModelManager() { debugPrintf("SKELETON: Resetting model manager...\n"); }
