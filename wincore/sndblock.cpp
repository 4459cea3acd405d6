/*
 * Settles the output format and mixes into one interleaved buffer that each call reuses, so a
 * returned pointer holds its data only until the next mix. setOutputMode must come first, as it
 * sizes that buffer.
 */
#include <algorithm>
#include <cmath>

#include "engine/sound/sndmain.h"
#include "wincore/snddevices.h"

int CBlockSoundDevice::setOutputMode(int bits, int channels, int hz, int* framesPerBlock) {
  *framesPerBlock = 0;
  if (!isPlayableOutputHz(hz)) {
    soundError("Output rate of %d Hz refused", hz);
    return 0;
  }
  // A format we cannot take becomes the nearest we can.
  bits_ = bits == 8 ? 8 : 16;
  channels_ = std::clamp(channels, 1, kMaxOutputChannels);
  hz_ = hz > 0 ? hz : 22050;
  int frames = int(std::ceil(double(getMaxSwSoundLatency()) * hz_ / 8.0));
  // Rounds up to a multiple of 16: 0.2 s at 22050 Hz gives 552 frames, then 560.
  blockFrames_ = std::max(16, (frames + 15) / 16 * 16);
  block_.assign(size_t(blockBytes()), 0);
  *framesPerBlock = blockFrames_;
  return 1;
}

const uint8_t* CBlockSoundDevice::mixBlock() { return mix(blockFrames_, true); }

const uint8_t* CBlockSoundDevice::mixNow(int frames) { return mix(std::clamp(frames, 0, blockFrames_), false); }

const uint8_t* CBlockSoundDevice::mix(int frames, bool ahead) {
  const int sampleBytes = bits_ / 8;
  // Unsigned 8-bit samples are silent at 0x80, 16-bit ones at 0.
  std::fill(block_.begin(), block_.end(), bits_ == 8 ? 0x80 : 0);
  void* outputs[kMaxOutputChannels];
  for (int c = 0; c < channels_; c++) outputs[c] = block_.data() + c * sampleBytes;
  (ahead ? nextMixingBuffer : mixFramesNow)(outputs, bits_, channels_, hz_, frames, channels_ * sampleBytes);
  return block_.data();
}
