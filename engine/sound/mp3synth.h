// The filter banks: IMDCT with overlap-add and window switching, then the polyphase synthesis
// that turns 32 subband samples a time slot into 32 PCM samples.
// Thread-safety: safe from any thread (the sound thread decodes here): state is the caller's, and the
// shared tables are built once under std::call_once.
#pragma once

#include <cstdint>

namespace mp3 {

// Time slots a granule holds, and the slots a row of subband samples has room for: the filters
// work on four slots at once, so a row runs to a whole number of fours (the rest held at 0).
constexpr int kGranuleSlots = 18;
constexpr int kSlotStride = 20;

// Subband samples of one channel, by subband, then time slot.
using SSubbandSlots = float[32][kSlotStride];

// One channel's IMDCT overlap: the second half of every subband's last block, padded as a row.
using SOverlap = float[32][kSlotStride];

// One channel of one granule: xr holds 576 values (short blocks reordered, window minor), all zero
// from `limit` on. Writes its 18 time slots of 32 subband samples, frequency inversion applied.
void hybridSynthesis(const float* xr, int limit, int blockType, bool mixed, SOverlap& overlap,
                     SSubbandSlots& out);

// Subband samples of magnitude at most this are left out of the matrixing.
constexpr float kSynthSkip = 0.00035f;

// One channel's synthesis filter: the 32 DCT outputs of the last time slots, by output, then slot
// (all 0 after a reset); the 64 matrixed values of a slot follow from them by symmetry. 16 slots of
// history, then room for the slots of one call.
constexpr int kSynthHistory = 16;
struct alignas(16) SSynthesisState {
  float x[32][kSynthHistory + kSlotStride];
};

void resetSynthesis(SSynthesisState* state);

// `slots` time slots (1..18) of 32 subband samples into 32 PCM samples each, written one slot after
// another to out (slots * 32 samples).
void polyphaseSynthesis(const SSubbandSlots& in, int slots, SSynthesisState* state, int16_t* out);

}  // namespace mp3
