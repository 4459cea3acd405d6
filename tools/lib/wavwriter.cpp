/*
 * Makes sounds as interleaved float values and packs such values into WAV bytes. A tone is a chord
 * of one note; buildWav clamps the values, scales them to the sample width and appends them after
 * the header, and writeWav saves the result.
 */
#include "tools/lib/wavwriter.h"

#include <algorithm>
#include <cmath>

#include "engine/math/random.h"
#include "engine/sound/wavwriter.h"
#include "tools/lib/files.h"

namespace tools {

namespace {
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
}  // namespace

std::vector<uint8_t> buildWav(const SWavFormat& format, const std::vector<float>& values) {
  const uint32_t bytesPerValue = format.bits / 8;
  const uint32_t dataBytes = uint32_t(values.size()) * bytesPerValue;
  std::vector<uint8_t> out(kWavHeaderBytes);
  buildWavHeader(out.data(), format.bits, format.channels, format.rate, dataBytes);
  for (float v : values) {
    // Without the clamp, 1.5 would scale to about 49151 and not fit a signed 16-bit sample.
    float x = v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
    // 8-bit samples are unsigned around 128 (-1 gives 1, 1 gives 255); the others are signed, from
    // -32767 to 32767.
    if (format.bits == 8)
      out.push_back(uint8_t(std::lround(x * 127.0f + 128.0f)));
    else
      put16(out, uint16_t(int16_t(std::lround(x * 32767.0f))));
  }
  return out;
}

bool writeWav(const std::string& path, const SWavFormat& format, const std::vector<float>& values) {
  std::vector<uint8_t> bytes = buildWav(format, values);
  return writeFile(path, bytes.data(), bytes.size());
}

std::vector<float> makeChord(const std::vector<float>& hz, float seconds, int rate, int channels, float amplitude) {
  const int frames = int(seconds * rate);
  std::vector<float> out;
  out.reserve(size_t(frames) * channels);
  // Dividing by the number of notes keeps their sum within amplitude; an empty list gives silence,
  // not a division by zero.
  const float scale = hz.empty() ? 0.0f : amplitude / float(hz.size());
  for (int i = 0; i < frames; i++) {
    double t = double(i) / rate, v = 0.0;
    for (float f : hz) v += std::sin(2.0 * M_PI * f * t);
    for (int c = 0; c < channels; c++) out.push_back(float(v * scale));
  }
  return out;
}

std::vector<float> makeTone(float hz, float seconds, int rate, int channels, float amplitude) {
  return makeChord({hz}, seconds, rate, channels, amplitude);
}

std::vector<float> makeNoise(float seconds, int rate, int channels, uint32_t seed, float amplitude, float fadeSeconds) {
  const int frames = int(seconds * rate);
  const int fade = int(fadeSeconds * rate);
  // Reseeding makes the same arguments give the same noise.
  seedRandom(seed);
  std::vector<float> out;
  out.reserve(size_t(frames) * channels);
  for (int i = 0; i < frames; i++) {
    float gain = amplitude;
    // Gain grows with the distance to the nearer end: with a fade of 100 in a long sound, frame 0
    // is silent, frame 50 at half and frame 100 full.
    if (fade > 0) gain *= std::min(1.0f, float(std::min(i, frames - 1 - i)) / fade);
    for (int c = 0; c < channels; c++) out.push_back((randomDraw() / 16383.5f - 1.0f) * gain);
  }
  return out;
}

}  // namespace tools
