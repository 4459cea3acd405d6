// The software drawing path at 640 x 480: fill rate of textured, depth-tested, fogged triangles
// (Mpix/s) beside the memory limit of the same pixels, and frames per second of a reference scene
// (fps). Later renderers are held against these figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/renderapi.h"
#include "engine/render/texfile.h"
#include "engine/render/texture.h"
#include "refscene.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct SFrame {
  std::vector<uint32_t> colour = std::vector<uint32_t>(size_t(kWidth) * kHeight);
  std::vector<int32_t> depth = std::vector<int32_t>(size_t(kWidth) * kHeight);
  STextureRef texture{13, 0, "BENCH.TIF"};
  STextureRef white{13, 0, "WHITE.TIF"};

  SFrame() {
    initReciprocalTable();
    if (!CMini3D::getScratchVertices()) CMini3D::init();
    if (textureCacheCapacity() == 0) initTextureCache(64);
    for (int y = 0; y < kFrameRows; y++) {
      gFrameBufferRows[y] = y < kHeight ? reinterpret_cast<uint8_t*>(&colour[size_t(y) * kWidth]) : nullptr;
      gDepthBufferRows[y] = y < kHeight ? &depth[size_t(y) * kWidth] : nullptr;
    }
    gDisplay.width = kWidth;
    gDisplay.height = kHeight;
    gRenderReady = 0;
    CMini3D::resetState();
    CVector eye(0, 0, 0);
    CMini3D::setCameraPosition(&eye);
    CEulerAngles none{0, 0, 0};
    CMini3D::setCameraAngles(&none);
    CMini3D::setPosition(&gZeroVector);
    // The cache takes both texel blocks over.
    auto* whiteTexels = static_cast<uint32_t*>(malloc(4 * 4 * 4));
    for (int i = 0; i < 16; i++) whiteTexels[i] = 0xFFFFFFFFu;
    makeMemoryTexture32(&white, 4, whiteTexels, false);
    auto* texels = static_cast<uint32_t*>(malloc(64 * 64 * 4));
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++) texels[y * 64 + x] = ((x ^ y) & 8) ? 0xFFD0A060u : 0xFF4070B0u;
    makeMemoryTexture32(&texture, 64, texels, false);
    setTexture(&texture, 0);
  }
  ~SFrame() {
    for (int y = 0; y < kFrameRows; y++) gFrameBufferRows[y] = nullptr, gDepthBufferRows[y] = nullptr;
  }
};

using bench::lit;

// The memory limit of a span: per pixel the depth read, compared and written and the colour
// written, in a plain loop. Each frame is nearer than the last, so every pixel passes.
void limitFrame(SFrame* frame, int32_t frameNumber) {
  for (int y = 0; y < kHeight; y++) {
    int32_t* depth = &frame->depth[size_t(y) * kWidth];
    uint32_t* colour = &frame->colour[size_t(y) * kWidth];
    int32_t z = 0x40000000 + frameNumber, dz = 3;
    for (int x = 0; x < kWidth; x++, z += dz)
      if (z >= depth[x]) {
        depth[x] = z;
        colour[x] = uint32_t(z);
      }
  }
  benchmark::ClobberMemory();
}

void BM_FillRate(benchmark::State& state) {
  SFrame frame;
  CMini3D::setFog(64, 96, 128, 5.0f, 40.0f);
  CMini3D::enableFog();
  CMini3D::setZMode(kDepthTestAndWrite);
  // A quad just covering the screen at depth 10: every pixel textured, depth-tested and fogged.
  const SDX8LVertex quad[4] = {lit(-10, -7.5f, 10, 0, 0), lit(-10, 7.5f, 10, 0, 4), lit(10, 7.5f, 10, 4, 4),
                               lit(10, -7.5f, 10, 4, 0)};
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (auto _ : state) {
    CMini3D::polyList(quad, 4, idx, 2);
    benchmark::DoNotOptimize(frame.colour.data());
  }
  const double fillSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  CMini3D::disableFog();
  const double pixels = double(state.iterations()) * kWidth * kHeight;
  state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);

  // The same number of frames through the memory limit, straight after on the same buffers.
  const auto limitStart = Clock::now();
  for (int64_t i = 0; i < int64_t(state.iterations()); i++) limitFrame(&frame, int32_t(i));
  const double limitSeconds = std::chrono::duration<double>(Clock::now() - limitStart).count();
  state.counters["limit Mpix/s"] = pixels / 1e6 / limitSeconds;
  state.counters["of limit"] = limitSeconds / fillSeconds;
}
BENCHMARK(BM_FillRate)->Unit(benchmark::kMillisecond);

// The reference scene, cleared and drawn in full every frame.
void BM_ReferenceScene(benchmark::State& state) {
  SFrame frame;
  bench::SReferenceScene scene(&frame.texture);
  for (auto _ : state) {
    scene.draw();
    benchmark::DoNotOptimize(frame.colour.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  size_t covered = 0;
  for (uint32_t p : frame.colour) covered += p != 0;
  state.counters["covered"] = double(covered) / double(frame.colour.size());
}
BENCHMARK(BM_ReferenceScene)->Unit(benchmark::kMillisecond);

}  // namespace
