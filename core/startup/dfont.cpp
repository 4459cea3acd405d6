/*
 * Both font calls only leave a trace; no font is loaded or freed.
 */
#include "core/startup/dfont.h"

#include "engine/base/stub.h"

void initFonts() { traceStub("initFonts"); }
void freeFonts() { traceStub("freeFonts"); }
