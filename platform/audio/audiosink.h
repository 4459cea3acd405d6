// An audio output stream the program pushes blocks into (no callback thread of its own).
// Thread-safety: SDL's audio thread runs none of our code; queue and queuedBytes run on the sound
// thread while output runs, open, pause and close on the game thread while the sound thread is off.
#pragma once

#include <cstdint>

namespace plat {

class AudioSink {
 public:
  AudioSink() = default;
  ~AudioSink() { close(); }
  AudioSink(const AudioSink&) = delete;
  AudioSink& operator=(const AudioSink&) = delete;

  // bits 8 (unsigned) or 16 (signed, native order). False with the reason in error().
  bool open(int bits, int channels, int hz);
  void close();
  bool isOpen() const { return device_ != 0; }
  void pause(bool paused);
  bool queue(const void* data, uint32_t bytes);
  uint32_t queuedBytes() const;
  const char* error() const { return error_; }

 private:
  uint32_t device_ = 0;
  char error_[256] = "";
};

// True when SDL's audio starts and its default output device opens (and closes it again); false
// with the reason in `why` (256 characters).
bool outputDeviceOpens(char* why);

}  // namespace plat
