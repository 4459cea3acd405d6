// Rails: generated spirals, centring, old blocks' interaction type, the point count held to the
// array, and the queries.
#include <gtest/gtest.h>

#include <cmath>

#include "actorfixture.h"
#include "collisionfixture.h"
#include "core/actors/rail.h"

using namespace actortest;
using collide::expectVector;

namespace {

TEST(Rail, Spirals) {
  struct Case {
    float turnsAsked;
    int points;
    float turns;
  } cases[] = {{4.0f, 34, 4.0f}, {4.06f, 34, 4.0f}, {20, 96, 11.75f}, {0, 2, 0},
               // Counts no point count can hold are limited the same way.
               {1e10f, 96, 11.75f}, {-1e10f, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turnsAsked);
    CRail r;
    r.type = CRail::kSpiral;
    r.spiralUnitCount = c.turnsAsked;
    r.position = CVector(3, 0, 0);
    r.setupOrDie();
    EXPECT_EQ(r.pointCount, c.points);
    EXPECT_FLOAT_EQ(r.spiralUnitCount, c.turns);
    expectVector(r.position, 3, 0, 0);  // spirals are not centred
    // One eighth of a turn before the start, then round from angle 0.
    const float a = -2 * kPi / 8;
    expectVector(r.points[0].p, 5 * std::cos(a), -0.625f, 5 * std::sin(a));
    expectVector(r.points[1].p, 5, 0, 0);
    EXPECT_NEAR(r.points[c.points - 1].p.y, c.turns * 5, 1e-4f);
  }
  CRail clockwise;
  clockwise.type = CRail::kSpiral;
  clockwise.spiralClockwise = 1;
  clockwise.setupOrDie();
  EXPECT_NEAR(clockwise.points[3].p.z, -5, 1e-4f);
}

TEST(Rail, PolylinesAreCentredAndPadded) {
  CRail r;
  r.pointCount = 3;
  r.points[0].p = CVector(0, 0, 0);
  r.points[1].p = CVector(4, 2, 0);
  r.points[2].p = CVector(4, 2, 6);
  r.position = CVector(10, 0, 0);
  r.setupOrDie();
  expectVector(r.position, 12, 1, 3);
  expectVector(r.points[0].p, -2, -1, -3);
  expectVector(r.localBoxMax, 2, 1, 3);
  EXPECT_EQ(r.drawable, 1);
  EXPECT_EQ(r.dormant, 1);

  CRail single;
  single.pointCount = 1;
  single.points[0].p = CVector(7, 7, 7);
  single.setupOrDie();
  EXPECT_EQ(single.pointCount, 2);
  expectVector(single.points[0].p, 0, 0, 0);
  expectVector(single.position, 0, 0, 0);
  CRail spline;
  spline.type = CRail::kSpline;
  spline.pointCount = 3;
  spline.setupOrDie();
  EXPECT_EQ(spline.pointCount, 4);
}

std::string railBlock(const char* points, int count, const char* tail) {
  return std::string("{ CRail \"rail\"\n\t0,0,0,0    // location\n\t0,0,0    // orient\n\t1    // enabled\n") +
         "\t\"\"    // group\n\t0    // selfIlluminated\n\t0    // attachCount\n\t0    // type\n\t" +
         std::to_string(count) + "    // pointCount\n" + points + "\t0.5    // friction\n" +
         "\t5    // spiralRadius\n\t5    // spiralUnitHeight\n\t4    // spiralUnitCount\n"
         "\t0    // spiralClockwise\n\t0    // splineTension\n" + tail + "} CRail \"rail\"\n";
}

TEST(Rail, OldBlocksDeriveTheInteraction) {
  struct Case {
    const char* points;
    int count, interact;
  } cases[] = {
      {"\t1,0,1\n\t1,8,1\n", 2, 2},           // vertical pair
      {"\t0,3,0\n\t5,3,0\n", 2, 1},           // level pair
      {"\t0,0,0\n\t1,1,0\n", 2, 0},           // steep but not vertical
      {"\t0,0,0\n\t0,0,0\n", 2, 1},           // no length: a zero direction counts as level
      {"\t0,0,0\n\t0,5,0\n\t0,9,0\n", 3, 0},  // more than two points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    CRail r;
    gRailType.loadVersionValue = 4;
    loadBlock(&r, railBlock(c.points, c.count, "\t0    // renderMe\n"));
    gRailType.loadVersionValue = kRailLatestVersion;
    EXPECT_EQ(r.interactType, c.interact);
    EXPECT_EQ(saveBlock(&r), railBlock(c.points, c.count,
                                       (std::string("\t0    // renderMe\n\t") + std::to_string(c.interact) +
                                        "    // interactType\n").c_str()));
  }
  // A count beyond the array is held to it; the points past it are read and dropped, so the rest
  // of the block still reads.
  std::string many;
  for (int i = 0; i < 200; i++) many += "\t" + std::to_string(i) + ",0,0\n";
  CRail r;
  loadBlock(&r, railBlock(many.c_str(), 200, "\t1    // renderMe\n\t\"steel.tif\"    // renderTexture\n"
                                              "\t1    // interactType\n"));
  EXPECT_EQ(r.pointCount, 96);
  EXPECT_EQ(r.points[95].p.x, 95.0f);
  EXPECT_STREQ(r.material.base.name, "steel.tif");
  EXPECT_EQ(r.interactType, 1);
}

TEST(Rail, Queries) {
  CRail r;
  r.pointCount = 3;
  r.points[0].p = CVector(0, 0, 0);
  r.points[1].p = CVector(10, 0, 0);
  r.points[2].p = CVector(10, 0, 10);
  r.setupOrDie();  // centred: the points now run from (-5, 0, -5)
  CVector dir;
  expectVector(r.polylinePoint(0.5f, &dir), 0, 0, -5);
  expectVector(dir, 1, 0, 0);
  r.polylinePoint(1, &dir);
  expectVector(dir, std::sqrt(0.5f), 0, std::sqrt(0.5f));
  expectVector(r.polylinePoint(7), 5, 0, 5);
  CVector nearest;
  r.nearestPoint(CVector(9, 0, 2), &nearest, &dir);  // world: the rail moved by (5, 0, 5)
  expectVector(nearest, 10, 0, 2);
  expectVector(dir, 0, 0, 1);
  CRail flat;
  EXPECT_NEAR(flat.slopeAcceleration(CVector(1, 0, 0)), -0.5f * 32.152229f, 1e-4f);
  EXPECT_NEAR(flat.slopeAcceleration(CVector(0, 1, 0)), 32.152229f, 1e-4f);
  EXPECT_FALSE(flat.hitTest(nullptr));
}

}  // namespace
