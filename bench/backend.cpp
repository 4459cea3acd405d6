// The reference scene of the software benchmark and the demo set's world pass, each drawn by the
// hardware back end (OpenGL; llvmpipe on machines without a GPU) beside the software path in the
// same run, at 640 x 480: frames per second of each, every frame waited for to the end, the CPU
// time a frame costs (the whole process's, with the driver's threads), and the OpenGL calls a
// frame and a draw make. llvmpipe reads its thread count when the context is made: run once as it
// is and once with LP_NUM_THREADS=1 (the "lp threads" counter says which, 0 for the driver's
// choice).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <functional>

#include "benchframe.h"
#include "refscene.h"
#include "worldscene.h"

namespace {

using namespace bench;

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double llvmpipeThreads() {
  const char* v = getenv("LP_NUM_THREADS");
  return v ? atof(v) : 0.0;
}

// Frames of the software path, each drawn in full into the benchmark's own rows.
void timeSoftware(benchmark::State& state, const std::function<void()>& draw) {
  double cpu = processSeconds();
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(gColour.data());
  }
  cpu = processSeconds() - cpu;
  double frames = double(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["process cpu ms/frame"] = 1000.0 * cpu / frames;
  state.counters["lp threads"] = llvmpipeThreads();
}

// Frames of the back end, each presented and waited for to its end.
void timeBackEnd(benchmark::State& state, const std::function<void()>& frame) {
  // The driver compiles its programs for each state the first frames meet: not timed.
  for (int i = 0; i < 30; i++) frame();
  plat::gpu::finish();
  int64_t calls = plat::gpu::glCallCount(), draws = plat::gpu::drawCallCount();
  double cpu = processSeconds();
  for (auto _ : state) {
    frame();
    plat::gpu::finish();
  }
  cpu = processSeconds() - cpu;
  double frames = double(state.iterations());
  // The wait for the frame's end is one call of the benchmark's own, not the frame's.
  double frameCalls = double(plat::gpu::glCallCount() - calls) / frames - 1.0;
  double frameDraws = double(plat::gpu::drawCallCount() - draws) / frames;
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["process cpu ms/frame"] = 1000.0 * cpu / frames;
  state.counters["gl calls/frame"] = frameCalls;
  state.counters["draws/frame"] = frameDraws;
  state.counters["gl calls/draw"] = frameDraws > 0 ? frameCalls / frameDraws : 0.0;
  state.counters["lp threads"] = llvmpipeThreads();
}

void detachSoftwareFrame() {
  for (int y = 0; y < kFrameRows; y++) gFrameBufferRows[y] = nullptr, gDepthBufferRows[y] = nullptr;
}

void BM_ReferenceSceneSoftware(benchmark::State& state) {
  useSoftwareFrame();
  setUpDrawing();
  bench::SReferenceScene scene(&gBenchTexture);
  timeSoftware(state, [&] { scene.draw(); });
  detachSoftwareFrame();
}
BENCHMARK(BM_ReferenceSceneSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReferenceSceneBackEnd(benchmark::State& state) {
  if (!useBackEnd()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  setUpDrawing();
  bench::SReferenceScene scene(&gBenchTexture);
  timeBackEnd(state, [&] {
    CMini3D::beginScene();
    scene.draw();
    CMini3D::endScene();
    gRenderApi.APIDLLpresent();
  });
  closeBackEnd();
}
// The driver draws on threads of its own: wall-clock time is what a frame costs, and the CPU
// column counts the driver's threads with the drawing thread.
BENCHMARK(BM_ReferenceSceneBackEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorldPassSoftware(benchmark::State& state) {
  useSoftwareFrame();
  setUpDrawing();
  bench::SWorldScene scene;
  timeSoftware(state, [&] { scene.draw(); });
  detachSoftwareFrame();
}
BENCHMARK(BM_WorldPassSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorldPassBackEnd(benchmark::State& state) {
  if (!useBackEnd()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  setUpDrawing();
  bench::SWorldScene scene;
  // The world pass opens its own scene.
  timeBackEnd(state, [&] {
    scene.draw();
    CMini3D::endScene();
    gRenderApi.APIDLLpresent();
  });
  closeBackEnd();
}
BENCHMARK(BM_WorldPassBackEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
