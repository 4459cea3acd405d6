// CRC-32 throughput of the codec's register (the form the processor offers) beside zlib's crc32
// and beside each of the register's forms over the same buffer. The codec's and zlib's differ in
// bit order and final inversion, not in the work per byte.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "engine/base/codec.h"
#include "engine/base/crc32forms.h"

namespace {

// Filled once, on the first call, and shared by the benchmarks below, so each form reads the same
// bytes. It holds 1 << 20 bytes and no caller checks its length against that, so an Arg above 1 <<
// 20 would read past the end.
const std::vector<uint8_t>& buffer() {
  static std::vector<uint8_t> data = [] {
    std::vector<uint8_t> v(1 << 20);
    uint32_t s = 1;
    for (auto& b : v) {
      s = s * 1664525u + 1013904223u;
      // The top byte is taken because the low bits of such a generator repeat quickly: the lowest
      // one merely alternates. From s = 1 the first step gives 1015568748, so the first byte is
      // 60.
      b = uint8_t(s >> 24);
    }
    return v;
  }();
  return data;
}

void BM_CodecCrc32(benchmark::State& state) {
  const auto& data = buffer();
  int length = int(state.range(0));
  for (auto _ : state) {
    uint32_t crc = 0xFFFFFFFF;
    crc32AddBlock(&crc, data.data(), length);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * length);
}

void BM_ZlibCrc32(benchmark::State& state) {
  const auto& data = buffer();
  uInt length = uInt(state.range(0));
  for (auto _ : state) {
    // zlib inverts the register on entry and exit, so its start value of 0 matches the 0xFFFFFFFF
    // given to the other forms.
    uLong crc = crc32(0L, data.data(), length);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * length);
}

void runForm(benchmark::State& state, Crc32Form form) {
  // A null form is reported as skipped before the loop, since calling it would crash.
  if (!form) {
    state.SkipWithError("not offered by this processor");
    return;
  }
  const auto& data = buffer();
  size_t length = size_t(state.range(0));
  for (auto _ : state) {
    uint32_t crc = form(0xFFFFFFFF, data.data(), length);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}

void BM_TableCrc32(benchmark::State& state) { runForm(state, crc32Tables); }
// The fold getters are called here and may return null, while crc32Tables is itself the form.
void BM_FoldNarrowCrc32(benchmark::State& state) { runForm(state, crc32FoldNarrow()); }
void BM_FoldWideCrc32(benchmark::State& state) { runForm(state, crc32FoldWide()); }

void BM_CodecCrc32Bytewise(benchmark::State& state) {
  const auto& data = buffer();
  int length = int(state.range(0));
  for (auto _ : state) {
    uint32_t crc = 0xFFFFFFFF;
    // One call per byte, 1048576 of them in an iteration at the size registered below.
    for (int i = 0; i < length; i++) crc32AddByte(&crc, data[size_t(i)]);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * length);
}

BENCHMARK(BM_CodecCrc32)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_ZlibCrc32)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_TableCrc32)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_FoldNarrowCrc32)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_FoldWideCrc32)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_CodecCrc32Bytewise)->Arg(1 << 20);

}  // namespace
