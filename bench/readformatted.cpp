// readFormatted against the C library's sscanf over the same few thousand lines, in the shapes
// the game's text files use: comma lists of numbers, quoted names with values, words and hex.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/base/kvstream.h"

namespace {

// Two benchmarks parse one shared text that is built once, before either timed loop starts. Line i
// has the shape chosen by i % 3, and both readers repeat that choice to pick the matching format,
// so the three switches must change together. The field totals only keep the parsing from being
// optimised away.
constexpr int kLines = 3000;

const std::string& sampleText() {
  static const std::string text = [] {
    std::string out;
    char line[160];
    for (int i = 0; i < kLines; i++) {
      switch (i % 3) {
        case 0: snprintf(line, sizeof line, "%d,%g,%g,%g\n", i, i * 0.25, -i * 1.5, i / 7.0); break;
        case 1: snprintf(line, sizeof line, "\"actor name %d\" %d %g\n", i, i * 3, i * 0.125); break;
        default: snprintf(line, sizeof line, "texture%d %d %x\n", i, i % 256, i * 977); break;
      }
      out += line;
    }
    return out;
  }();
  return text;
}

void readWithStream(benchmark::State& state) {
  const std::string& text = sampleText();
  for (auto _ : state) {
    CInStreamMemory in(const_cast<char*>(text.data()), int(text.size()));
    int a = 0, b = 0;
    float x, y, z;
    char name[64];
    int total = 0;
    for (int i = 0; i < kLines; i++) {
      switch (i % 3) {
        case 0: total += readFormatted(&in, "%d,%f,%f,%f\n", &a, &x, &y, &z); break;
        case 1: total += readFormatted(&in, "\"%[^\"]\" %d %f\n", name, &a, &x); break;
        default: total += readFormatted(&in, "%s %d %x\n", name, &a, &b); break;
      }
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void readWithSscanf(benchmark::State& state) {
  const std::string& text = sampleText();
  for (auto _ : state) {
    const char* p = text.data();
    int a = 0, b = 0, used = 0;
    float x, y, z;
    char name[64];
    int total = 0;
    for (int i = 0; i < kLines; i++) {
      switch (i % 3) {
        case 0: total += sscanf(p, "%d,%f,%f,%f%n", &a, &x, &y, &z, &used); break;
        case 1: total += sscanf(p, "\"%63[^\"]\" %d %f%n", name, &a, &x, &used); break;
        default: total += sscanf(p, "%63s %d %x%n", name, &a, &b, &used); break;
      }
      p += used + 1;  // past the line feed
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

BENCHMARK(readWithStream);
BENCHMARK(readWithSscanf);
