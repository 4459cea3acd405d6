// Skeletal animation: packed rotation keys through the key tables beside the same conversion
// with the library's sine and cosine, and one frame of the demo hero (advance, pose, bone
// matrices and skinning every vertex) in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/scratch.h"
#include "engine/draw/vertex.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "tools/lib/demohero.h"
#include "herodata.h"

namespace {

const std::vector<SBoneRotationKey>& keys() {
  static std::vector<SBoneRotationKey> k = [] {
    std::vector<SBoneRotationKey> v(4096);
    uint32_t s = 7;
    for (auto& key : v) {
      s = s * 1664525u + 1013904223u;
      key = {0, uint16_t(s >> 16), uint16_t(s >> 3), uint16_t(s * 31u >> 13)};
    }
    return v;
  }();
  return k;
}

// The same composition with the library's trigonometry per angle.
CQuaternion libraryQuaternion(const SBoneRotationKey& key) {
  const float unit = float(M_PI) / 65536.0f;
  float sp = sinf(key.pitch * unit), cp = cosf(key.pitch * unit);
  float sb = sinf(key.bank * unit), cb = cosf(key.bank * unit);
  float sh = sinf(key.heading * unit), ch = cosf(key.heading * unit);
  return {cp * cb * ch + sp * sb * sh, sp * cb * ch + cp * sb * sh, cp * cb * sh - sp * sb * ch,
          cp * sb * ch - sp * cb * sh};
}

void BM_RotationKeyTables(benchmark::State& state) {
  initSkeletonTrigTables();
  const auto& k = keys();
  for (auto _ : state)
    for (const SBoneRotationKey& key : k) benchmark::DoNotOptimize(rotationKeyToQuaternion(key));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(k.size()));
}

void BM_RotationKeyLibrary(benchmark::State& state) {
  const auto& k = keys();
  for (auto _ : state)
    for (const SBoneRotationKey& key : k) benchmark::DoNotOptimize(libraryQuaternion(key));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(k.size()));
}

// The demo hero written into a temporary data tree, which becomes the current folder.
CDeformableModelInstance* hero() {
  static CDeformableModelInstance* instance = [] {
    bench::enterHeroDataTree(bench::writeHeroDataTree());
    auto* h = new CDeformableModelInstance;
    h->setModelName("hero");
    h->preCache();
    h->setMotionByName("walk", 0);
    return h;
  }();
  return instance;
}

void BM_HeroFrame(benchmark::State& state) {
  CDeformableModelInstance* h = hero();
  CDeformableModel* model = h->getModelPtr();
  SVertex out;
  int vertices = 0;
  for (auto _ : state) {
    float step = 1.0f / 30;
    for (int calls = 0; calls < 8 && step > 0; calls++) h->advance(step);
    h->computePose();
    h->updateBoneMatrices();
    vertices = 0;
    for (int i = 0; i < model->packetCounts[0]; i++) {
      const auto* v = static_cast<const SVertexBone*>(model->packets[i].vertices);
      for (int j = 0; j < model->packets[i].vertexCount; j++, vertices++) {
        h->evalVertexBone(v[j], &out);
        benchmark::DoNotOptimize(out);
      }
    }
  }
  state.counters["vertices"] = vertices;
  state.counters["bones"] = h->boneCount;
}

}  // namespace

BENCHMARK(BM_RotationKeyTables);
BENCHMARK(BM_RotationKeyLibrary);
BENCHMARK(BM_HeroFrame);
