// findPath on the demo set's graph: a walker in the hall asking the way into the yard. A fresh
// search (the walker's answer and the closest-node cache emptied each time) beside the cached
// answer that most frames get.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/state/pathsearch.h"
#include "core/world/pathsearch.h"
#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "tools/lib/demoset.h"

namespace {

void loadDemoSet() {
  static bool loaded = false;
  if (loaded) return;
  std::vector<uint8_t> bytes;
  tools::buildBst(tools::makeDemoSet(), &bytes);
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  gPortalSet.loadFromStream(&in, "bench.bst");
  loaded = true;
}

SPathSearch question() {
  SPathSearch s;
  s.position = CVector(3, 0, 14);
  s.destination = CVector(52, 0, 12);
  return s;
}

void BM_FindPathFresh(benchmark::State& state) {
  loadDemoSet();
  for (auto _ : state) {
    SPathSearch s = question();
    clearPathNodeCache();
    benchmark::DoNotOptimize(findPath(&s));
  }
}
BENCHMARK(BM_FindPathFresh);

void BM_FindPathCached(benchmark::State& state) {
  loadDemoSet();
  SPathSearch s = question();
  findPath(&s);
  for (auto _ : state) benchmark::DoNotOptimize(findPath(&s));
}
BENCHMARK(BM_FindPathCached);

}  // namespace
