#include "core/menus/levelflags.h"

#include "engine/base/stub.h"

void setLevelFlagsFromName(const char*) { traceStub("setLevelFlagsFromName"); }
