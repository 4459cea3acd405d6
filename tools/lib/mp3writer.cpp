/*
 * Encodes 16-bit PCM to MP3 with LAME and generates the sounds to feed it. encodeMp3 sets up the
 * encoder, splits the channels, encodes in chunks, flushes, and patches in the information frame
 * if one was asked for; writeMp3 then saves the bytes. The generators return interleaved samples,
 * the layout encodeMp3 takes, and share one conversion to 16 bits.
 */
#include "tools/lib/mp3writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>

#include "tools/lib/files.h"

namespace tools {

// Clears *out first, so earlier results are gone even on failure. pcm must hold frames times the
// mode's channel count samples.
bool encodeMp3(const int16_t* pcm, int frames, const SMp3Options& options, SMp3Written* out) {
  *out = SMp3Written();
  lame_global_flags* gf = lame_init();
  if (!gf) return false;
  int channels = options.mode == Mp3Mode::mono ? 1 : 2;
  lame_set_num_channels(gf, channels);
  lame_set_in_samplerate(gf, options.rate);
  // Equal input and output rates keep LAME from resampling.
  lame_set_out_samplerate(gf, options.rate);
  lame_set_mode(gf, options.mode == Mp3Mode::mono ? MONO : options.mode == Mp3Mode::stereo ? STEREO : JOINT_STEREO);
  lame_set_bWriteVbrTag(gf, options.infoFrame ? 1 : 0);
  lame_set_write_id3tag_automatic(gf, 0);
  lame_set_quality(gf, 5);
  if (options.vbr) {
    lame_set_VBR(gf, vbr_default);
    lame_set_VBR_quality(gf, float(options.vbrQuality));
  } else {
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, options.bitrate);
  }
  // Settings take effect here, so they all have to come before it.
  bool ok = lame_init_params(gf) >= 0;
  std::vector<int16_t> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (int i = 0; i < frames; i++) {
    left[size_t(i)] = pcm[i * channels];
    // The offset is 0 for mono and 1 for two channels: mono feeds the same sample to both sides,
    // and stereo frame 10 reads samples 20 and 21.
    right[size_t(i)] = pcm[i * channels + channels - 1];
  }
  const int chunk = 4096;
  // LAME's worst case for a chunk, 1.25 bytes a sample plus 7200: 4096 samples give 12320 bytes.
  std::vector<unsigned char> buffer(size_t(chunk) * 5 / 4 + 7200);
  for (int at = 0; ok && at < frames; at += chunk) {
    int n = std::min(chunk, frames - at);
    int written = lame_encode_buffer(gf, left.data() + at, right.data() + at, n, buffer.data(), int(buffer.size()));
    if (written < 0) ok = false;
    else out->bytes.insert(out->bytes.end(), buffer.begin(), buffer.begin() + written);
  }
  if (ok) {
    // The encoder holds samples back between calls; without the flush the end of the sound would
    // be lost.
    int written = lame_encode_flush(gf, buffer.data(), int(buffer.size()));
    if (written < 0) ok = false;
    else out->bytes.insert(out->bytes.end(), buffer.begin(), buffer.begin() + written);
  }
  if (ok && options.infoFrame) {
    // The encoder leaves room for the information frame and fills it in once it knows the counts.
    std::vector<unsigned char> info(7200);
    // Written over the start of the bytes, not inserted, and only valid after the flush and before
    // lame_close.
    size_t n = lame_get_lametag_frame(gf, info.data(), info.size());
    if (n == 0 || n > out->bytes.size()) ok = false;
    else std::copy(info.begin(), info.begin() + long(n), out->bytes.begin());
  }
  out->mpegFrames = lame_get_frameNum(gf);
  // 100 MPEG frames are 115200 sample frames at 44100 Hz but 57600 at 22050 Hz.
  out->pcmFrames = out->mpegFrames * (options.rate < 32000 ? 576 : 1152);
  lame_close(gf);
  return ok;
}

// Writes nothing if encoding fails. If only the writing fails, *out still holds the encoded bytes.
bool writeMp3(const std::string& path, const int16_t* pcm, int frames, const SMp3Options& options,
              SMp3Written* out) {
  return encodeMp3(pcm, frames, options, out) && writeFile(path, out->bytes.data(), out->bytes.size());
}

namespace {
// Clamps before the cast: 1.0 gives 32767, and -1.1 stops at -32768 instead of wrapping.
int16_t toSample(double v) {
  v = std::round(v * 32767.0);
  return int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}
}  // namespace

std::vector<int16_t> makeTone(int rate, int channels, int frames, double freqLeft, double freqRight,
                              double amplitude) {
  std::vector<int16_t> pcm(size_t(frames) * channels);
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) {
      double f = c == 0 ? freqLeft : freqRight;
      pcm[size_t(i) * channels + c] = toSample(amplitude * sin(2 * M_PI * f * i / rate));
    }
  return pcm;
}

// Clicks replace the tone for up to 24 frames, flipping sign each frame while fading from 0.8.
// With a period of 1000 they start at 500, 1500 and so on. The period must be at least 1, or the
// loop would not advance.
std::vector<int16_t> makeClickTrain(int rate, int channels, int frames, int period) {
  std::vector<int16_t> pcm = makeTone(rate, channels, frames, 220.0, 330.0, 0.05);
  for (int start = period / 2; start < frames; start += period)
    for (int i = 0; i < 24 && start + i < frames; i++)
      for (int c = 0; c < channels; c++)
        pcm[size_t(start + i) * channels + c] = toSample((i & 1 ? -0.8 : 0.8) * (1.0 - i / 24.0));
  return pcm;
}

// Takes one or two channels, as there are two phases. The phase is summed step by step because the
// frequency changes; the second channel runs 1% higher.
std::vector<int16_t> makeSweep(int rate, int channels, int frames, double f0, double f1, uint32_t seed) {
  std::vector<int16_t> pcm(size_t(frames) * channels);
  double phase[2] = {0, 0};
  // Seed 0 counts as 1, and equal seeds give equal sounds.
  uint32_t state = seed ? seed : 1;
  for (int i = 0; i < frames; i++) {
    double f = f0 + (f1 - f0) * i / frames;
    for (int c = 0; c < channels; c++) {
      phase[c] += 2 * M_PI * f * (c ? 1.01 : 1.0) / rate;
      state = state * 1664525u + 1013904223u;
      // The upper 24 bits of the state give noise from -0.025 to just under 0.025.
      double noise = (double(state >> 8) / double(1 << 24) - 0.5) * 0.05;
      pcm[size_t(i) * channels + c] = toSample(0.4 * sin(phase[c]) + 0.2 * sin(3.1 * phase[c]) + noise);
    }
  }
  return pcm;
}

}  // namespace tools
