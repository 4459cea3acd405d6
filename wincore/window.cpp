#include "wincore/window.h"

#include "engine/base/stub.h"

void createMainWindow() { traceStub("createMainWindow"); }
