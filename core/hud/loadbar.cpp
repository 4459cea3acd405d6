#include "core/hud/loadbar.h"

#include "engine/base/fatal.h"
#include "engine/base/stub.h"

void updateLoadBar(CLoadBar*, const char* text) {
  traceStub("updateLoadBar");
  debugPrintf("LOADING: %s\n", text ? text : "");
}
