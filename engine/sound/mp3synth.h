// The filter banks: IMDCT with overlap-add and window switching, then the polyphase synthesis
// that turns 32 subband samples into 32 PCM samples.
// Thread-safety: safe from any thread (the sound thread decodes here): state is the caller's, and the
// shared tables are built once under std::call_once.
#pragma once

#include <cstdint>

namespace mp3 {

// One channel of one granule: xr holds 576 values (short blocks reordered, window minor), all zero
// from `limit` on. Writes 18 time slots of 32 subband samples, frequency inversion applied.
void hybridSynthesis(const float* xr, int limit, int blockType, bool mixed, float overlap[32][18],
                     float out[18][32]);

// Subband samples of magnitude at most this are left out of the matrixing.
constexpr float kSynthSkip = 0.00035f;

// One time slot: 32 subband samples into 32 PCM samples written `stride` apart. v is the channel's
// ring of 1024 values and offset its position (64 after a reset).
void polyphaseSynthesis(const float* subbands, float* v, int32_t* offset, int16_t* out, int stride);

}  // namespace mp3
