#include "wincore/settings.h"

#include "engine/base/stub.h"

int gShowVideoOptions = 0;
int gFirstTimeFlag = 0;

void readSettings() { traceStub("readSettings"); }
void writeSettings() { traceStub("writeSettings"); }
