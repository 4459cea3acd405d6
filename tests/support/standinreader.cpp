/*
 * Replaces the engine's background reads with a table of slots that is worked only by polling.
 * queue records a request, the second call of state does the whole read in the caller's thread,
 * and release frees the slot for reuse. The table is static and shared, so only one reader should
 * live at a time.
 */
#include "standinreader.h"

#include "engine/base/dosio.h"
#include "engine/sound/asyncread.h"
#include "platform/os/files.h"

namespace testutil {

StandInReader::StandInReader() {
  for (SRead& r : reads) r = SRead();
  static const SAsyncReadFunctions api = {queue, state, release};
  setAsyncReadFunctions(&api);
}

StandInReader::~StandInReader() { setAsyncReadFunctions(nullptr); }

StandInReader::SRead StandInReader::reads[kSlots];

int32_t StandInReader::queue(SFileInfo* info, int32_t offset, int32_t size, void* buffer) {
  // The sum is taken in 64 bits, so a huge offset cannot wrap and seem to fit the file.
  if (!info || offset < 0 || size < 0 || (size > 0 && !buffer) || int64_t(offset) + size > info->size) return 0;
  for (int32_t handle = 1; handle < kSlots; handle++) {
    SRead& r = reads[handle];
    if (r.state != kFree) continue;
    // The offset kept is absolute: entry 1000 bytes into its file, read at 200, gives 1200.
    r = SRead{kSoundReadQueued, info->path, int64_t(info->offset) + offset, size, buffer, false};
    return handle;
  }
  return 0;
}

int32_t StandInReader::state(int32_t handle) {
  if (handle < 1 || handle >= kSlots) return kFailed;
  SRead& r = reads[handle];
  if (r.state != kSoundReadQueued) return r.state;
  if (!r.polled) {
    r.polled = true;
    return r.state;
  }
  int done = 0;
  plat::FileHandle file = plat::openForRead(r.path.c_str());
  if (file != plat::kNoFile) {
    // A read may return fewer bytes than asked, so it goes on until size is reached; an early end
    // leaves done short and the read failed.
    for (int n; done < r.size; done += n)
      if ((n = plat::readAt(file, r.offset + done, static_cast<uint8_t*>(r.buffer) + done, r.size - done)) <= 0) break;
    plat::closeFile(file);
  }
  r.state = done == r.size ? int32_t(kSoundReadDone) : int32_t(kFailed);
  return r.state;
}

void StandInReader::release(int32_t handle) {
  if (handle >= 1 && handle < kSlots) reads[handle] = SRead();
}

}  // namespace testutil
