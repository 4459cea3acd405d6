// The software drawing path at 640 x 480: fill rate of textured, depth-tested, fogged triangles
// (Mpix/s) and frames per second of a reference scene (fps). Later renderers are held against
// these figures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/renderapi.h"
#include "engine/render/texfile.h"
#include "engine/render/texture.h"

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

SDX8LVertex lit(float x, float y, float z, float u, float v) { return SDX8LVertex{x, y, z, 0, 0xFFE0E0E0, 0, u, v}; }

void BM_FillRate(benchmark::State& state) {
  SFrame frame;
  CMini3D::setFog(64, 96, 128, 5.0f, 40.0f);
  CMini3D::enableFog();
  CMini3D::setZMode(0xC0);
  // A quad just covering the screen at depth 10: every pixel textured, depth-tested and fogged.
  const SDX8LVertex quad[4] = {lit(-10, -7.5f, 10, 0, 0), lit(-10, 7.5f, 10, 0, 4), lit(10, 7.5f, 10, 4, 4),
                               lit(10, -7.5f, 10, 4, 0)};
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  for (auto _ : state) {
    CMini3D::polyList(quad, 4, idx, 2);
    benchmark::DoNotOptimize(frame.colour.data());
  }
  state.counters["Mpix/s"] =
      benchmark::Counter(double(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
  CMini3D::disableFog();
}
BENCHMARK(BM_FillRate)->Unit(benchmark::kMillisecond);

// A cube of half-size 1 as lit vertices.
void cube(std::vector<SVertex>* v, std::vector<uint16_t>* idx) {
  const float faces[6][3][3] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (const auto& f : faces) {
    auto base = uint16_t(v->size());
    for (const auto& c : corners)
      v->push_back(SVertex{f[0][0] + c[0] * f[1][0] + c[1] * f[2][0], f[0][1] + c[0] * f[1][1] + c[1] * f[2][1],
                           f[0][2] + c[0] * f[1][2] + c[1] * f[2][2], f[0][0], f[0][1], f[0][2],
                           (c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) idx->push_back(uint16_t(base + i));
  }
}

// The reference scene: a fogged textured floor, 24 lit textured cubes, blended and additive
// panes and a few 2D boxes, cleared and drawn in full every frame.
void BM_ReferenceScene(benchmark::State& state) {
  SFrame frame;
  std::vector<SVertex> box;
  std::vector<uint16_t> boxIdx;
  cube(&box, &boxIdx);
  std::vector<SDX8LVertex> floor;
  std::vector<uint16_t> floorIdx;
  for (int row = 0; row <= 12; row++)
    for (int col = 0; col <= 8; col++)
      floor.push_back(lit(-16.0f + 4.0f * col, -2.0f, 2.0f + 4.0f * row, float(col), float(row)));
  for (int row = 0; row < 12; row++)
    for (int col = 0; col < 8; col++) {
      auto a = uint16_t(row * 9 + col);
      for (uint16_t i : {a, uint16_t(a + 9), uint16_t(a + 10), a, uint16_t(a + 10), uint16_t(a + 1)})
        floorIdx.push_back(i);
    }
  const uint16_t quadIdx[6] = {0, 1, 2, 0, 2, 3};
  float t = 0.0f;
  for (auto _ : state) {
    CMini3D::clear(3);
    CMini3D::setFog(40, 60, 90, 10.0f, 50.0f);
    CMini3D::enableFog();
    CMini3D::polyList(floor.data(), int(floor.size()), floorIdx.data(), int(floorIdx.size() / 3));
    for (int i = 0; i < 24; i++) {
      CEulerAngles turn{t + 0.3f * i, 0.7f * t + i, 0.0f};
      CVector at(-9.0f + 6.0f * float(i % 4), -1.0f + 1.5f * float((i / 4) % 2), 5.0f + 5.0f * float(i / 8));
      CMini3D::pushMatrix(&turn, &at);
      CMini3D::polyList(box.data(), int(box.size()), boxIdx.data(), int(boxIdx.size() / 3));
      CMini3D::popMatrix();
    }
    CMini3D::disableFog();
    CMini3D::enableAlphaBlend();
    const SDX8LVertex pane[4] = {SDX8LVertex{-3, -1, 6, 0, 0x80FF4020, 0, 0, 0}, SDX8LVertex{-3, 2, 6, 0, 0x80FF4020, 0, 0, 1},
                                 SDX8LVertex{3, 2, 6, 0, 0x80FF4020, 0, 1, 1}, SDX8LVertex{3, -1, 6, 0, 0x80FF4020, 0, 1, 0}};
    CMini3D::polyList(pane, 4, quadIdx, 2);
    CMini3D::setBlendMode(1);
    const SDX8LVertex glow[4] = {SDX8LVertex{0, 0, 4, 0, 0x8040FF40, 0, 0, 0}, SDX8LVertex{0, 1.5f, 4, 0, 0x8040FF40, 0, 0, 1},
                                 SDX8LVertex{2, 1.5f, 4, 0, 0x8040FF40, 0, 1, 1}, SDX8LVertex{2, 0, 4, 0, 0x8040FF40, 0, 1, 0}};
    CMini3D::polyList(glow, 4, quadIdx, 2);
    CMini3D::setBlendMode(0);
    CMini3D::disableAlphaBlend();
    CMini3D::setColour(0x204080);
    CMini3D::depth2D = 3.0f;
    CMini3D::fillRect(10, 430, 250, 470);
    CMini3D::setColour(0xFFFFFF);
    CMini3D::drawRect(10, 430, 250, 470);
    setTexture(&frame.texture, 0);
    t += 0.01f;
    benchmark::DoNotOptimize(frame.colour.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  size_t covered = 0;
  for (uint32_t p : frame.colour) covered += p != 0;
  state.counters["covered"] = double(covered) / double(frame.colour.size());
}
BENCHMARK(BM_ReferenceScene)->Unit(benchmark::kMillisecond);

}  // namespace
