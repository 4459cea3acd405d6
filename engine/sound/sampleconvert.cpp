/*
 * Rewrites raw samples from one format to another in a single call, keeping no state between
 * calls. Data that agree in bits, channels and rate are copied as they lie; otherwise a source
 * frame is picked for every destination frame and its bits are moved to the new width. Signedness
 * is settled last, on the finished output, so the earlier steps carry the source's sign convention
 * throughout.
 */
#include "engine/sound/sampleconvert.h"

#include <cstring>

namespace {

// A sample as a number: signed data reads as two's complement, unsigned as it lies.
int32_t readSample(const uint8_t* p, const SSampleFormat& f) {
  if (f.bits == 8) return f.isSigned ? int32_t(int8_t(*p)) : int32_t(*p);
  uint16_t v;
  memcpy(&v, p, 2);
  return f.isSigned ? int32_t(int16_t(v)) : int32_t(v);
}

void writeSample(uint8_t* p, int bits, uint32_t pattern) {
  if (bits == 8) {
    *p = uint8_t(pattern);
  } else {
    uint16_t v = uint16_t(pattern);
    memcpy(p, &v, 2);
  }
}

}  // namespace

void flipSampleSign8(void* data, int count) {
  uint8_t* p = static_cast<uint8_t*>(data);
  for (int i = 0; i < count; i++) p[i] ^= 0x80;
}

void flipSampleSign16(void* data, int count) {
  uint8_t* p = static_cast<uint8_t*>(data);
  for (int i = 0; i < count; i++) p[2 * i + 1] ^= 0x80;  // the high byte's top bit
}

void convertSampleFormat(const SSampleFormat& sourceFormat, const void* source, const SSampleFormat& destFormat,
                         void* dest, int count) {
  if (count <= 0) return;
  const SSampleFormat& s = sourceFormat;
  const SSampleFormat& d = destFormat;
  const uint8_t* in = static_cast<const uint8_t*>(source);
  uint8_t* out = static_cast<uint8_t*>(dest);
  const int inFrame = s.bits / 8 * s.channels, outFrame = d.bits / 8 * d.channels;
  if (s.rate == d.rate && s.bits == d.bits && s.channels == d.channels) {
    // Equal pointers are allowed here, so a change of sign alone can be made in place.
    if (in != out) memmove(out, in, size_t(count) * size_t(outFrame));
  } else {
    // Output is written while input is still being read, so a destination that grows must not
    // overlap the source.
    for (int i = 0; i < count; i++) {
      // The frame index is multiplied before dividing, in 64 bits, and rounds down. From 22050 to
      // 44100 Hz, output frames 0, 1, 2, 3 read source frames 0, 0, 1, 1.
      const int64_t at = d.rate > 0 ? int64_t(i) * s.rate / d.rate : 0;
      const uint8_t* frame = in + at * inFrame;
      int32_t values[2];
      for (int c = 0; c < s.channels; c++) values[c] = readSample(frame + c * (s.bits / 8), s);
      if (s.channels == 2 && d.channels == 1) values[0] = (values[0] + values[1]) / 2;
      if (s.channels == 1 && d.channels == 2) values[1] = values[0];
      for (int c = 0; c < d.channels; c++) {
        uint32_t pattern = uint32_t(values[c]);
        if (s.bits == 16 && d.bits == 8) pattern = (pattern >> 8) & 0xFF;
        // Widening puts the byte on top, so unsigned 0x80 becomes 0x8000, still the midpoint; a
        // flip to signed then makes it 0.
        if (s.bits == 8 && d.bits == 16) pattern = (pattern & 0xFF) << 8;
        writeSample(out + int64_t(i) * outFrame + c * (d.bits / 8), d.bits, pattern);
      }
    }
  }
  if ((s.isSigned != 0) != (d.isSigned != 0)) {
    if (d.bits == 8)
      flipSampleSign8(out, count * d.channels);
    else
      flipSampleSign16(out, count * d.channels);
  }
}
