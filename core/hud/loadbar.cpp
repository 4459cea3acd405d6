#include "core/hud/loadbar.h"

#include "engine/base/fatal.h"
#include "engine/base/stub.h"

void updateLoadBar(CLoadBar*, const char* text) {
  traceStub("updateLoadBar");
  debugPrintf("LOADING: %s\n", text ? text : "");
}

void startLoadBar(const char* levelPath, int) {
  traceStub("startLoadBar");
  debugPrintf("LOADING: %s\n", levelPath ? levelPath : "");
}

void finishLoadBar() { traceStub("finishLoadBar"); }
