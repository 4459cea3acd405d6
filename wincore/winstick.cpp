#include "wincore/winstick.h"

#include "engine/base/stub.h"

void initControls() { traceStub("initControls"); }
void shutdownControls() { traceStub("shutdownControls"); }
