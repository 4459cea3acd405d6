// Flies: the block with its count held to the index list, the closed curves, the distance fade
// and the camera-facing quads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actorfixture.h"
#include "collisionfixture.h"
#include "core/fx/flies.h"
#include "core/state/game.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "renderentry.h"
#include "tests/engine/golden/softframe_fixture.h"

using namespace actortest;
using collide::expectVector;

namespace {

// Holds copies of one draw call's arrays, so a test can still read them after the render call has
// returned.
struct SFliesDraw {
  std::vector<SDX8LVertex> vertices;
  std::vector<uint16_t> indices;
  int triangles;
};
std::vector<SFliesDraw> gFliesDraws;

// Takes the place of the renderer's lit-vertex entry and reports 0. A triangle has three indices,
// so 6 triangles copy 18 of them.
int recordFlies(const SDX8LVertex* v, int n, const uint16_t* idx, int triangles, int) {
  gFliesDraws.push_back({std::vector<SDX8LVertex>(v, v + n), std::vector<uint16_t>(idx, idx + 3 * triangles),
                         triangles});
  return 0;
}

class FliesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Into the texture cache as it is now: other tests reset it.
    golden::installTexture("bzzzzt.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
    // The fixed seed makes the random curves the same on each run.
    seedRandom(9);
    CEulerAngles level{0, 0, 0};
    CMini3D::setCameraAngles(&level);
    CVector eye(0, 0, 0);
    CMini3D::setCameraPosition(&eye);
  }
  // Empties the record first, so what a test reads comes from this draw alone. The hook goes in
  // after the scope object is built and before the render call that uses it.
  int draw(CFlies& f) {
    gFliesDraws.clear();
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawLitVertices = recordFlies;
    return f.renderSecondPass();
  }
};

TEST_F(FliesTest, BlockHoldsTheCountToTen) {
  const std::string head =
      "{ CFlies \"swarm\"\n\t0,1,2,3    // location\n\t0,0,0    // orient\n\t1    // enabled\n\t\"\"    // group\n"
      "\t0    // selfIlluminated\n\t0    // attachCount\n\t\"buzz.wav\"    // loopWavName\n"
      "\t\"bzzzzt.tif\"    // flyTex\n";
  CFlies f;
  loadBlock(&f, head + "\t25    // flyCount\n\t1,2,3    // size\n} CFlies \"swarm\"\n");
  EXPECT_EQ(f.flyCount, 10);
  expectVector(f.size, 1, 2, 3);
  EXPECT_EQ(saveBlock(&f), head + "\t10    // flyCount\n\t1,2,3    // size\n} CFlies \"swarm\"\n");
  CFlies old;
  // This is shared state, not part of the block: at version 1 a block without a size line loads,
  // and the latest version must be put back before anything else is loaded.
  gFliesType.loadVersionValue = 1;
  loadBlock(&old, head + "\t-3    // flyCount\n} CFlies \"swarm\"\n");
  gFliesType.loadVersionValue = kFliesLatestVersion;
  // A negative count is raised to 0, just as 25 was cut to 10 above, and the absent size keeps its
  // default of 2.5.
  EXPECT_EQ(old.flyCount, 0);
  expectVector(old.size, 2.5f, 2.5f, 2.5f);
  old.setupOrDie();
  // An empty swarm still reports 1, but makes no draw call.
  EXPECT_EQ(draw(old), 1);
  EXPECT_TRUE(gFliesDraws.empty());
}

TEST_F(FliesTest, EachFlyCirclesItsCurveOncePerSecond) {
  CFlies f;
  f.setupOrDie();
  expectVector(f.localBoxMin, -2.5f, -2.5f, -2.5f);
  for (int i = 0; i < f.flyCount; i++) {
    const SFly& fly = f.flyList[i];
    for (const CVector& c : fly.controlPoints) EXPECT_LE(std::fabs(c.x), 2.5f);
  }
  // Four points on a diamond make each quarter of t one segment: t 0 is at P1, 0.25 is at P2, and
  // a further 0.75 brings t to 1, which wraps to 0 and returns to P1.
  SFly fly{};
  fly.controlPoints[0] = CVector(1, 0, 0);
  fly.controlPoints[1] = CVector(0, 1, 0);
  fly.controlPoints[2] = CVector(-1, 0, 0);
  fly.controlPoints[3] = CVector(0, -1, 0);
  fly.t = 0;
  moveFly(&fly, 0);
  expectVector(fly.position, 0, 1, 0);  // segment 0 runs from P1 to P2
  moveFly(&fly, 0.25f);
  expectVector(fly.position, -1, 0, 0);
  moveFly(&fly, 0.75f);
  EXPECT_NEAR(fly.t, 0, 1e-5f);
  expectVector(fly.position, 0, 1, 0);
  // With all control points equal, the curve must stay on that point whatever t is.
  SFly still{};
  for (CVector& c : still.controlPoints) c = CVector(0.5f, 0.5f, 0.5f);
  moveFly(&still, 0.37f);
  expectVector(still.position, 0.5f, 0.5f, 0.5f);
}

TEST_F(FliesTest, FadeWithDistanceAndFaceTheCamera) {
  struct Case {
    float distance;
    bool drawn;
    uint32_t alpha;
  } cases[] = {{25, true, 127}, {10, true, 204}, {50, true, 0}, {50.5f, false, 0}, {80, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    gWorldFrame += 10;  // the swarm was not drawn lately
    CFlies f;
    f.flyCount = 3;
    f.position = CVector(0, 0, c.distance);
    f.setupOrDie();
    const CVector before = f.flyList[0].position;
    EXPECT_EQ(draw(f), c.drawn ? 1 : 0);
    // The draw must come first, since process() moves the flies only if the swarm was drawn
    // lately.
    f.process(0.1f);
    if (!c.drawn) {
      EXPECT_TRUE(gFliesDraws.empty());
      expectVector(f.flyList[0].position, before.x, before.y, before.z);  // unseen: they rest
      continue;
    }
    ASSERT_EQ(gFliesDraws.size(), 1u);
    // Three flies, two triangles each.
    EXPECT_EQ(gFliesDraws[0].triangles, 6);
    EXPECT_EQ(gFliesDraws[0].vertices[0].colour >> 24, c.alpha);
    // Indices 6 to 11 belong to the second fly, whose vertices start at 4: each entry is 4 plus
    // the corner pattern 0, 3, 2, 0, 2, 1.
    EXPECT_EQ((std::vector<uint16_t>(gFliesDraws[0].indices.begin() + 6, gFliesDraws[0].indices.begin() + 12)),
              (std::vector<uint16_t>{4, 7, 6, 4, 6, 5}));
    // The first fly's quad: 0.2 square across the view, drawn where the fly was.
    const SDX8LVertex* v = gFliesDraws[0].vertices.data();
    // Corner 0 is half the width, 0.1, to the right of the fly's centre.
    EXPECT_NEAR(v[0].x - 0.1f, before.x, 1e-5f);
    EXPECT_NEAR(v[0].x - v[1].x, 0.2f, 1e-5f);
    EXPECT_NEAR(v[0].y - v[3].y, 0.2f, 1e-5f);
    EXPECT_NEAR(v[0].z, v[2].z, 1e-5f);
    EXPECT_FLOAT_EQ(v[1].u, 1);
    EXPECT_FLOAT_EQ(v[3].v, 1);
  }
}

}  // namespace
