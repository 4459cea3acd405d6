// Layer I frames are read and run through the synthesis filter bank, which keeps its state
// continuous; their sound is not delivered.
#include <cmath>

#include "engine/sound/mp3decoder.h"
#include "engine/sound/mp3synth.h"

using namespace mp3;

void CMp3Decoder::decodeLayer1(const SFrameHeader& h) {
  int nch = h.channels;
  int bound = h.mode == 1 ? h.bound : 32;
  int alloc[2][32] = {}, scale[2][32] = {};
  for (int sb = 0; sb < 32; sb++) {
    if (sb < bound) {
      for (int ch = 0; ch < nch; ch++) alloc[ch][sb] = int(bitStream_.getBits(4));
    } else {
      alloc[0][sb] = alloc[1][sb] = int(bitStream_.getBits(4));
    }
    for (int ch = 0; ch < 2; ch++)
      if (alloc[ch][sb] == 15) alloc[ch][sb] = 0;  // forbidden value: nothing follows for it
  }
  for (int sb = 0; sb < 32; sb++)
    for (int ch = 0; ch < nch; ch++)
      if (alloc[ch][sb]) scale[ch][sb] = int(bitStream_.getBits(6));
  alignas(16) SSubbandSlots samples[2] = {};
  for (int block = 0; block < 12; block++) {
    for (int sb = 0; sb < 32; sb++) {
      int shared = sb >= bound;
      uint32_t sharedCode = 0;
      for (int ch = 0; ch < nch; ch++) {
        int bits = alloc[ch][sb] + 1;
        if (bits == 1) continue;
        // Above the bound both channels share one sample, each with its own scale factor.
        uint32_t code = shared && ch == 1 ? sharedCode : bitStream_.getBits(bits);
        sharedCode = code;
        // Most significant bit inverted, then a two's complement fraction.
        int32_t value = int32_t(code ^ (1u << (bits - 1)));
        if (value >= (1 << (bits - 1))) value -= 1 << bits;
        double fraction = double(value) / double(1 << (bits - 1));
        double full = double(1 << bits);
        double s = full / (full - 1) * (fraction + 1.0 / double(1 << (bits - 1)));
        samples[ch][sb][block] = float(s * pow(2.0, 1.0 - scale[ch][sb] / 3.0));
      }
    }
  }
  int16_t discard[12 * 32];
  for (int ch = 0; ch < nch; ch++) polyphaseSynthesis(samples[ch], 12, &synthesis_[ch], discard);
}
