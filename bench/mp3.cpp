// MP3 decoding speed in multiples of real time: the engine's decoder beside libmpg123 on the same
// 30-second 44.1 kHz joint-stereo file (128 kbit/s), both reading it from disk.
#include <benchmark/benchmark.h>
#include <mpg123.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/mp3decoder.h"
#include "engine/sound/asyncread.h"
#include "tools/lib/mp3writer.h"
#include "wincore/wasyncio.h"

namespace {

// Measures decoding throughput: a swept test signal is encoded once on first use, and both
// benchmarks share the resulting path. Each iteration goes back to the start of the file, and
// setRealTime turns the iteration count into a speed.
constexpr int kRate = 44100;
constexpr double kSeconds = 30.0;

// The file, written once per run and removed at exit.
struct SBenchFile {
  // Empty when the encoder failed: there is then nothing to unlink, and BM_Mp3Decoder skips
  // itself.
  std::string path;
  ~SBenchFile() {
    if (!path.empty()) unlink(path.c_str());
  }
};

const std::string& benchFile() {
  // The lambda runs on the first call only, so whichever benchmark comes first pays for the
  // encoding, outside its timed loop.
  static SBenchFile file{[] {
    // The process id keeps runs at the same time from overwriting each other's file.
    std::string p = "/tmp/quelmar_bench_mp3_" + std::to_string(getpid()) + ".mp3";
    int frames = int(kRate * kSeconds);
    std::vector<int16_t> pcm = tools::makeSweep(kRate, 2, frames, 60, 16000, 3);
    tools::SMp3Options options;
    options.rate = kRate;
    options.bitrate = 128;
    tools::SMp3Written written;
    if (!tools::writeMp3(p, pcm.data(), frames, options, &written)) p.clear();
    return p;
  }()};
  return file.path;
}

// Each iteration counts as 30 seconds of audio and kIsRate divides by the measured time: 10
// iterations in 0.5 s give 300 / 0.5 = 600.
void setRealTime(benchmark::State& state) {
  state.counters["xRealTime"] =
      benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Mp3Decoder(benchmark::State& state) {
  const std::string& path = benchFile();
  initAsyncIO();
  static const SAsyncReadFunctions api = {queueAsyncRead, getAsyncReadState, releaseAsyncRead};
  setAsyncReadFunctions(&api);
  auto decoder = std::make_unique<CMp3Decoder>();
  if (path.empty() || !decoder->open(path.c_str(), true)) {
    state.SkipWithError("cannot open the file");
    return;
  }
  // Room for 1152 stereo frames, the length of one MPEG-1 Layer III frame.
  std::vector<int16_t> out(1152 * 2);
  for (auto _ : state) {
    // The decoder stays open across iterations; without the rewind, later ones would start where
    // the last stopped.
    decoder->seek(0);
    int64_t frames = 0;
    for (;;) {
      int32_t n = decoder->readPcm(out.data(), 1152, false);
      if (n <= 0) break;
      frames += n;
    }
    benchmark::DoNotOptimize(frames);
  }
  // The decoder goes first, while the read functions and async I/O it was opened with are still in
  // place.
  decoder.reset();
  setAsyncReadFunctions(nullptr);
  killAsyncIO();
  setRealTime(state);
}

void BM_Mpg123Decoder(benchmark::State& state) {
  const std::string& path = benchFile();
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Clearing all formats and then allowing one pins the output to 16-bit stereo at 44.1 kHz.
  mpg123_format_none(mh);
  mpg123_format(mh, kRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
  // The same 1152 stereo frames as above, in bytes: two channels of two bytes each.
  std::vector<unsigned char> out(1152 * 4);
  for (auto _ : state) {
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
      state.SkipWithError("cannot open the file");
      break;
    }
    int64_t bytes = 0;
    for (;;) {
      size_t done = 0;
      int err = mpg123_read(mh, out.data(), out.size(), &done);
      bytes += int64_t(done);
      if (err != MPG123_OK) break;
    }
    mpg123_close(mh);
    benchmark::DoNotOptimize(bytes);
  }
  mpg123_delete(mh);
  setRealTime(state);
}

BENCHMARK(BM_Mp3Decoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mpg123Decoder)->Unit(benchmark::kMillisecond);

}  // namespace
