// Conversions between raw sample formats: the sign of 8- and 16-bit samples, and a whole
// format change (bits, channels, rate and sign) by picking the nearest earlier source frame.
#pragma once

#include <cstdint>

// Toggles bit 7 of each of count bytes.
void flipSampleSign8(void* data, int count);
// Toggles bit 15 of each of count 16-bit samples.
void flipSampleSign16(void* data, int count);

// One side of a conversion: bits 8 or 16, channels 1 or 2, rate in Hz, samples signed or not.
struct SSampleFormat {
  int32_t bits;
  int32_t channels;
  int32_t rate;
  int32_t isSigned;
};

// Writes count frames of the destination format from the source data.
void convertSampleFormat(const SSampleFormat& sourceFormat, const void* source, const SSampleFormat& destFormat,
                         void* dest, int count);
