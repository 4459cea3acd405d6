// The MPEG audio frame header that follows the 12-bit sync word.
#pragma once

#include <cstdint>

namespace mp3 {

struct SFrameHeader {
  int lsf;           // 1 for the lower sampling rates (ID bit 0)
  int layer;         // 1..3, 0 for the reserved code
  int protection;    // 1 when a 16-bit check word follows
  int bitrateIndex;
  int rateIndex;     // 0..2
  int padding;
  int mode;          // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
  int modeExt;
  int channels;
  int bound;         // subbands below it are coded per channel (Layer I)
  int rate;          // Hz
  int frameBytes;    // the standard length of the frame, 0 for the free format
};

// The 20 header bits after the sync word. False when they cannot start a frame (reserved
// sampling index or bitrate index 15); a joint-stereo frame of the reserved layer is an error.
bool parseHeader(uint32_t bits, SFrameHeader* h);

// Granules (576 frames each) a frame of this header yields.
inline int headerGranules(const SFrameHeader& h) { return h.layer == 3 && h.lsf ? 1 : 2; }

}  // namespace mp3
