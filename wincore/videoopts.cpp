#include "wincore/videoopts.h"

#include "engine/base/stub.h"

int showVideoOptions() {
  traceStub("showVideoOptions");
  return 1;
}
