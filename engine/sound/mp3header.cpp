/*
 * Unpacks a 32-bit frame header into the fields and byte length by which the decoder steps through
 * the stream, and throws the stream errors that CMp3Decoder catches.
 */
#include "engine/sound/mp3header.h"

#include <cstdarg>
#include <cstdio>

#include "engine/sound/mp3error.h"
#include "engine/sound/mp3tables.h"

namespace mp3 {

void streamError(bool withFile, const char* format, ...) {
  SStreamError e;
  va_list ap;
  va_start(ap, format);
  vsnprintf(e.text, sizeof e.text, format, ap);
  va_end(ap);
  e.withFile = withFile;
  throw e;
}

bool parseHeader(uint32_t word, SFrameHeader* h) {
  if ((word >> 21) != 0x7FF) return false;
  int version = (word >> 19) & 3;  // 0 MPEG-2.5, 1 reserved, 2 lower sampling rates, 3 MPEG-1
  if (version == 1) return false;
  h->lsf = version == 3 ? 0 : 1;
  h->mpeg25 = version == 0 ? 1 : 0;
  int layerCode = (word >> 17) & 3;
  // Codes 3, 2 and 1 become layers 1, 2 and 3; the reserved code stays 0.
  h->layer = layerCode ? 4 - layerCode : 0;
  h->protection = ((word >> 16) & 1) ? 0 : 1;
  h->bitrateIndex = (word >> 12) & 15;
  h->rateIndex = (word >> 10) & 3;
  h->padding = (word >> 9) & 1;
  h->mode = (word >> 6) & 3;
  h->modeExt = (word >> 4) & 3;
  // Must precede the table lookups; on false, h is already partly overwritten. Bitrate index 0
  // passes and is left to acceptHeader.
  if (h->rateIndex == 3 || h->bitrateIndex == 15) return false;
  h->channels = h->mode == 3 ? 1 : 2;
  h->rate = kSampleRates[h->lsf + h->mpeg25][h->rateIndex];
  h->bound = 32;
  if (h->mode == 1 && h->layer != 3) h->bound = 4 + 4 * h->modeExt;
  // Reserved-layer frames are measured as Layer III frames.
  int layer = h->layer ? h->layer : 3;
  int kbits = kBitrates[h->lsf][layer - 1][h->bitrateIndex];
  if (layer == 1) {
    // Multiplying by 4 last keeps the length a multiple of 4.
    h->frameBytes = (12 * kbits * 1000 / h->rate + h->padding) * 4;
  } else {
    int samples = layer == 3 && h->lsf ? 576 : 1152;
    // With 1152 samples, 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 = 417, or 418 padded.
    h->frameBytes = samples / 8 * kbits * 1000 / h->rate + h->padding;
  }
  return true;
}

}  // namespace mp3
