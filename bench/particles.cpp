// 3,000 particles (the whole pool: three effects of 1,000) updated and drawn as textured
// billboards every frame, by the software path and by the hardware back end in the same run:
// frames per second of each, and the back end's speed as a multiple of the software path's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "benchframe.h"
#include "core/fx/effects.h"
#include "core/game/game.h"

namespace {

using namespace bench;

constexpr int kEffects = 3;
constexpr int kPerEffect = kParticlePoolSize / kEffects;
double gSoftwareFps = 0.0;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Three clouds in front of the camera; the rate of 0 emits nothing once they are full.
void fillPool(uint32_t (&handles)[kEffects]) {
  resetEffects();
  seedRandom(5);
  // A short step: no particle reaches the end of its life within a run (the work of a frame does
  // not depend on the step).
  gGame.dt = 1.0f / 1000.0f;
  SPtclSysInfo s;
  strcpy(s.TextureFilename.name, "BENCH.TIF");
  s.ShapeType = 7;
  s.ShapeRadius = CVector(6, 4, 3);
  s.Rate = 0.0f;
  s.Speed = 0.5f;
  s.Life = 10.0f;
  s.StartSize = 0.25f;
  s.EndSize = 0.25f;
  s.Spin = 1.0f;
  s.StartColor = 0xC0FFFFFF;
  s.EndColor = 0xC0FFFFFF;
  CEffectInfo info;
  strcpy(info.name, "bench");
  info.numSystems = 1;
  info.systems[0] = s;
  setEffectInfo(&info);
  for (int i = 0; i < kEffects; i++) {
    handles[i] = startEffect("bench", CVector(float(i - 1) * 8.0f, 0, 24), CVector(0, 0, 0), CVector(0, 0, 0),
                             CVector(0, 0, 0), 0.0f);
    CParticleSystem& system = getEffect(handles[i])->systems[0];
    while (system.countParticles() < kPerEffect) system.emit();
  }
}

// Particles past their life are replaced (in very long runs), so that every frame moves and draws
// the whole pool.
void topUp(const uint32_t (&handles)[kEffects]) {
  for (uint32_t h : handles) {
    CParticleSystem& system = getEffect(h)->systems[0];
    for (int n = system.countParticles(); n < kPerEffect; n++) system.emit();
  }
}

void frame(const uint32_t (&handles)[kEffects], int index) {
  if (index % 1000 == 0) topUp(handles);
  updateEffects();
  CMini3D::clear(3);
  drawEffects();
}

void BM_ParticlesSoftware(benchmark::State& state) {
  useSoftwareFrame();
  setUpDrawing();
  uint32_t handles[kEffects];
  fillPool(handles);
  int index = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    frame(handles, index++);
    benchmark::DoNotOptimize(gColour.data());
  }
  gSoftwareFps = double(state.iterations()) / secondsSince(start);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["particles"] = double(kParticlePoolSize - freeParticleCount());
  resetEffects();
  for (int y = 0; y < kFrameRows; y++) gFrameBufferRows[y] = nullptr, gDepthBufferRows[y] = nullptr;
}
BENCHMARK(BM_ParticlesSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParticlesBackEnd(benchmark::State& state) {
  if (!useBackEnd()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  setUpDrawing();
  uint32_t handles[kEffects];
  fillPool(handles);
  // The driver compiles its programs for the first frames' states: not timed.
  for (int i = 0; i < 30; i++) {
    CMini3D::beginScene();
    frame(handles, i);
    CMini3D::endScene();
    gRenderApi.APIDLLpresent();
  }
  plat::gpu::finish();
  int index = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    CMini3D::beginScene();
    frame(handles, index++);
    CMini3D::endScene();
    gRenderApi.APIDLLpresent();
    plat::gpu::finish();
  }
  const double fps = double(state.iterations()) / secondsSince(start);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["particles"] = double(kParticlePoolSize - freeParticleCount());
  // The back end's frame rate as a multiple of the software path's (run first).
  if (gSoftwareFps > 0.0) state.counters["vs_software"] = fps / gSoftwareFps;
  resetEffects();
  closeBackEnd();
}
BENCHMARK(BM_ParticlesBackEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
