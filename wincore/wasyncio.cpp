#include "wincore/wasyncio.h"

#include "engine/base/stub.h"

void initAsyncIO() { traceStub("initAsyncIO"); }
