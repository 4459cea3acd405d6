// A part of a frame timed beside an anchor drawn in the same frame on the back end: each waits for
// the GPU to finish, so each is timed whole, and the frame is presented after both. The counters
// are "<anchor> ms", "<part> ms" and the part's share of the anchor in percent.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/render/renderapi.h"
#include "platform/gpu/gpu.h"

namespace bench {

template <class Anchor, class Part>
void timeBeside(benchmark::State& state, Anchor anchor, Part part, const std::string& anchorName,
                const std::string& partName, const std::string& shareName) {
  using Clock = std::chrono::steady_clock;
  const auto secondsSince = [](Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  for (int i = 0; i < 30; i++) anchor(), part(), gRenderApi.APIDLLpresent();
  plat::gpu::finish();
  double anchorSeconds = 0.0, partSeconds = 0.0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    anchor();
    plat::gpu::finish();
    anchorSeconds += secondsSince(start);
    start = Clock::now();
    part();
    plat::gpu::finish();
    partSeconds += secondsSince(start);
    gRenderApi.APIDLLpresent();
  }
  const double frames = double(state.iterations());
  state.counters[anchorName + " ms"] = 1000.0 * anchorSeconds / frames;
  state.counters[partName + " ms"] = 1000.0 * partSeconds / frames;
  state.counters[shareName] = anchorSeconds > 0.0 ? 100.0 * partSeconds / anchorSeconds : 0.0;
}

}  // namespace bench
