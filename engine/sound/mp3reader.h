// How the decoder reaches the background file reader, which lives above the engine: the layer
// that owns the reader fills this table once at start-up.
#pragma once

#include <cstdint>

struct SFileInfo;

// States a read reports; anything else counts as failed.
enum : int32_t { kMp3ReadQueued = 1, kMp3ReadReading = 2, kMp3ReadDone = 3 };

struct SMp3ReadApi {
  // A handle 1.., or 0 when the read was refused.
  int32_t (*queue)(SFileInfo* info, int32_t offset, int32_t size, void* buffer);
  int32_t (*state)(int32_t handle);
  // Waits while the read is in progress, then frees its handle.
  void (*release)(int32_t handle);
};

void setMp3ReadApi(const SMp3ReadApi* api);
const SMp3ReadApi* getMp3ReadApi();
