// The reference scene of the software benchmark drawn by the hardware back end (OpenGL; llvmpipe
// on machines without a GPU) beside the software path in the same run, at 640 x 480: frames per
// second of each, every frame waited for to the end, the CPU time a frame costs (the drawing
// thread's, and the whole process's with the driver's threads), and the OpenGL calls a frame and
// a draw make. llvmpipe reads its thread count when the context is made: run once as it is and
// once with LP_NUM_THREADS=1 (the "lp threads" counter says which, 0 for the driver's choice).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <vector>

#include "directx/rendd3dlocal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpu.h"
#include "refscene.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

STextureRef gBenchTexture{13, 0, "BENCH.TIF"};
STextureRef gBenchWhite{13, 0, "WHITE.TIF"};
std::vector<uint32_t> gColour(size_t(kWidth) * kHeight);
std::vector<int32_t> gDepth(size_t(kWidth) * kHeight);

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double llvmpipeThreads() {
  const char* v = getenv("LP_NUM_THREADS");
  return v ? atof(v) : 0.0;
}

void setUpDrawing() {
  initReciprocalTable();
  if (!CMini3D::getScratchVertices()) CMini3D::init();
  if (textureCacheCapacity() == 0) initTextureCache(64);
  gDisplay.width = kWidth;
  gDisplay.height = kHeight;
  gDisplay.bpp = 32;
  CMini3D::resetState();
  CMini3D::setViewport(0, 0, kWidth, kHeight);
  CVector eye(0, 0, 0);
  CMini3D::setCameraPosition(&eye);
  CEulerAngles none{0, 0, 0};
  CMini3D::setCameraAngles(&none);
  CMini3D::setPosition(&gZeroVector);
  CMini3D::setZMode(0xC0);
  if (!isTextureLoaded(&gBenchTexture)) {
    auto* white = static_cast<uint32_t*>(malloc(4 * 4 * 4));
    for (int i = 0; i < 16; i++) white[i] = 0xFFFFFFFFu;
    makeMemoryTexture32(&gBenchWhite, 4, white, false);
    auto* texels = static_cast<uint32_t*>(malloc(64 * 64 * 4));
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++) texels[y * 64 + x] = ((x ^ y) & 8) ? 0xFFD0A060u : 0xFF4070B0u;
    makeMemoryTexture32(&gBenchTexture, 64, texels, false);
  }
  setTexture(&gBenchTexture, 0);
}

void useSoftwareFrame() {
  gRenderApi = SRenderApi{};
  gRenderReady = 0;
  for (int y = 0; y < kFrameRows; y++) {
    gFrameBufferRows[y] = y < kHeight ? reinterpret_cast<uint8_t*>(&gColour[size_t(y) * kWidth]) : nullptr;
    gDepthBufferRows[y] = y < kHeight ? &gDepth[size_t(y) * kWidth] : nullptr;
  }
}

bool useBackEnd() {
  if (!plat::gpu::openGLAvailable()) return false;
  for (int y = 0; y < kFrameRows; y++) gFrameBufferRows[y] = nullptr, gDepthBufferRows[y] = nullptr;
  setRenderBackEnd(fillRenderApi);
  if (!bindRenderApi(nullptr)) return false;
  gRenderApi.APIDLLsetWindow(nullptr, 1);
  gRenderApi.APIDLLsetVideoMode(kWidth, kHeight, 32, gFrameBufferRows, 0);
  gRenderReady = 1;
  reloadTextures();
  return true;
}

void closeBackEnd() {
  if (gRenderApi.APIDLLcloseDevice) gRenderApi.APIDLLcloseDevice();
  gRenderReady = 0;
  unbindRenderApi();
}

void BM_ReferenceSceneSoftware(benchmark::State& state) {
  useSoftwareFrame();
  setUpDrawing();
  bench::SReferenceScene scene(&gBenchTexture);
  double cpu = processSeconds();
  for (auto _ : state) {
    scene.draw();
    benchmark::DoNotOptimize(gColour.data());
  }
  cpu = processSeconds() - cpu;
  double frames = double(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["process cpu ms/frame"] = 1000.0 * cpu / frames;
  state.counters["lp threads"] = llvmpipeThreads();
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
  auto frame = [&] {
    CMini3D::beginScene();
    scene.draw();
    CMini3D::endScene();
    gRenderApi.APIDLLpresent();
  };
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
  closeBackEnd();
}
// The driver draws on threads of its own: wall-clock time is what a frame costs; the CPU column
// is the drawing thread's.
BENCHMARK(BM_ReferenceSceneBackEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
