#include "engine/base/kvstream.h"

#include "engine/base/stub.h"

void clearHandleCache() { traceStub("clearHandleCache"); }
void closeAllCachedHandles() { traceStub("closeAllCachedHandles"); }
