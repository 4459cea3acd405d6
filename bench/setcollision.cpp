// Segment and swept-sphere queries per second through the demo set with its floors cut into
// fine grids: the tree walk with the collision cache beside testing every face of the set
// without either. Ratio = walk rate / every-face rate.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/physics/collisioninfo.h"
#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "tools/lib/demoset.h"

namespace {

constexpr int kGrid = 30;  // quads a side of each floor: 1,800 triangles a room

tools::SBstCollisionPart gridFloor(float x0, int32_t ground) {
  tools::SBstCollisionPart p;
  p.name = "floor";
  p.surfaceType = ground;
  float step = 20.0f / kGrid;
  for (int i = 0; i <= kGrid; i++)
    for (int k = 0; k <= kGrid; k++) p.vertices.push_back(CVector(x0 + step * float(i), 0, step * float(k)));
  for (int i = 0; i < kGrid; i++)
    for (int k = 0; k < kGrid; k++) {
      uint16_t a = uint16_t(i * (kGrid + 1) + k), b = uint16_t(a + 1), c = uint16_t(a + kGrid + 2), d = uint16_t(a + kGrid + 1);
      p.faces.insert(p.faces.end(), {a, b, c, a, c, d});
    }
  return p;
}

struct SFixture {
  std::vector<SCollisionTriangle> everyFace;
  SFixture() {
    tools::SBstSet set = tools::makeDemoSet();
    const int32_t grounds[3] = {2, 7, 4};
    for (int r = 0; r < 3; r++) set.rooms[size_t(r)].collisionParts[0] = gridFloor(20.0f * float(r), grounds[r]);
    std::vector<uint8_t> bytes;
    tools::buildBst(set, &bytes);
    CInStreamMemory in(bytes.data(), int(bytes.size()));
    gPortalSet.loadFromStream(&in, "bench.bst");
    for (int r = 0; r < gPortalSet.roomCount; r++) {
      CRoom* room = gPortalSet.rooms[r];
      for (int i = 0; i < room->collisionPartCount; i++) {
        room->collisionParts[i].unpack(room->origin);
        everyFace.insert(everyFace.end(), room->collisionParts[i].cachedFaces,
                         room->collisionParts[i].cachedFaces + room->collisionParts[i].triangleCount);
      }
    }
  }
};

SFixture& fixture() {
  static SFixture f;
  return f;
}

// Query i of a fixed cycle: short drops onto the floors and sideways sweeps in the rooms.
void setQuery(CCollisionInfo* q, int i, bool sphere) {
  q->init();
  float x = 1.0f + float((i * 37) % 580) / 10.0f;
  float z = 1.0f + float((i * 53) % 180) / 10.0f;
  if (sphere)
    q->setMovingSphere(CVector(x, 3, z), 1.0f, CVector(0.5f, -3.0f, 0.25f));
  else
    q->setSegment(CVector(x, 4, z), CVector(x + 0.5f, -1, z + 0.5f));
}

template <bool kSphere, bool kWalk>
void BM_SetQuery(benchmark::State& state) {
  SFixture& f = fixture();
  int i = 0, hits = 0;
  for (auto _ : state) {
    CCollisionInfo q;
    setQuery(&q, i++, kSphere);
    bool hit = kWalk ? gPortalSet.collide(&q) : q.testFaces(f.everyFace.data(), int(f.everyFace.size()));
    hits += hit;
    benchmark::DoNotOptimize(q.hitFraction);
  }
  state.counters["queries/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["hit share"] = double(hits) / double(state.iterations() ? state.iterations() : 1);
  state.counters["faces"] = double(f.everyFace.size());
}

BENCHMARK(BM_SetQuery<false, true>)->Name("Segment/TreeAndCache");
BENCHMARK(BM_SetQuery<false, false>)->Name("Segment/EveryFace");
BENCHMARK(BM_SetQuery<true, true>)->Name("SweptSphere/TreeAndCache");
BENCHMARK(BM_SetQuery<true, false>)->Name("SweptSphere/EveryFace");

}  // namespace
