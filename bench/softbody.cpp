// Soft-body steps per second of the demo hero's limp body lying on the demo set's floor (one face
// gather, twenty relaxation passes with the set collisions, the bones written back) beside a pose
// of the same hero walking (advance and computePose with its bone matrices), in one run.
// Ratio = pose rate / step rate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/world/softbsimset.h"
#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "engine/base/scratch.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "engine/render/texture.h"
#include "engine/softbody/softbsim.h"
#include "tools/lib/demohero.h"
#include "tools/lib/demoset.h"
#include "tools/lib/files.h"
#include "tools/lib/softbodywriter.h"
#include "herodata.h"

namespace {

// The hero, its values and the demo set written into a temporary data tree (the current folder).
void writeData() {
  static bool done = [] {
    std::string dir = bench::writeHeroDataTree();
    tools::writeFile(dir + "/models/hero.sbs", tools::softBodySetText({{"herodead.sbv", "dead"}}));
    tools::writeFile(dir + "/models/herodead.sbv", tools::softBodyValuesText(tools::heroSoftBodyValues(0)));
    bench::enterHeroDataTree(dir);
    std::vector<uint8_t> bytes;
    tools::buildBst(tools::makeDemoSet(), &bytes);
    CInStreamMemory in(bytes.data(), int(bytes.size()));
    gPortalSet.loadFromStream(&in, "bench.bst");
    linkSoftBodySet();
    return true;
  }();
  (void)done;
}

void BM_SoftBodyStepOnTheFloor(benchmark::State& state) {
  writeData();
  CDeformableModelInstance hero;
  hero.setModelName("hero");
  hero.preCache();
  CSoftBSimList soft;
  soft.bindToModel(&hero, getSoftBsimValuesList("hero.sbs", "dead"), gSoftBsimBendLimits, nullptr, nullptr, 0);
  CMatrix identity;
  identity.identity();
  CVector shift, position(10, 0.2f, 10);
  soft.startFromPose(&shift, &hero, identity, CVector(0, 0, 0));
  // Fallen and lying before the clock starts.
  for (int i = 0; i < 200; i++) {
    soft.step(&shift, 1.0f / 30, &hero, &position, nullptr, 0);
    position.addInPlace(shift);
  }
  for (auto _ : state) {
    soft.step(&shift, 1.0f / 30, &hero, &position, nullptr, 0);
    position.addInPlace(shift);
    benchmark::DoNotOptimize(shift);
  }
  state.counters["bodies"] = soft.bodyCount;
  state.counters["spheres"] = soft.sphereCount + soft.sphereExtraCount;
  state.counters["faces"] = CSoftBSimList::faceCacheCount();
  state.counters["settled"] = soft.settled;
}

void BM_HeroPose(benchmark::State& state) {
  writeData();
  CDeformableModelInstance hero;
  hero.setModelName("hero");
  hero.preCache();
  hero.setMotionByName("walk", 0);
  for (auto _ : state) {
    float step = 1.0f / 30;
    for (int calls = 0; calls < 8 && step > 0; calls++) hero.advance(step);
    hero.computePose();
    hero.updateBoneMatrices();
    benchmark::DoNotOptimize(hero.getBoneMatrices());
  }
  state.counters["bones"] = hero.boneCount;
}

}  // namespace

BENCHMARK(BM_SoftBodyStepOnTheFloor);
BENCHMARK(BM_HeroPose);
