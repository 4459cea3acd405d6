// Fixed tables of MPEG audio: bitrates, sampling frequencies, scale-factor bands and the
// synthesis window. Shared by the header parser, Layer III and the filter bank.
// Thread-safety: constant tables, safe from any thread.
#pragma once

#include <cstdint>

namespace mp3 {

// [lsf][layer - 1][bitrate index], kbit/s; index 0 is the free format, 15 is not a bitrate.
extern const int16_t kBitrates[2][3][16];
// [version][sampling index] in Hz: MPEG-1, the lower sampling rates and MPEG-2.5 (which the
// decoder recognises only to refuse it); index 3 is reserved.
extern const int32_t kSampleRates[3][4];

// Scale-factor band boundaries of Layer III, by rate index 0..5 (44.1, 48, 32, 22.05, 24, 16 kHz):
// 23 long-band starts ending at 576 and 14 short-band starts (per window) ending at 192.
struct SBandTable {
  int16_t longStart[23];
  int16_t shortStart[14];
};
extern const SBandTable kBands[6];

extern const uint8_t kPretab[22];
// MPEG-1 scale-factor lengths by scalefac_compress.
extern const uint8_t kSlen[2][16];
// Lower sampling rates: scale factors per group [table][block kind: long, short, mixed][group].
extern const uint8_t kLsfGroupCounts[6][3][4];

// The synthesis window D[0..256]; the rest follows from D[512 - i] = D[i].
extern const double kSynthWindowHalf[257];

}  // namespace mp3
