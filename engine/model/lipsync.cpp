// Lip-sync tracks are still to come: their package chunks are logged as skipped.
#include "engine/base/stub.h"
#include "engine/model/model.h"

void packageHandler__lip(uint32_t tag, const char* name, CInStream*) { traceSkippedChunk(tag, name); }
