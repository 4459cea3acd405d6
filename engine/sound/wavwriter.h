// The header of a RIFF/WAVE PCM file, for everything that writes one (the capture device, the
// tools and the tests).
#pragma once

#include <cstdint>

constexpr int kWavHeaderBytes = 44;

void buildWavHeader(uint8_t out[kWavHeaderBytes], int bits, int channels, int rate, uint32_t dataBytes);
