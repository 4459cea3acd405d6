// The reference scene of the software benchmark drawn by the hardware back end (OpenGL; llvmpipe
// on machines without a GPU) beside the software path in the same run, at 640 x 480: frames per
// second of each, every frame waited for to the end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "directx/rendd3d.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpu.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

STextureRef gBenchTexture{13, 0, "BENCH.TIF"};
STextureRef gBenchWhite{13, 0, "WHITE.TIF"};
std::vector<uint32_t> gColour(size_t(kWidth) * kHeight);
std::vector<int32_t> gDepth(size_t(kWidth) * kHeight);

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

SDX8LVertex lit(float x, float y, float z, float u, float v) { return SDX8LVertex{x, y, z, 0, 0xFFE0E0E0, 0, u, v}; }

// A cube of half-size 1.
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
// panes and a few 2D boxes, cleared and drawn in full.
struct SScene {
  std::vector<SVertex> box;
  std::vector<uint16_t> boxIdx;
  std::vector<SDX8LVertex> floor;
  std::vector<uint16_t> floorIdx;
  float t = 0.0f;

  SScene() {
    cube(&box, &boxIdx);
    for (int row = 0; row <= 12; row++)
      for (int col = 0; col <= 8; col++)
        floor.push_back(lit(-16.0f + 4.0f * col, -2.0f, 2.0f + 4.0f * row, float(col), float(row)));
    for (int row = 0; row < 12; row++)
      for (int col = 0; col < 8; col++) {
        auto a = uint16_t(row * 9 + col);
        for (uint16_t i : {a, uint16_t(a + 9), uint16_t(a + 10), a, uint16_t(a + 10), uint16_t(a + 1)})
          floorIdx.push_back(i);
      }
  }

  void draw() {
    static const uint16_t quadIdx[6] = {0, 1, 2, 0, 2, 3};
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
    const SDX8LVertex pane[4] = {{-3, -1, 6, 0, 0x80FF4020, 0, 0, 0}, {-3, 2, 6, 0, 0x80FF4020, 0, 0, 1},
                                 {3, 2, 6, 0, 0x80FF4020, 0, 1, 1}, {3, -1, 6, 0, 0x80FF4020, 0, 1, 0}};
    CMini3D::polyList(pane, 4, quadIdx, 2);
    CMini3D::setBlendMode(1);
    const SDX8LVertex glow[4] = {{0, 0, 4, 0, 0x8040FF40, 0, 0, 0}, {0, 1.5f, 4, 0, 0x8040FF40, 0, 0, 1},
                                 {2, 1.5f, 4, 0, 0x8040FF40, 0, 1, 1}, {2, 0, 4, 0, 0x8040FF40, 0, 1, 0}};
    CMini3D::polyList(glow, 4, quadIdx, 2);
    CMini3D::setBlendMode(0);
    CMini3D::disableAlphaBlend();
    CMini3D::setColour(0x204080);
    CMini3D::depth2D = 3.0f;
    CMini3D::fillRect(10, 430, 250, 470);
    CMini3D::setColour(0xFFFFFF);
    CMini3D::drawRect(10, 430, 250, 470);
    setTexture(&gBenchTexture, 0);
    t += 0.01f;
  }
};

void BM_ReferenceSceneSoftware(benchmark::State& state) {
  useSoftwareFrame();
  setUpDrawing();
  SScene scene;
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
  SScene scene;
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
