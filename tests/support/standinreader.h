// A stand-in for the game's background file reader, for tests of what the sound engine streams.
#pragma once

#include <cstdint>
#include <string>

struct SFileInfo;

namespace testutil {

// Hands the sound engine (the MP3 decoder, the sample streams) a stand-in for the background file
// reader, which lives above the engine; undone on destruction. A read is reported queued at its
// first poll and served at the next, so callers that do not wait see it in flight before it
// arrives.
class StandInReader {
 public:
  StandInReader();
  ~StandInReader();
  StandInReader(const StandInReader&) = delete;
  StandInReader& operator=(const StandInReader&) = delete;

 private:
  enum : int32_t { kSlots = 32, kFree = 0, kFailed = -1 };  // handles 1..31, as the real reader's
  struct SRead {
    int32_t state = kFree;
    std::string path;
    int64_t offset = 0;
    int32_t size = 0;
    void* buffer = nullptr;
    bool polled = false;
  };
  static int32_t queue(SFileInfo* info, int32_t offset, int32_t size, void* buffer);
  static int32_t state(int32_t handle);
  static void release(int32_t handle);
  static SRead reads[kSlots];
};

}  // namespace testutil
