/*
 * Builds the fixed 44-byte header of a PCM WAV file, each put helper writing little-endian and
 * returning the next position.
 */
#include "engine/sound/wavwriter.h"

#include <cstring>

namespace {
uint8_t* put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
  return p + 2;
}
uint8_t* put32(uint8_t* p, uint32_t v) { return put16(put16(p, v & 0xFFFF), v >> 16); }
uint8_t* putId(uint8_t* p, const char* id) {
  memcpy(p, id, 4);
  return p + 4;
}
}  // namespace

void buildWavHeader(uint8_t out[kWavHeaderBytes], int bits, int channels, int rate, uint32_t dataBytes) {
  const uint32_t bytesPerValue = uint32_t(bits) / 8;
  uint8_t* p = putId(out, "RIFF");
  // Counts what follows this field, 44 - 8 header bytes plus the data: 1000 data bytes give 1036.
  p = put32(p, 36 + dataBytes);
  p = putId(p, "WAVE");
  p = putId(p, "fmt ");
  p = put32(p, 16);
  p = put16(p, 1);
  p = put16(p, uint32_t(channels));
  p = put32(p, uint32_t(rate));
  p = put32(p, uint32_t(rate) * uint32_t(channels) * bytesPerValue);
  p = put16(p, uint32_t(channels) * bytesPerValue);
  p = put16(p, uint32_t(bits));
  p = putId(p, "data");
  put32(p, dataBytes);
}
