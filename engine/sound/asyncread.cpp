/*
 * Forwards background reads through a replaceable table of functions. While an entry is null,
 * queueing returns 0, the state is -1 and releasing does nothing.
 */
#include "engine/sound/asyncread.h"

SAsyncReadFunctions gAsyncReadFunctions = {};

void setAsyncReadFunctions(const SAsyncReadFunctions* functions) {
  // The table is copied, so the caller's need not outlive the call; null clears every entry.
  gAsyncReadFunctions = functions ? *functions : SAsyncReadFunctions{};
}

int32_t soundQueueAsyncRead(SFileInfo* info, int32_t offset, int32_t size, void* buffer) {
  return gAsyncReadFunctions.queue ? gAsyncReadFunctions.queue(info, offset, size, buffer) : 0;
}

int32_t soundGetAsyncReadState(int32_t handle) {
  return gAsyncReadFunctions.state ? gAsyncReadFunctions.state(handle) : -1;
}

void soundReleaseAsyncRead(int32_t handle) {
  if (gAsyncReadFunctions.release) gAsyncReadFunctions.release(handle);
}
