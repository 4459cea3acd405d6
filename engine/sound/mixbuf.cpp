/*
 * Owns the mixer's per-channel buffers and turns mixed floats into output samples. Allocation
 * sizes the history, block and pair buffers from one shared block length and may be repeated when
 * the output mode changes, since existing buffers are resized and cleared. Freeing returns
 * everything to zero, and the mixer produces nothing while the length is 0.
 */
#include "engine/sound/mixbuf.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"

SMixBuffers gMixBuffers = {};
int32_t gMixChannels = 2;

namespace {
float* allocValues(float* old, int64_t count) {
  float* p = static_cast<float*>(realloc(old, size_t(count) * sizeof(float)));
  if (!p) FATAL("allocMixBuffers - out of memory");
  memset(p, 0, size_t(count) * sizeof(float));
  return p;
}
}  // namespace

void allocMixBuffers(int32_t minFrames, int32_t blockCount) {
  // The block length is the next power of two, capped at 1 << 24: 1000 frames give 1024, so with 3
  // blocks a channel gets 3072 history, 1024 block and 2048 pair values.
  int32_t length = 1;
  while (length < minFrames && length < (1 << 24)) length <<= 1;
  if (blockCount < 1) blockCount = 1;
  int channels = gMixChannels < 1 ? 1 : gMixChannels > kMaxOutputChannels ? kMaxOutputChannels : gMixChannels;
  for (int c = 0; c < channels; c++) {
    gMixBuffers.history[c] = allocValues(gMixBuffers.history[c], int64_t(blockCount) * length);
    gMixBuffers.block[c] = allocValues(gMixBuffers.block[c], length);
    gMixBuffers.pair[c] = allocValues(gMixBuffers.pair[c], 2 * int64_t(length));
  }
  // A mode with fewer channels than the last leaves no buffers of the old length behind: whatever
  // walks every channel's buffers (the start's clearing, the levels) finds the new length or none.
  for (int c = channels; c < kMaxOutputChannels; c++) {
    free(gMixBuffers.history[c]);
    free(gMixBuffers.block[c]);
    free(gMixBuffers.pair[c]);
    gMixBuffers.history[c] = gMixBuffers.block[c] = gMixBuffers.pair[c] = nullptr;
  }
  // The cleared buffers hold no spectrum, so no mix generation may match them.
  for (int32_t& generation : gMixBuffers.spectrumOf) generation = -1;
  gMixBuffers.mixLength = length;
  gMixBuffers.blockCount = blockCount;
  gMixBuffers.blockPos = 0;
}

void freeMixBuffers() {
  for (int c = 0; c < kMaxOutputChannels; c++) {
    free(gMixBuffers.history[c]);
    free(gMixBuffers.block[c]);
    free(gMixBuffers.pair[c]);
  }
  gMixBuffers = SMixBuffers{};
}

void convertMixBufToOutput(const float* values, void* out, int bits, int32_t count, int32_t stride) {
  uint8_t* p = static_cast<uint8_t*>(out);
  if (bits == 8) {
    // Unsigned samples centre on 128: 0.0 gives 128 and 0.5 gives 192 (191.5 rounded). Clipping
    // comes before the cast, which could not hold larger values.
    for (int32_t i = 0; i < count; i++, p += stride) {
      float x = values[i];
      *p = x <= -1.0f ? 0 : x >= 1.0f ? 255 : uint8_t(std::lround(x * 127.0 + 128.0));
    }
  } else if (bits == 16) {
    for (int32_t i = 0; i < count; i++, p += stride) {
      float x = values[i];
      int16_t v = x <= -1.0f ? -32767 : x >= 1.0f ? 32767 : int16_t(std::lround(x * 32766.0));
      // Copied as bytes because the output need not be aligned for 16-bit values. Interleaved
      // stereo would use a stride of 4.
      memcpy(p, &v, 2);
    }
  } else {
    FATAL("convertMixBufToOutput - invalid bits: %d", bits);
  }
}
