// One step of the projectile manager with every pool full in the demo set: 600 mixed debris,
// 100 bullets, 256 chunks, 50 shells, 64 steam jets, 10 grenades, 10 explosions and 20 bolts.
// "frame share" is the step's time as a fraction of a 30 fps frame (the budget is 5%).
// Beside it, the same full pools on the hardware back end at 640 x 480: one step and both draw
// passes timed beside the demo set's world pass in the same run, each waited for to its end;
// "fire % of world" should stay below 25. On llvmpipe it does not: 9.3 ms beside a world pass of
// 2.6 ms, nearly all of it the 600 blended debris sprites around the camera (1.7 ms without them),
// since a software rasteriser pays for every pixel; the step itself is 0.1 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/state/damage.h"
#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "engine/base/scratch.h"
#include "engine/math/random.h"
#include "tools/lib/demoset.h"
#include "tools/lib/texwriter.h"
#include "benchframe.h"
#include "worldscene.h"

namespace {

void loadDemoSet() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  initScratchMemory();
  tools::SBstSet set = tools::makeDemoSet();
  std::vector<uint8_t> bytes;
  tools::buildBst(set, &bytes);
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  gPortalSet.loadFromStream(&in, "bench.bst");
}

// Every pool filled afresh, spread over the first room.
void fillPools() {
  gFire.reset();
  const int kinds[] = {0, 3, 7, 8, 11, 12, 13, 14, 16, 17, 18, 20, 21, 22, 23, 24, 25};
  for (int i = 0; i < CFire::kMaxDebris; i++) {
    const CVector at(randomFloat(1, 19), randomFloat(1, 6), randomFloat(1, 19));
    const CVector v(randomFloat(-5, 5), randomFloat(0, 8), randomFloat(-5, 5));
    gFire.spawnDebris(at, v, kinds[i % 17], 0.5f, i % 3 == 0, 50.0f, 0xFFFFFFFF, 1.0f, 0);
  }
  for (int i = 0; i < CFire::kMaxBullets; i++) {
    SDamage d;
    d.init();
    d.damageType = EDamageType::kBullet;
    d.subType = 12;
    d.hitPosition = CVector(randomFloat(1, 19), 2, randomFloat(1, 19));
    CVector dir(randomFloat(-1, 1), randomFloat(-0.2f, 0.2f), randomFloat(-1, 1));
    dir.normalize();
    gFire.createBullet(d.hitPosition, dir, &d, 0x3FF9DF00, 0x00F9DF00, 0.125f);
  }
  for (int i = 0; i < CFire::kMaxChunks; i++)
    gFire.createChunk(CVector(randomFloat(1, 19), 3, randomFloat(1, 19)), CEulerAngles{0, 0, 0}, nullptr, nullptr,
                      CVector(randomFloat(-3, 3), 5, randomFloat(-3, 3)), 1.0f, 2, 0, 0);
  gFire.cameraPosition = CVector(10, 2, 10);
  for (int i = 0; i < CFire::kMaxShells; i++)
    gFire.ejectShell(CVector(10, 2, 10), CEulerAngles{0, 0, 0}, CVector(1, 3, 0), nullptr);
  for (int i = 0; i < CFire::kMaxSteamJets; i++) gFire.createSteamJet(CVector(5, 0, 5), 0, 0, 1.0f, 1.0f);
  for (int i = 0; i < CFire::kMaxGrenades; i++)
    gFire.launchGrenade(CVector(randomFloat(1, 19), 3, randomFloat(1, 19)), CVector(2, 6, 1), 0, 30.0f, i % 2);
  for (int i = 0; i < CFire::kMaxExplosions; i++)
    gFire.createExplosion(CVector(randomFloat(1, 19), 1, randomFloat(1, 19)), 10.0f, 100.0f, 0.0f, 2);
  for (int i = 0; i < CFire::kMaxBolts; i++) gFire.createLightning(CVector(2, 1, 2), CVector(8, 4, 8), 0, 0.5f, 0.3f);
}

void BM_FireUpdateFullPools(benchmark::State& state) {
  loadDemoSet();
  gGame.dt = 1.0f / 30.0f;
  seedRandom(3);
  double stepped = 0;  // seconds inside the step
  for (auto _ : state) {
    state.PauseTiming();
    fillPools();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    gFire.update();
    stepped += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(gFire.debrisCount);
  }
  state.counters["frame share"] = stepped / double(state.iterations()) * 30.0;
}
BENCHMARK(BM_FireUpdateFullPools)->Unit(benchmark::kMicrosecond);

// The manager's sprite sheets, bolt and steam in the scene's folder: small plain squares.
void writeFireTextures() {
  tools::STexImage image;
  image.format = 3;
  image.width = image.height = 16;
  image.colours.assign(16 * 16, 0xC0FFE0B0u);
  std::vector<STextureRef*> refs = {boltTexture(), steamTexture()};
  for (int kind = 0; kind < CFire::kDebrisKinds; kind++) refs.push_back(debrisTexture(kind));
  for (const STextureRef* ref : refs) {
    std::string file = ref->name;
    file.resize(file.rfind('.'));
    std::string error;
    if (!tools::writeTexFile("art/" + file + ".tex", image, &error)) {
      fprintf(stderr, "bench: texture %s: %s\n", ref->name, error.c_str());
      abort();
    }
  }
}

void BM_FireBesideWorldPass(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  if (!bench::useBackEnd()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  bench::setUpDrawing();
  initScratchMemory();  // the particles' ground queries use it
  bench::SWorldScene scene;
  writeFireTextures();
  gGame.dt = 1.0f / 30.0f;
  seedRandom(3);
  // The world pass draws the manager's pools too: they are empty while it is timed.
  auto world = [&] {
    gFire.reset();
    scene.draw();
    CMini3D::endScene();
  };
  double updateSeconds = 0;
  auto fire = [&] {
    CMini3D::beginScene();
    const Clock::time_point start = Clock::now();
    gFire.update();
    updateSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    gFire.renderSolid();
    gFire.renderEffects();
    CMini3D::endScene();
  };
  for (int i = 0; i < 10; i++) world(), fillPools(), fire(), gRenderApi.APIDLLpresent();
  plat::gpu::finish();
  updateSeconds = 0;

  double worldSeconds = 0, fireSeconds = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    world();
    plat::gpu::finish();
    worldSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    fillPools();
    start = Clock::now();
    fire();
    plat::gpu::finish();
    fireSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    gRenderApi.APIDLLpresent();
  }
  const double frames = double(state.iterations());
  state.counters["world ms"] = 1000.0 * worldSeconds / frames;
  state.counters["fire ms"] = 1000.0 * fireSeconds / frames;
  state.counters["update ms"] = 1000.0 * updateSeconds / frames;
  state.counters["fire % of world"] = worldSeconds > 0 ? 100.0 * fireSeconds / worldSeconds : 0.0;
  gFire.reset();
  bench::closeBackEnd();
}
BENCHMARK(BM_FireBesideWorldPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
