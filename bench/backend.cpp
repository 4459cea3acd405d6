// The reference scene of the software benchmark drawn by the hardware back end (OpenGL; llvmpipe
// on machines without a GPU) beside the software path in the same run, at 640 x 480: frames per
// second of each, every frame waited for to the end.
#include <benchmark/benchmark.h>

#include "benchframe.h"
#include "refscene.h"

namespace {

using namespace bench;

void BM_ReferenceSceneSoftware(benchmark::State& state) {
  useSoftwareFrame();
  setUpDrawing();
  bench::SReferenceScene scene(&gBenchTexture);
  for (auto _ : state) {
    scene.draw();
    benchmark::DoNotOptimize(gColour.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  for (int y = 0; y < kFrameRows; y++) gFrameBufferRows[y] = nullptr, gDepthBufferRows[y] = nullptr;
}
BENCHMARK(BM_ReferenceSceneSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReferenceSceneBackEnd(benchmark::State& state) {
  if (!useBackEnd()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  setUpDrawing();
  bench::SReferenceScene scene(&gBenchTexture);
  // The driver compiles its programs for each state the first frames meet: not timed.
  for (int i = 0; i < 30; i++) {
    CMini3D::beginScene();
    scene.draw();
    CMini3D::endScene();
    gRenderApi.APIDLLpresent();
  }
  plat::gpu::finish();
  for (auto _ : state) {
    CMini3D::beginScene();
    scene.draw();
    CMini3D::endScene();
    gRenderApi.APIDLLpresent();
    plat::gpu::finish();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  closeBackEnd();
}
// The driver draws on threads of its own: wall-clock time is what a frame costs.
BENCHMARK(BM_ReferenceSceneBackEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
