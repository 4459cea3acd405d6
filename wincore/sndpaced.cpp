/*
 * Plays nothing aloud: it mixes blocks at the pace of the sound clock and, when given a path,
 * keeps them in memory until close writes them out as one WAV file. start resets the clock state
 * and starts the sound thread; poll then works out how much sound is owed and mixes it. Without a
 * sound thread, poll mixes a rounded number of frames for the ticks since the last call.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"
#include "engine/sound/wavwriter.h"
#include "platform/os/files.h"
#include "wincore/snddevices.h"

namespace {

CPacedSoundDevice* gCapture = nullptr;

}  // namespace

CPacedSoundDevice* getCaptureSoundDevice() { return gCapture; }

CPacedSoundDevice::CPacedSoundDevice(const char* capturePath) {
  if (capturePath) {
    path_ = capturePath;
    gCapture = this;
  }
}

CPacedSoundDevice::~CPacedSoundDevice() {
  // A later capture device may have replaced the pointer, so only the current one clears it.
  if (gCapture == this) gCapture = nullptr;
}

int CPacedSoundDevice::start() {
  lastTicks_ = soundTicks();
  elapsedTicks_ = 0;
  taken_ = 0;
  running_ = true;
  if (!startSoundThread(blockSeconds() / 2)) {
    running_ = false;
    return 0;
  }
  return 1;
}

int CPacedSoundDevice::stop() {
  running_ = false;
  return killSoundThread() ? 1 : 0;
}

int CPacedSoundDevice::poll() {
  if (!running_ || !paced || blockFrames_ <= 0) return 1;
  // The sound clock paces the blocks: the program timer, or the clock a headless run drives.
  const uint32_t now = soundTicks();
  const uint32_t ticks = now - lastTicks_;
  lastTicks_ = now;
  if (isSoundThreadless()) {
    takeFrame(ticks);
    return 1;
  }
  elapsedTicks_ += ticks;
  // Owed blocks come from the running total, not from this poll's ticks, so fractions of a block
  // carry over. With 10.6 blocks elapsed and 8 taken, 2 are due.
  int64_t due = elapsedTicks_ * hz_ / kSoundTicksPerSecond / blockFrames_ - taken_;
  // After a long stall the blocks missed are dropped, not mixed in a burst.
  if (due > 8) {
    // With 20 due, 12 are counted as taken unmixed and 8 are mixed, so the next poll is back on
    // schedule.
    taken_ += due - 8;
    due = 8;
  }
  for (; due > 0; due--) {
    const uint8_t* block = mixBlock();
    if (!path_.empty()) captured_.insert(captured_.end(), block, block + blockBytes());
    taken_++;
  }
  return 1;
}

void CPacedSoundDevice::takeFrame(uint32_t ticks) {
  // Rounded each frame, never carried: a frame of the same length always takes as many frames.
  const uint64_t bounded = std::min(ticks, getSoundThreadlessFrame());
  // Adding half a second's ticks rounds to the nearest frame: at 1000 ticks a second, 16 ticks at
  // 22050 Hz are 352.8 frames, taken as 353.
  int64_t frames = int64_t((bounded * uint64_t(hz_) + kSoundTicksPerSecond / 2) / kSoundTicksPerSecond);
  while (frames > 0) {
    const int n = int(std::min<int64_t>(frames, blockFrames_));
    const uint8_t* mixed = mixNow(n);
    if (!path_.empty()) captured_.insert(captured_.end(), mixed, mixed + size_t(n) * size_t(frameBytes()));
    frames -= n;
  }
}

void CPacedSoundDevice::pullBlock() {
  if (blockFrames_ <= 0) return;
  lockSound();
  const uint8_t* block = mixBlock();
  captured_.insert(captured_.end(), block, block + blockBytes());
  unlockSound();
}

int CPacedSoundDevice::close() {
  if (running_ && !stop()) return 0;
  if (path_.empty()) return 1;
  int peak = 0;
  const size_t sampleBytes = size_t(bits_ / 8);
  for (size_t i = 0; i + sampleBytes <= captured_.size(); i += sampleBytes) {
    int v;
    // Eight-bit samples are unsigned around 128; other depths are read as signed 16-bit.
    if (bits_ == 8) {
      v = std::abs(int(captured_[i]) - 128);
    } else {
      int16_t s;
      memcpy(&s, &captured_[i], 2);
      v = std::abs(int(s));
    }
    peak = std::max(peak, v);
  }
  uint8_t header[kWavHeaderBytes];
  buildWavHeader(header, bits_, channels_, hz_, uint32_t(captured_.size()));
  FILE* f = fopen(path_.c_str(), "wb");
  bool ok = f && fwrite(header, 1, sizeof header, f) == sizeof header &&
            (captured_.empty() || fwrite(captured_.data(), 1, captured_.size(), f) == captured_.size());
  // fclose flushes what is still buffered, so its failure counts as a failed write too.
  if (f && fclose(f) != 0) ok = false;
  if (ok)
    debugPrintf("SOUND: Capture written to '%s': %.2f seconds, peak %d\n", path_.c_str(),
                frameBytes() > 0 ? double(captured_.size()) / frameBytes() / hz_ : 0.0, peak);
  else
    soundError("Can't write the capture '%s'", path_.c_str());
  return 1;
}
