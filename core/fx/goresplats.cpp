#include "core/fx/gore.h"
#include "engine/base/stub.h"

void CGore::removeHiddenSplats() { traceStub("CGore::removeHiddenSplats"); }
