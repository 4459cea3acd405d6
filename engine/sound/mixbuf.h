// The software mixer's buffers and the conversion of mixed values to 8- or 16-bit output.
// Thread-safety: the sound thread mixes into the buffers and converts them under the sound lock;
// allocMixBuffers and freeMixBuffers are the game thread's, only while output is stopped.
#pragma once

#include <cstdint>

#include "engine/sound/sfxslot.h"

struct SMixBuffers {
  float* history[kMaxOutputChannels];  // blockCount blocks of mixLength values
  float* block[kMaxOutputChannels];    // one block: the newest buffer's spectrum magnitudes
  float* pair[kMaxOutputChannels];     // two blocks: the spectrum's complex values
  int32_t mixLength;
  int32_t blockCount;
  int32_t blockPos;
  // The mix generation (gMixedBufferCount) whose spectrum block and pair hold; -1 none.
  int32_t spectrumOf[kMaxOutputChannels];
};
extern SMixBuffers gMixBuffers;
// The output channels the mixer serves (the output mode's channel count).
extern int32_t gMixChannels;

void allocMixBuffers(int32_t minFrames, int32_t blockCount);
void freeMixBuffers();
// Forgets mixed frames not handed out yet.
void resetMixer();
// count values become samples written stride bytes apart.
void convertMixBufToOutput(const float* values, void* out, int bits, int32_t count, int32_t stride);
