/*
 * Checks blood drops, mist, splats, footprints and pools, which live in static tables of CGore.
 * Each test spawns something, steps CGore::update() if time matters, and reads the tables back by
 * index. Drops become splats when they land, and splats, footprints and pools are placed against
 * the test ground plane, so the plane has to be set before anything is spawned. The fixture resets
 * the tables and settings around each test, because they are shared by the whole program.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/fx/bodypart.h"
#include "core/fx/gore.h"
#include "core/game/game.h"
#include "engine/draw/mini3d.h"
#include "fxfixture.h"

namespace {

class GoreTest : public fxtest::FxTest {
 protected:
  void SetUp() override {
    FxTest::SetUp();
    CGore::reset();
    fxSetGroundPlane(CVector(0, 0, 0), CVector(0, 1, 0), 0);
    gGame.bloodFlag = 1;
    gGame.vextonFlag = 0;
  }
  // Undoes the set-up in reverse, and turns the blood setting back on for tests that switched it
  // off.
  void TearDown() override {
    CGore::reset();
    gGame.bloodFlag = 1;
    FxTest::TearDown();
  }
  static void frames(int n) {
    for (int i = 0; i < n; i++) CGore::update();
  }
};

// A slot is in flight while its life is above 0, so the whole table is scanned instead of keeping
// a count.
int flyingDrops() {
  int n = 0;
  for (int i = 0; i < CGore::kDrops; i++) n += CGore::drops()[i].life > 0.0f;
  return n;
}

TEST_F(GoreTest, SpraysAreCappedAndMistReusesItsOldest) {
  const CVector v(0, 5, 0);
  CGore::sprayBlood(CVector(0, 5, 0), &v, 50, 1);
  // One spray gives at most 20 drops, though 50 were asked for.
  EXPECT_EQ(flyingDrops(), 20);
  CGore::sprayBlood(CVector(0, 5, 0), nullptr, 5, 0);  // no blood
  EXPECT_EQ(flyingDrops(), 20);
  // There are 20 mist slots: the 21st mist, at x 20, takes slot 0 from the oldest, and slot 1
  // still holds x 1.
  for (int i = 0; i < 21; i++) CGore::spawnBloodMist(CVector(float(i), 3, 0), 1);
  EXPECT_EQ(CGore::mists()[0].position.x, 20.0f);
  EXPECT_EQ(CGore::mists()[1].position.x, 1.0f);
}

TEST_F(GoreTest, DropsLeaveSplatsWhereTheyLand) {
  const CVector down(0, -5, 0);
  CGore::spawnBloodParticle(CVector(0, 2, 0), &down, 1);
  frames(30);
  ASSERT_EQ(CGore::splatCount(), 1);
  EXPECT_EQ(CGore::splat(0)->type, 0);
  EXPECT_EQ(CGore::splat(0)->colour, 0xFF820A14u);
  // Floor splats float 0.15 over the floor.
  for (const SSplatCorner& c : CGore::splat(0)->corners) EXPECT_NEAR(c.y, 0.15f, 1e-3f);
  // A second drop 0.1 away leaves nothing new.
  CGore::spawnBloodParticle(CVector(0.1f, 2, 0), &down, 1);
  frames(30);
  EXPECT_EQ(CGore::splatCount(), 1);
}

TEST_F(GoreTest, SplatsNeedSurfaceUnderEveryCorner) {
  const CVector up(0, 1, 0);
  CGore::addSplat(CVector(0, 0, 0), up, 3, 0);
  EXPECT_EQ(CGore::splatCount(), 1);
  EXPECT_EQ(CGore::splat(0)->colour, 0x3FFFFFFFu);
  CGore::addSplat(CVector(10, 3, 0), up, 4, 0);  // floating: no surface below
  EXPECT_EQ(CGore::splatCount(), 1);
  CGore::addSplat(CVector(5, 0, 0), up, 5, 0);
  ASSERT_EQ(CGore::splatCount(), 2);
  const SSplat* mirrored = CGore::splat(1);
  EXPECT_NEAR(mirrored->corners[1].u - mirrored->corners[0].u, 0.234375f, 1e-6f);  // read leftward
}

TEST_F(GoreTest, FootprintsOnlyOnLevelGround) {
  struct {
    float normalY;
    int added;
  } cases[] = {{1.0f, 1}, {0.995f, 1}, {0.94f, 0}};
  for (const auto& c : cases) {
    CGore::reset();
    // Keeps the normal at unit length: for y 0.94 the side is about 0.341.
    const float side = std::sqrt(1.0f - c.normalY * c.normalY);
    fxSetGroundPlane(CVector(0, 0, 0), CVector(side, c.normalY, 0), 0);
    CGore::addFootprint(CVector(0, 0.2f, 0), CVector(0, 0.5f, 0));
    EXPECT_EQ(CGore::splatCount(), c.added) << c.normalY;
  }
}

TEST_F(GoreTest, PoolsSpreadToFullSizeInFourSeconds) {
  CGore::addBloodPool(CVector(2, 1, 0), 2);
  const SBloodPool* pool = CGore::pool(0);
  ASSERT_TRUE(pool->used);
  EXPECT_NEAR(pool->centre.y, 0.0f, 1e-4f);
  // Reads through the pool pointer at each call, so it gives the radius at that moment.
  auto radius = [pool] { return std::hypot(pool->vertices[0].x - pool->centre.x, pool->vertices[0].z - pool->centre.z); };
  frames(60);
  // The radius follows the fourth root of the elapsed share of the four seconds: at half time it
  // is 3 * 0.5^0.25, about 2.52, which is the same as 1.5 * 8^0.25.
  EXPECT_NEAR(radius(), 1.5f * std::pow(8.0f, 0.25f), 0.02f);
  frames(60);
  EXPECT_NEAR(radius(), 3.0f, 1e-4f);
  frames(30);
  EXPECT_NEAR(radius(), 3.0f, 1e-4f);

  // The kind is read as well as written: passed in as 0 it stays 0, passed in as anything else,
  // such as 1 here, it receives the pool's kind. The point at x 3.5 is 1.5 from the centre and
  // inside the radius of 3; x 6 is 4 away and outside.
  int kind = 0;
  EXPECT_TRUE(CGore::findPoolAt(CVector(3.5f, 0, 0), &kind));
  EXPECT_EQ(kind, 0);  // a kind of 0 is not answered
  kind = 1;
  EXPECT_TRUE(CGore::findPoolAt(CVector(3.5f, 0, 0), &kind));
  EXPECT_EQ(kind, 2);
  EXPECT_FALSE(CGore::findPoolAt(CVector(6, 0, 0), nullptr));
  CGore::removePoolsAt(CVector(2.5f, 0, 0));
  EXPECT_FALSE(CGore::findPoolAt(CVector(2, 0, 0), nullptr));
  CGore::addBloodPool(CVector(0, 1, 0), 0);  // no blood
  EXPECT_FALSE(CGore::findPoolAt(CVector(0, 0, 0), nullptr));
}

TEST_F(GoreTest, HiddenSurfacesLoseTheirSplatsAndPools) {
  CGore::addSplat(CVector(0, 0, 0), CVector(0, 1, 0), 3, 0);
  CGore::addBloodPool(CVector(4, 1, 0), 1);
  fxSetGroundHidden(true);
  CGore::removeHiddenSplats();
  // A removed splat keeps its record with colour 0, so the count does not drop and the next splat
  // makes it 2.
  EXPECT_EQ(CGore::splat(0)->colour, 0u);
  EXPECT_FALSE(CGore::findPoolAt(CVector(4, 0, 0), nullptr));
  // The cleared record keeps no other splat away.
  fxSetGroundHidden(false);
  CGore::addSplat(CVector(0, 0, 0), CVector(0, 1, 0), 3, 0);
  EXPECT_EQ(CGore::splatCount(), 2);
}

TEST_F(GoreTest, NothingIsDrawnWithTheBloodSettingOff) {
  CGore::allocBuffers();
  gGame.bloodFlag = 0;
  const CVector down(0, -5, 0);
  CGore::spawnBloodParticle(CVector(0, 2, 0), &down, 1);
  CGore::spawnBloodMist(CVector(0, 2, 0), 1);
  CGore::addBloodPool(CVector(3, 1, 0), 1);
  // The counter is a running total, so only its change over the loop means anything.
  const int calls = CMini3D::statDrawCalls;
  for (int i = 0; i < 30; i++) {
    CGore::update();
    CGore::render();
    SGoreRenderStats stats;
    CGore::drawSplats(&stats);
    EXPECT_EQ(stats.triangles, 0);
  }
  EXPECT_EQ(CMini3D::statDrawCalls, calls);
  EXPECT_EQ(CGore::splatCount(), 1);  // still simulated
  CGore::freeBuffers();
}

// Black stands for kinds 3 and 0 alike, so kind 3 does not survive the round trip and comes back
// as 0. Kind 1 has a second colour under vextonFlag, and the reverse lookup knows that colour only
// while the flag is set.
TEST_F(GoreTest, BloodColours) {
  struct {
    int kind;
    int vexton;
    uint32_t colour;
    int back;
  } cases[] = {{1, 0, 0xFF460505u, 1}, {1, 1, 0xFF3C2809u, 1}, {2, 0, 0xFF145005u, 2},
               {4, 0, 0xFF040506u, 4},  {3, 0, 0xFF000000u, 0}, {0, 0, 0xFF000000u, 0}};
  for (const auto& c : cases) {
    gGame.vextonFlag = c.vexton;
    EXPECT_EQ(CGore::getBloodColour(c.kind), c.colour) << c.kind;
    EXPECT_EQ(CGore::bloodKindFromColour(c.colour), c.back) << c.kind;
  }
  gGame.vextonFlag = 0;
  EXPECT_EQ(CGore::bloodKindFromColour(0xFF3C2809u), 0);
}

}  // namespace
