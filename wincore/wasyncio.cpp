/*
 * Serves file reads from a fixed table of slots guarded by one mutex. A request goes from free to
 * queued when its slot is claimed, to reading when the worker thread picks it up, and to done or
 * failed after the read; the caller polls the state by handle, and only a release makes the slot
 * free again. An immediate request claims its slot already marked as reading, so the worker passes
 * it over and the calling thread reads the file itself. A separate run state carries the start and
 * stop handshake between the worker and the thread that controls it.
 */
#include "wincore/wasyncio.h"

#include <cstdio>
#include <cstring>

#include "engine/base/dosio.h"
#include "platform/os/files.h"
#include "wincore/winrun.h"

namespace {

enum : int32_t { kRunStopped = 0, kRunStarting = 1, kRunRunning = 2, kRunStopRequested = -1 };

SAsyncRead gAsyncReads[kAsyncReadSlots];
HANDLE gAsyncMutex = nullptr;
HANDLE gAsyncThread = nullptr;
std::atomic<int32_t> gAsyncRunState{kRunStopped};

constexpr double kIdlePoll = 0.02;
constexpr double kWaitStep = 0.01;

bool isValidHandle(int32_t handle) { return handle >= 1 && handle < kAsyncReadSlots; }

// Reads the whole range with a handle of its own; false on any failure or short read.
bool readRange(const SAsyncRead& r) {
  plat::FileHandle file = plat::openForRead(r.path);
  if (file == plat::kNoFile) return false;
  uint8_t* to = static_cast<uint8_t*>(r.buffer);
  int done = 0;
  while (done < r.size) {
    // A read may return less than asked, so the loop goes on from what has arrived: 600 of 1000
    // bytes leads to a second read of 400 at offset + 600.
    int n = plat::readAt(file, int64_t(r.offset) + done, to + done, r.size - done);
    if (n <= 0) break;
    done += n;
  }
  plat::closeFile(file);
  return done == r.size;
}

void asyncIOThread(void*) {
  // Only starting becomes running; another value is left alone. This change is what ends the wait
  // in initAsyncIO.
  int32_t expected = kRunStarting;
  gAsyncRunState.compare_exchange_strong(expected, kRunRunning);
  int cursor = 0;
  for (;;) {
    lockMutex(gAsyncMutex);
    // Leaves with the mutex held; the unlock after the loop pairs with this one.
    if (gAsyncRunState.load() <= 0) break;
    // Round-robin from the slot after the one served last.
    SAsyncRead* request = nullptr;
    // Looks at slots 1 to 31 once each: with the cursor at 30 it tries 31, then 1, and 30 last.
    for (int looked = 0; looked < kAsyncReadSlots - 1; looked++) {
      cursor = cursor >= kAsyncReadSlots - 1 ? 1 : cursor + 1;
      if (gAsyncReads[cursor].state.load() == kAsyncQueued) {
        request = &gAsyncReads[cursor];
        break;
      }
    }
    if (!request) {
      unlockMutex(gAsyncMutex);
      sleepSeconds(kIdlePoll);
      continue;
    }
    // Marking the slot under the mutex keeps it from being released or claimed while the disk is
    // read without the lock.
    request->state.store(kAsyncReading);
    unlockMutex(gAsyncMutex);
    bool ok = readRange(*request);
    lockMutex(gAsyncMutex);
    request->state.store(ok ? kAsyncDone : kAsyncFailed);
    unlockMutex(gAsyncMutex);
  }
  unlockMutex(gAsyncMutex);
  gAsyncRunState.store(kRunStopped);
}

}  // namespace

void initAsyncIO() {
  if (!gAsyncMutex) gAsyncMutex = createMutex();
  if (!gAsyncMutex) FATAL("initAsyncIO - no mutex");
  if (gAsyncThread) return;  // already running
  // Must be set before the thread exists, or it could overwrite the running state and the wait
  // below would not end.
  gAsyncRunState.store(kRunStarting);
  gAsyncThread = createThread(asyncIOThread, nullptr);
  while (gAsyncRunState.load() == kRunStarting) sleepSeconds(kWaitStep);
}

namespace {

// Fills a free slot with the request in the given state; its handle, or 0 when refused.
int32_t claimSlot(SFileInfo* info, int32_t offset, int32_t size, void* buffer, int32_t state) {
  if (!info || offset < 0 || size < 0 || (size > 0 && !buffer)) return 0;
  // The range is relative to the entry, which itself starts at info->offset in the disk file;
  // 64-bit sums keep the checks from wrapping.
  if (int64_t(offset) + size > info->size) return 0;
  int64_t absolute = int64_t(info->offset) + offset;
  if (absolute > INT32_MAX) return 0;
  lockMutex(gAsyncMutex);
  int32_t handle = 0;
  for (int i = 1; i < kAsyncReadSlots; i++) {
    SAsyncRead& r = gAsyncReads[i];
    if (r.state.load() != kAsyncFree) continue;
    snprintf(r.path, sizeof r.path, "%s", info->path);  // the same size: never cut
    r.offset = int32_t(absolute);
    r.size = size;
    r.buffer = buffer;
    r.state.store(state);
    handle = i;
    break;
  }
  unlockMutex(gAsyncMutex);
  return handle;
}

}  // namespace

int32_t queueAsyncRead(SFileInfo* info, int32_t offset, int32_t size, void* buffer) {
  return claimSlot(info, offset, size, buffer, kAsyncQueued);
}

int32_t queueImmediateRead(SFileInfo* info, int32_t offset, int32_t size, void* buffer) {
  int32_t handle = claimSlot(info, offset, size, buffer, kAsyncReading);
  if (handle) {
    SAsyncRead& r = gAsyncReads[handle];
    r.state.store(readRange(r) ? kAsyncDone : kAsyncFailed);
  }
  return handle;
}

int32_t getAsyncReadState(int32_t handle) {
  if (!isValidHandle(handle)) return kAsyncFailed;
  return gAsyncReads[handle].state.load();
}

void releaseAsyncRead(int32_t handle) {
  if (!isValidHandle(handle)) return;
  // The buffer must never be written after its request is released.
  for (;;) {
    lockMutex(gAsyncMutex);
    if (gAsyncReads[handle].state.load() != kAsyncReading) {
      gAsyncReads[handle].state.store(kAsyncFree);
      unlockMutex(gAsyncMutex);
      return;
    }
    unlockMutex(gAsyncMutex);
    sleepSeconds(kWaitStep);
  }
}

void killAsyncIO() {
  for (int i = 1; i < kAsyncReadSlots; i++) releaseAsyncRead(i);
  if (!gAsyncThread) return;
  while (gAsyncRunState.load() == kRunStarting) sleepSeconds(kWaitStep);
  // The worker sees the request at the top of its loop, after the current read or idle sleep.
  if (gAsyncRunState.load() > 0) gAsyncRunState.store(kRunStopRequested);
  while (gAsyncRunState.load() != kRunStopped) sleepSeconds(kWaitStep);
  closeHandle(gAsyncThread);
  gAsyncThread = nullptr;
  gAsyncRunState.store(kRunStopped);
}
