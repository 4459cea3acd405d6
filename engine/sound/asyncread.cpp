#include "engine/sound/asyncread.h"

namespace {
SAsyncReadFunctions gFunctions = {};
}

void setAsyncReadFunctions(const SAsyncReadFunctions* functions) {
  gFunctions = functions ? *functions : SAsyncReadFunctions{};
}

int32_t soundQueueAsyncRead(SFileInfo* info, int32_t offset, int32_t size, void* buffer) {
  return gFunctions.queue ? gFunctions.queue(info, offset, size, buffer) : 0;
}

int32_t soundGetAsyncReadState(int32_t handle) { return gFunctions.state ? gFunctions.state(handle) : -1; }

void soundReleaseAsyncRead(int32_t handle) {
  if (gFunctions.release) gFunctions.release(handle);
}
