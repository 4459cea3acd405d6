// The MPEG audio frame header: the sync bits and the fields that follow them.
// Thread-safety: safe from any thread (the sound thread decodes here); nothing is shared.
#pragma once

#include <cstdint>

namespace mp3 {

struct SFrameHeader {
  int lsf;           // 1 for the lower sampling rates (ID bit 0), MPEG-2.5 included
  int mpeg25;        // 1 for MPEG-2.5 (8, 11.025, 12 kHz), which the decoder does not read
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

// The longest frame any header describes: a Layer II code at 160 kbit/s and 8 kHz, padded.
constexpr int32_t kMaxFrameBytes = 2881;

// The four header bytes, first byte in the top bits. False when they cannot start a frame: no
// 11-bit sync, the reserved version, the reserved sampling index or bitrate index 15.
bool parseHeader(uint32_t word, SFrameHeader* h);

// Frames of one stream share version, layer and sampling rate.
inline bool sameStream(const SFrameHeader& a, const SFrameHeader& b) {
  return a.lsf == b.lsf && a.mpeg25 == b.mpeg25 && a.layer == b.layer && a.rateIndex == b.rateIndex;
}

// Granules (576 frames each) a frame of this header yields.
inline int headerGranules(const SFrameHeader& h) { return h.layer == 3 && h.lsf ? 1 : 2; }

}  // namespace mp3
