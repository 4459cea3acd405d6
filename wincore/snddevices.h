// Our output devices. All of them let the engine mix (mode 0) and take its output block by block:
// SDL2 audio, a null device that takes blocks at wall-clock pace and hears nothing, and a capture
// device that keeps what it takes and writes it to a WAV file when it closes.
// Thread-safety: poll and mixBlock run on the sound thread under the sound lock (pullBlock takes it);
// start, stop, close and setOutputMode are the game thread's; start and stop start and end that thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound/sounddevice.h"

// The environment switch that adds the capture device (its value names the WAV file).
constexpr const char* kSoundCaptureVariable = "QUELMAR_SOUND_CAPTURE";

// Registers the device families with the engine: capture (when the switch names a file), OpenAL
// (headless only when ALSOFT_DRIVERS is set), SDL2 audio (unless headless) and the null device,
// in that order.
void registerSoundDevices();
// SDL2 audio is listed only when its default output opened the one time it was tried in this
// run; this lets the next listing try again.
void resetSoundDeviceProbes();

// Output in blocks of latency x rate / 8 frames (a multiple of 16).
class CBlockSoundDevice : public SoundDevice {
 public:
  int setOutputMode(int bits, int channels, int hz, int* framesPerBlock) override;
  int bits() const { return bits_; }
  int channels() const { return channels_; }
  int hz() const { return hz_; }
  int blockFrames() const { return blockFrames_; }
  int blockBytes() const { return blockFrames_ * channels_ * bits_ / 8; }
  int frameBytes() const { return channels_ * bits_ / 8; }

 protected:
  // One block of mixed output into the block buffer (the caller holds the sound lock).
  const uint8_t* mixBlock();
  // So many frames (at most a block) into the block buffer, mixed now and none ahead (the caller
  // holds the sound lock).
  const uint8_t* mixNow(int frames);
  double blockSeconds() const { return double(blockFrames_) / hz_; }

  int bits_ = 16, channels_ = 2, hz_ = 22050, blockFrames_ = 0;
  std::vector<uint8_t> block_;

 private:
  const uint8_t* mix(int frames, bool ahead);
};

// Takes blocks as fast as a loudspeaker would, by the sound clock; keeps them when it has a file
// to write. Threadless, each service takes exactly the frames of the time since the last one (see
// setSoundThreadless), so no block's phase carries from one frame to the next.
class CPacedSoundDevice : public CBlockSoundDevice {
 public:
  explicit CPacedSoundDevice(const char* capturePath = nullptr);
  ~CPacedSoundDevice() override;
  int close() override;
  int start() override;
  int stop() override;
  int poll() override;

  // Capture: one block taken now, as output would take it (takes the sound lock).
  void pullBlock();
  const std::vector<uint8_t>& captured() const { return captured_; }
  // Off: poll takes nothing and only pullBlock feeds the capture (tests).
  bool paced = true;

 private:
  std::string path_;
  std::vector<uint8_t> captured_;
  // Threadless: the frames of `ticks` of the sound clock, up to one frame's.
  void takeFrame(uint32_t ticks);

  std::atomic<bool> running_{false};  // stop() clears it while the polling thread may be in poll()
  uint32_t lastTicks_ = 0;
  int64_t elapsedTicks_ = 0;
  int64_t taken_ = 0;
};

// SDL2 audio output (the family's only device).
SoundDevice* createSdlSoundDevice(int index);

// The open capture device, null when none is open.
CPacedSoundDevice* getCaptureSoundDevice();
