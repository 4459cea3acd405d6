// The background file reader as the sound system sees it. The reader lives above the engine;
// start-up hands its three entry points over here. Until then every read is refused.
// Thread-safety: the three sound* calls run on the sound thread (streams) and the game thread (loads),
// both under the sound lock; setAsyncReadFunctions is the game thread's, before output starts.
#pragma once

#include <cstdint>

struct SFileInfo;

// States a read reports; anything else counts as failed.
enum : int32_t { kSoundReadQueued = 1, kSoundReadReading = 2, kSoundReadDone = 3 };

struct SAsyncReadFunctions {
  // A handle 1..31, or 0 when refused.
  int32_t (*queue)(SFileInfo* info, int32_t offset, int32_t size, void* buffer);
  // 0 free, 1 queued, 2 reading, 3 done, -1 failed.
  int32_t (*state)(int32_t handle);
  void (*release)(int32_t handle);
};

void setAsyncReadFunctions(const SAsyncReadFunctions* functions);
// The functions in place (listed with the start-up links).
extern SAsyncReadFunctions gAsyncReadFunctions;
int32_t soundQueueAsyncRead(SFileInfo* info, int32_t offset, int32_t size, void* buffer);
int32_t soundGetAsyncReadState(int32_t handle);
void soundReleaseAsyncRead(int32_t handle);
