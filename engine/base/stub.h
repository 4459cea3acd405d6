// Entry points of parts that are not in the program yet write their name to the debug log, so a
// run shows the order in which start-up and shut-down reach them.
#pragma once

#include "engine/base/fatal.h"

inline void traceStub(const char* name) { debugPrintf("%s\n", name); }
