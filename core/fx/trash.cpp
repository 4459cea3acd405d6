#include "core/fx/trash.h"

#include "engine/base/stub.h"

namespace {
int gTrashCount = 0;
}

void setTrashCount(int count) {
  traceStub("setTrashCount");
  gTrashCount = count < 0 ? 0 : count;
}

int getTrashCount() { return gTrashCount; }
