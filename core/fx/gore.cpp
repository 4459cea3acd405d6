#include "core/fx/gore.h"

#include "engine/base/stub.h"

CGore gGore;

void CGore::allocBuffers() { traceStub("CGore::allocBuffers"); }
void CGore::freeBuffers() { traceStub("CGore::freeBuffers"); }
