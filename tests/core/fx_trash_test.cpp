// Litter: the pool held to its size, gusts, wrapping round the camera with a new ground probe, and
// the fade of the far pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/fx/trash.h"
#include "core/world/portalset.h"
#include "engine/base/scratch.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "renderentry.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace {

struct STrashDraw {
  std::vector<SDX8LVertex> vertices;
  std::vector<uint16_t> indices;
  int zMode, cull;
};
std::vector<STrashDraw> gTrashDraws;

int recordTrash(const SDX8LVertex* v, int n, const uint16_t* idx, int triangles, int) {
  gTrashDraws.push_back({std::vector<SDX8LVertex>(v, v + n), std::vector<uint16_t>(idx, idx + 3 * triangles),
                         CMini3D::state.zMode, CMini3D::state.cullMode});
  return 0;
}

class TrashTest : public testing::Test {
 protected:
  void SetUp() override {
    // Into the texture cache as it is now: other tests reset it.
    golden::installTexture("newspapr.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
    gPortalSet.freeMemory();  // no set: every probe finds no ground
    initScratchMemory();
    seedRandom(3);
    CEulerAngles level{0, 0, 0};
    CMini3D::setCameraAngles(&level);
    CVector eye(0, 2, 0);
    CMini3D::setCameraPosition(&eye);
  }
  void TearDown() override {
    setTrashCount(0);
    killScratchMemory();
  }
  void draw() {
    gTrashDraws.clear();
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawLitVertices = recordTrash;
    drawTrash();
  }
};

TEST_F(TrashTest, CountHeldToThePool) {
  for (auto [asked, held] : {std::pair{-5, 0}, {0, 0}, {120, 120}, {250, 250}, {400, 250}}) {
    setTrashCount(asked);
    EXPECT_EQ(getTrashCount(), held);
  }
  setTrashCount(0);
  STrash* pool = getTrashPool();
  pool[0].x = 70;
  updateTrash(1);
  draw();
  EXPECT_EQ(pool[0].x, 70);  // nothing in use: nothing moves or draws
  EXPECT_TRUE(gTrashDraws.empty());
}

TEST_F(TrashTest, ScatterAndGusts) {
  setTrashCount(40);
  cacheTrash();
  STrash* pool = getTrashPool();
  for (int i = 0; i < 40; i++) {
    EXPECT_LE(std::fabs(pool[i].x), 50);
    EXPECT_TRUE(pool[i].width == 1.0f || pool[i].width == 0.5f);
    EXPECT_EQ(pool[i].colour & 0xFF000000u, 0xFF000000u);
    EXPECT_EQ(pool[i].flyTime, 0);
  }
  // Nothing drawn: a gust still blows one piece, at the gust speed.
  updateTrash(0.3f);
  int flying = 0;
  for (int i = 0; i < 40; i++) {
    if (pool[i].flyTime <= 0) continue;
    flying++;
    EXPECT_FLOAT_EQ(pool[i].flyTime, 1.7f);
    // Damped for the nine thirtieths of a second the frame stands for.
    EXPECT_NEAR(std::hypot(pool[i].vx, pool[i].vz), 10.0f * std::pow(0.95f, 9.0f), 1e-3f);
    EXPECT_LE(std::fabs(pool[i].spin), 2 * kPi);
    EXPECT_GE(pool[i].heading, 0);
    EXPECT_LT(pool[i].heading, 2 * kPi);
  }
  EXPECT_EQ(flying, 1);
}

TEST_F(TrashTest, WrapsRoundTheCameraAndFades) {
  setTrashCount(3);
  scatterTrash();
  // Let the due gusts blow: afterwards the gust timer is not below 0, so a step of 0 blows none.
  updateTrash(0.2f);
  updateTrash(0.2f);
  STrash* pool = getTrashPool();
  for (int i = 0; i < 3; i++) pool[i] = STrash{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0.5f, 0xFF777777, 0};
  pool[0].x = 50.5f;
  pool[0].z = 10;
  pool[1].z = 45;
  pool[2].z = 20;
  updateTrash(0);
  EXPECT_FLOAT_EQ(pool[0].x, -49.5f);
  EXPECT_EQ(pool[0].y, kTrashNoGround);  // probed again: no set, no ground
  EXPECT_EQ(pool[2].y, 0);               // unmoved: not probed
  draw();
  ASSERT_EQ(gTrashDraws.size(), 1u);
  const STrashDraw& d = gTrashDraws[0];
  ASSERT_EQ(d.vertices.size(), 8u);  // the wrapped piece is out of view
  EXPECT_EQ(d.vertices[0].colour, 102u << 24 | 0x777777);
  EXPECT_EQ(d.vertices[4].colour, 0xFF777777u);
  // Heading 0: the corners run width along x and depth along z, 0.1 above the ground.
  EXPECT_FLOAT_EQ(d.vertices[4].x, 1);
  EXPECT_FLOAT_EQ(d.vertices[4].z, 20.5f);
  EXPECT_FLOAT_EQ(d.vertices[4].y, 0.1f);
  EXPECT_FLOAT_EQ(d.vertices[6].u, 0);
  EXPECT_FLOAT_EQ(d.vertices[6].v, 0.5f);
  EXPECT_EQ((std::vector<uint16_t>(d.indices.begin() + 6, d.indices.end())),
            (std::vector<uint16_t>{4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(d.zMode, kDepthTestOnly);
  EXPECT_EQ(d.cull, 2);
  EXPECT_EQ(pool[1].drawn, 1);
  EXPECT_EQ(pool[0].drawn, 0);
}

}  // namespace
