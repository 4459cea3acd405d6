// Writes RIFF/WAVE PCM sound files (8 or 16 bits, mono or stereo) and makes test sounds from
// code: tones, chords and noise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SWavFormat {
  int bits = 16;
  int channels = 1;
  int rate = 22050;
};

// Byte offset of the sample data in a file made by buildWav.
constexpr int kWavDataOffset = 44;

// Interleaved values in -1..1 (one per channel per frame) as a WAV file.
std::vector<uint8_t> buildWav(const SWavFormat& format, const std::vector<float>& values);
bool writeWav(const std::string& path, const SWavFormat& format, const std::vector<float>& values);

// Interleaved values: every channel carries the same sound.
std::vector<float> makeTone(float hz, float seconds, int rate, int channels, float amplitude = 0.5f);
std::vector<float> makeChord(const std::vector<float>& hz, float seconds, int rate, int channels,
                             float amplitude = 0.5f);
// Noise from the system's generator with the given seed; fades in and out over fadeSeconds.
std::vector<float> makeNoise(float seconds, int rate, int channels, uint32_t seed, float amplitude = 0.3f,
                             float fadeSeconds = 0.0f);

}  // namespace tools
