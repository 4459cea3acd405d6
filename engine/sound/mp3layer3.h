// Layer III: side information, scale factors, Huffman decoding, requantisation, reordering,
// mid/side and intensity stereo and alias reduction of one granule.
// Thread-safety: safe from any thread (the sound thread decodes here): state is the caller's, and the
// shared tables are built once under std::call_once.
#pragma once

#include <cstdint>

#include "engine/sound/mp3bits.h"
#include "engine/sound/mp3bitstream.h"
#include "engine/sound/mp3header.h"

namespace mp3 {

struct SGranuleInfo {
  int part23Length;
  int bigValues;
  int globalGain;
  int scalefacCompress;
  int windowSwitching;
  int blockType;
  int mixed;
  int tableSelect[3];
  int subblockGain[3];
  int region1Start;  // first value of region 1 and of region 2
  int region2Start;
  int preflag;
  int scalefacScale;
  int count1Table;
};

struct SSideInfo {
  int mainDataBegin;
  int scfsi[2][4];
  SGranuleInfo gr[2][2];  // [granule][channel]
};

struct SScaleFactors {
  int l[22];
  int s[13][3];
  // Lower sampling rates: the intensity position that marks a band as not intensity coded.
  int illegalL[22];
  int illegalS[13];
  int intensityScale;  // lower sampling rates, right channel
};

// Main data of one granule channel, requantised: 576 values, short blocks reordered.
struct SChannelData {
  float xr[576];
  int limit;  // values from here on are 0
};

// Side information size in bytes.
inline int sideInfoBytes(const SFrameHeader& h) {
  return h.lsf ? (h.channels == 1 ? 9 : 17) : (h.channels == 1 ? 17 : 32);
}

void readSideInfo(CBitStream& in, const SFrameHeader& h, SSideInfo* si);

// Scale factors and Huffman data of one granule channel from bits (positioned at its part 2),
// reading no further than endBit; then requantisation into out.
void decodeChannel(CBitReader& bits, int32_t endBit, const SFrameHeader& h, const SSideInfo& si, int gr,
                   int ch, SScaleFactors* sf, SChannelData* out, const char* fileName);

void jointStereo(const SFrameHeader& h, const SGranuleInfo& right, const SScaleFactors& sfRight,
                 SChannelData* left, SChannelData* rightData);

void aliasReduction(const SGranuleInfo& g, SChannelData* data);

}  // namespace mp3
