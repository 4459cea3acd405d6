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

bool parseHeader(uint32_t bits, SFrameHeader* h) {
  h->lsf = ((bits >> 19) & 1) ? 0 : 1;
  int layerCode = (bits >> 17) & 3;
  h->layer = layerCode ? 4 - layerCode : 0;
  h->protection = ((bits >> 16) & 1) ? 0 : 1;
  h->bitrateIndex = (bits >> 12) & 15;
  h->rateIndex = (bits >> 10) & 3;
  h->padding = (bits >> 9) & 1;
  h->mode = (bits >> 6) & 3;
  h->modeExt = (bits >> 4) & 3;
  if (h->rateIndex == 3 || h->bitrateIndex == 15) return false;
  h->channels = h->mode == 3 ? 1 : 2;
  h->rate = kSampleRates[h->lsf][h->rateIndex];
  h->bound = 32;
  if (h->mode == 1) {
    if (h->layer == 0) streamError(true, "js_bound bad layer/modext (%d/%d)", layerCode, h->modeExt);
    if (h->layer != 3) h->bound = 4 + 4 * h->modeExt;
  }
  // Reserved-layer frames are measured as Layer III frames.
  int layer = h->layer ? h->layer : 3;
  int kbits = kBitrates[h->lsf][layer - 1][h->bitrateIndex];
  if (layer == 1) {
    h->frameBytes = (12 * kbits * 1000 / h->rate + h->padding) * 4;
  } else {
    int samples = layer == 3 && h->lsf ? 576 : 1152;
    h->frameBytes = samples / 8 * kbits * 1000 / h->rate + h->padding;
  }
  return true;
}

}  // namespace mp3
