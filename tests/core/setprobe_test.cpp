// The set's collision entry points: the ground probe and the water height.
#include <gtest/gtest.h>

#include "core/physics/collisioninfo.h"
#include "core/world/orvexset.h"
#include "core/world/wateractor.h"
#include "scenefixture.h"

namespace {

TEST(GroundProbe, SegmentAndSquareFindTheFloor) {
  const float h = 3.5f;
  setfix::loadSet(setfix::floorSet(h, 7));
  struct SCase {
    const char* what;
    CVector at;
    float halfSize;
  } cases[] = {
      {"segment, 1 above", {1, h + 1, 2}, 0},
      {"segment, 1.5 inside the floor", {1, h - 1.5f, 2}, 0},
      {"square, 1 above", {1, h + 1, 2}, 0.75f},
  };
  for (const SCase& c : cases) {
    CCollisionInfo q;
    q.queryClass = 5;
    float y = gOrvexSet.findGroundHeight(c.at, c.halfSize, &q);
    EXPECT_NEAR(y, h, 1e-3f) << c.what;
    EXPECT_EQ(q.groundType, 7) << c.what;
    EXPECT_EQ(q.queryClass, c.halfSize > 0 ? 8 : 5) << c.what;
  }
  // Nothing below: 98 under the position, no query needed.
  EXPECT_FLOAT_EQ(gOrvexSet.findGroundHeight(CVector(1, h - 3, 2), 0, nullptr), h - 101);
}

TEST(GroundProbe, GroundTypeZeroReportsTheDefault) {
  setfix::loadSet(setfix::floorSet(0, 0));
  CCollisionInfo q;
  gOrvexSet.findGroundHeight(CVector(0, 1, 0), 0, &q);
  EXPECT_EQ(q.groundType, 2);
  // The caller's hit fraction applies: a second probe with the same query finds nothing nearer.
  EXPECT_FLOAT_EQ(gOrvexSet.findGroundHeight(CVector(0, 1, 0), 0, &q), 3 - 100);
  gOrvexSet.defaultGroundType = 9;
  CCollisionInfo fresh;
  gOrvexSet.findGroundHeight(CVector(0, 1, 0), 0.5f, &fresh);
  EXPECT_EQ(fresh.groundType, 9);
  gOrvexSet.defaultGroundType = 2;
}

// A probe that finds nothing leaves the hit fields as the walk left them: no ground type, segment
// or square alike.
TEST(GroundProbe, AMissNamesNoGround) {
  setfix::loadSet(setfix::floorSet(0, 0));
  for (float halfSize : {0.0f, 0.5f}) {
    CCollisionInfo q;
    EXPECT_FLOAT_EQ(gOrvexSet.findGroundHeight(CVector(0, -3, 0), halfSize, &q), -101) << halfSize;
    EXPECT_EQ(q.groundType, 0) << halfSize;
    EXPECT_EQ(q.hitFraction, CCollisionInfo::kNoHit) << halfSize;
  }
}

class CTestWater : public CWaterActor {};

TEST(WaterHeight, ActorBoxesAnswerTheirTop) {
  setfix::loadSet(setfix::floorSet(0));
  CTestWater pool, other;
  pool.position = CVector(10, 0, 0);
  other.position = CVector(10, 3, 0);
  CBoundingBox3D box = {{-5, -2, -5}, {5, 1, 5}};
  pool.setBounds(&box);
  other.setBounds(&box);
  gOrvexSet.waterActorCount = 2;
  gOrvexSet.waterActors[0] = &pool;
  gOrvexSet.waterActors[1] = &other;
  struct SCase {
    CVector at;
    float height;
  } cases[] = {
      {{10, -102, 0}, 1},        // 100 below the bottom still counts
      {{10, 6, 0}, 1},           // 5 above the top too: the first actor wins
      {{10, -102.5f, 0}, -999.9f},
      {{15, 0, 5}, 1},           // the corner, inclusive
      {{15.1f, 0, 0}, -999.9f},
      {{10, 7, 0}, 4},           // above the first, inside the second's reach
  };
  for (const SCase& c : cases) EXPECT_FLOAT_EQ(gOrvexSet.getWaterHeight(c.at), c.height) << c.at.x << "," << c.at.y;
  EXPECT_TRUE(gOrvexSet.isUnderWater(CVector(10, 0.5f, 0)));
  EXPECT_FALSE(gOrvexSet.isUnderWater(CVector(10, 1, 0)));
  // A turned actor: its frame, not the world's axes, bounds the water.
  pool.orientation.heading = kPi / 2;
  pool.updateMatrix();
  box = {{-1, -2, -5}, {1, 1, 5}};
  pool.setBounds(&box);
  EXPECT_FLOAT_EQ(gOrvexSet.getWaterHeight(CVector(14, 0, 0)), 1);
  EXPECT_FLOAT_EQ(gOrvexSet.getWaterHeight(CVector(10, 0, 4)), 1 + 3);
  gOrvexSet.waterActorCount = 0;
  EXPECT_FLOAT_EQ(gOrvexSet.getWaterHeight(CVector(10, 0, 0)), -999.9f);
}

}  // namespace
