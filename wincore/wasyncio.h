// The background file reader: one worker thread serves a table of read requests, so that sound
// streaming never waits for the disk inside a frame.
// Thread-safety: asyncIOThread is the reader's own thread; queue, state and release are safe from any
// thread after initAsyncIO (the sound thread uses them). initAsyncIO and killAsyncIO: game thread.
#pragma once

#include <atomic>
#include <cstdint>

struct SFileInfo;

enum : int32_t {
  kAsyncFree = 0,
  kAsyncQueued = 1,
  kAsyncReading = 2,
  kAsyncDone = 3,
  kAsyncFailed = -1,
};

struct SAsyncRead {
  std::atomic<int32_t> state;  // read by pollers without the mutex
  char path[256];              // disk file to read
  int32_t offset;              // absolute position in that file
  int32_t size;
  void* buffer;  // the caller's, at least size bytes
};

// Slot 0 is never used: handles are 1..31 and 0 means no request was made.
constexpr int kAsyncReadSlots = 32;

void initAsyncIO();
// 0 when the range goes beyond the file or no slot is free.
int32_t queueAsyncRead(SFileInfo* info, int32_t offset, int32_t size, void* buffer);
// The same request read at once, in the caller: done or failed on return, so that a run that must
// play alike never waits on the disk's timing. Needs no reader thread.
int32_t queueImmediateRead(SFileInfo* info, int32_t offset, int32_t size, void* buffer);
// -1 for a handle outside 1..31.
int32_t getAsyncReadState(int32_t handle);
// Waits while the request is being read, then frees the slot; a queued request is dropped.
void releaseAsyncRead(int32_t handle);
void killAsyncIO();
