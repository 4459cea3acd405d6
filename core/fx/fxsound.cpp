#include "core/fx/fxsound.h"

#include <cstdio>

#include "engine/base/stub.h"
#include "engine/sound/sndmain.h"

namespace {
char gLastReference[128] = "";
}

uint32_t fxPlaySfxAt(const char* reference, const CVector& position) {
  traceStub("fxPlaySfxAt");
  snprintf(gLastReference, sizeof gLastReference, "%s", reference);
  debugPrintf("fxPlaySfxAt %s at %.1f %.1f %.1f\n", reference, position.x, position.y, position.z);
  return 0;
}

void fxStopSfx(uint32_t handle) {
  if (handle) stopSfx(handle);
}

const char* fxLastSfxReference() { return gLastReference; }
