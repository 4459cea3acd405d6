// The soft body against the set: the demo biped falls limp onto the hall's floor, is blown
// against a wall, and a forearm pushed through a thin shelf is swept back out of it.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "core/world/softbsimset.h"
#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "engine/model/dfminstance.h"
#include "engine/softbody/softbsim.h"
#include "engine/softbody/softbsimset.h"
#include "setfixture.h"
#include "skeletalfixture.h"
#include "tools/lib/demoset.h"
#include "tools/lib/files.h"
#include "tools/lib/softbodywriter.h"

namespace {

constexpr float kWallX = 11.2f;
// The shelf: a two-sided plate at y 3.2 left of the standing biped's right forearm (x 9.45).
constexpr float kShelfY = 3.2f, kShelfX0 = 6.45f, kShelfX1 = 9.15f;

using setfixture::loadSet;

class SoftBodySet : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.writeHero();
    ASSERT_TRUE(tools::writeFile(folder.dir / "models/hero.sbs", tools::softBodySetText({{"herodead.sbv", "dead"}})));
    ASSERT_TRUE(
        tools::writeFile(folder.dir / "models/herodead.sbv", tools::softBodyValuesText(tools::heroSoftBodyValues(0))));
    resetSoftBsimValuesCache();
    hero.setModelName("hero");
    hero.preCache();
    linkSoftBodySet();
  }
  void TearDown() override {
    gPortalSet.freeMemory();
    resetSoftBsimValuesCache();
  }
  // Bound to the "dead" list and started from the standing pose at the position.
  void bindAt(const CVector& at) {
    SSoftBsimValuesList* dead = getSoftBsimValuesList("hero.sbs", "dead");
    ASSERT_NE(dead, nullptr);
    soft.bindToModel(&hero, dead, gSoftBsimBendLimits, nullptr, nullptr, 0);
    CMatrix identity;
    identity.identity();
    CVector taken;
    soft.startFromPose(&taken, &hero, identity, CVector(0, 0, 0));
    position = at;
  }
  // One frame; every point must stay finite.
  void stepOnce() {
    CVector shift;
    soft.step(&shift, 1.0f / 30, &hero, &position, nullptr, 0, nullptr);
    position.addInPlace(shift);
    for (int i = 0; i < soft.bodyCount; i++)
      for (const SSoftBsimPoint* p : {&soft.bodies[i].tip, &soft.bodies[i].base})
        ASSERT_TRUE(std::isfinite(p->position.x) && std::isfinite(p->position.y) && std::isfinite(p->position.z));
  }
  // The demo set with a thin shelf (both faces) beside the body, bound standing at (10, 0.2, 10).
  void standBesideTheShelf() {
    tools::SBstSet set = tools::makeDemoSet();
    set.rooms[0].collisionParts.push_back(tools::makeQuadPart("shelf", {kShelfX0, kShelfY, 9}, {kShelfX0, kShelfY, 11},
                                                              {kShelfX1, kShelfY, 11}, {kShelfX1, kShelfY, 9}, 1));
    set.rooms[0].collisionParts.push_back(tools::makeQuadPart("under", {kShelfX0, kShelfY, 9}, {kShelfX1, kShelfY, 9},
                                                              {kShelfX1, kShelfY, 11}, {kShelfX0, kShelfY, 11}, 1));
    loadSet(set);
    bindAt(CVector(10, 0.2f, 10));
  }
  int sphereOf(const SSoftBsimPoint* p) const {
    for (int i = 0; i < soft.sphereCount + soft.sphereExtraCount; i++)
      if (soft.spheres[i].point == p) return i;
    return -1;
  }

  testutil::SkeletalFolder folder;
  CDeformableModelInstance hero;
  CSoftBSimList soft;
  CVector position{0, 0, 0};
};

TEST_F(SoftBodySet, TheLimpBipedComesToRestOnTheFloor) {
  loadSet(tools::makeDemoSet());
  bindAt(CVector(10, 0.2f, 10));
  ASSERT_TRUE(soft.baseSpheres);
  EXPECT_EQ(soft.floorMode, 0);  // the set holds it, not the floor plane
  int settledAt = -1;
  for (int frame = 0; frame < 300; frame++) {
    ASSERT_NO_FATAL_FAILURE(stepOnce());
    EXPECT_NEAR(soft.bodies[0].base.position.y, soft.rootOffset.y, 1e-4) << frame;
    if (soft.settled && settledAt < 0) settledAt = frame;
  }
  EXPECT_GT(CSoftBSimList::faceCacheCount(), 0);
  EXPECT_TRUE(soft.settled);
  EXPECT_GT(settledAt, 0);
  // Every sphere lies on the floor, none below it: the shift brought the character down with it.
  for (int i = 0; i < soft.sphereCount + soft.sphereExtraCount; i++) {
    const SSoftBsimSphere& s = soft.spheres[i];
    EXPECT_GT(s.point->position.y + position.y, s.body->radius - 0.05f) << i;
    EXPECT_LT(s.point->position.y + position.y, 0.8f) << i << ": it lies flat";
  }
  EXPECT_LT(position.y + soft.rootOffset.y, 1.0f);
  EXPECT_GT(position.y + soft.rootOffset.y, 0.0f);
  // The written-back pose agrees with the simulated body: each bone's tip where its body's tip is.
  for (int i = 0; i < soft.bodyCount; i++) {
    CVector tip;
    CXform::transformPoint(tip, soft.bodies[i].boneVector, *hero.getBoneMatrix(soft.bodies[i].bone));
    EXPECT_LT(tip.subtract(soft.bodies[i].tip.position).length(), 0.15f) << i;
  }
}

// The game keeps a character on its plane: between steps its position, and the body carried with
// it, is moved back from wherever the last step's shift left it. Lying on the floor, that carry is
// no motion into the floor, and the body still comes to rest.
TEST_F(SoftBodySet, ABodyCarriedBackToItsPlaneBetweenStepsStillComesToRest) {
  loadSet(tools::makeDemoSet());
  bindAt(CVector(10, 0.2f, 10));
  soft.applyExplosion(CVector(0, 2, -3), 1.5f);  // falls away from the plane, toward +z
  int settledAt = -1;
  float driftPerStep = 0;
  for (int frame = 0; frame < 300; frame++) {
    ASSERT_NO_FATAL_FAILURE(stepOnce());
    if (frame >= 250) driftPerStep = std::fmax(driftPerStep, std::fabs(position.z - 10));
    position.z = 10;
    if (soft.settled && settledAt < 0) settledAt = frame;
  }
  EXPECT_TRUE(soft.settled);
  EXPECT_GT(settledAt, 0);
  EXPECT_LT(soft.activity, 0.4f);
  EXPECT_LT(driftPerStep, 0.01f);
  for (int i = 0; i < soft.sphereCount + soft.sphereExtraCount; i++) {
    const SSoftBsimSphere& s = soft.spheres[i];
    EXPECT_GT(s.point->position.y + position.y, s.body->radius - 0.05f) << i;
    EXPECT_LT(s.point->position.y + position.y, 0.8f) << i << ": it lies flat";
  }
}

TEST_F(SoftBodySet, ABipedBlownAgainstAWallStaysOnItsSide) {
  tools::SBstSet set = tools::makeDemoSet();
  // Facing -x, toward the biped.
  set.rooms[0].collisionParts.push_back(
      tools::makeQuadPart("wall", {kWallX, 0, 0}, {kWallX, 0, 20}, {kWallX, 10, 20}, {kWallX, 10, 0}, 1));
  loadSet(set);
  bindAt(CVector(10, 0.2f, 10));
  for (int frame = 0; frame < 150; frame++) {
    if (frame == 2) soft.applyExplosion(CVector(-3, 2.5f, 0), 2);
    ASSERT_NO_FATAL_FAILURE(stepOnce());
    for (int i = 0; i < soft.sphereCount + soft.sphereExtraCount; i++) {
      const SSoftBsimSphere& s = soft.spheres[i];
      ASSERT_LT(s.point->position.x + position.x, kWallX - s.body->radius + 0.05f) << "frame " << frame << " " << i;
    }
  }
  // It reached the wall.
  float right = -1e9f;
  for (int i = 0; i < soft.sphereCount + soft.sphereExtraCount; i++)
    right = std::fmax(right, soft.spheres[i].point->position.x + position.x + soft.spheres[i].body->radius);
  EXPECT_GT(right, kWallX - 0.1f);
}

TEST_F(SoftBodySet, AForearmThroughAThinShelfIsSweptBackFromItsLastCleanPlace) {
  standBesideTheShelf();
  SSoftBsim& forearm = soft.bodies[11];
  ASSERT_STREQ(forearm.values->name, "Bip01 R Forearm");
  const int sphere = sphereOf(&forearm.tip);
  ASSERT_GE(sphere, 0);
  ASSERT_TRUE(soft.spheres[sphere].isLimbTip);
  // Gather the faces; the forearm hangs clear beside the shelf.
  soft.growSphereBounds(true);
  soft.collideWithSet(0, position, nullptr);
  ASSERT_GE(CSoftBSimList::faceCacheCount(), 4);  // at least the shelf's two sides
  EXPECT_NEAR(forearm.tip.position.x + position.x, 9.45f, 1e-4);
  EXPECT_EQ(soft.spheres[sphere].stuckCount, 0);

  // Pushed half a unit in, wrist below the shelf, elbow above: swept back out past its edge.
  const CVector in(-0.5f, 0, 0);
  forearm.tip.position.addInPlace(in);
  forearm.joint->position.addInPlace(in);
  EXPECT_EQ(soft.collideLimbSegment(sphere, position), 0);
  EXPECT_EQ(soft.spheres[sphere].stuckCount, 0);
  // Where the forearm passes the shelf's height it is back beside it.
  const CVector& wrist = forearm.tip.position;
  const CVector& elbow = forearm.joint->position;
  float along = (kShelfY - position.y - wrist.y) / (elbow.y - wrist.y);
  EXPECT_GT(wrist.x + (elbow.x - wrist.x) * along + position.x, kShelfX1);
  EXPECT_NEAR(soft.spheres[sphere].segmentTip.x, forearm.tip.position.x + position.x, 1e-5);

  // Re-seated while through (a restart takes the place as it is), it has no clean place to come
  // back to: it stays, and every test counts it stuck until it is clear again.
  forearm.tip.position.addInPlace(in);
  forearm.joint->position.addInPlace(in);
  CVector through = forearm.tip.position;
  soft.spheres[sphere].segmentTip = forearm.tip.position.add(position);
  soft.spheres[sphere].segmentJoint = forearm.joint->position.add(position);
  for (int test = 1; test <= 3; test++) {
    EXPECT_EQ(soft.collideLimbSegment(sphere, position), 2) << test;  // both sides of the shelf
    EXPECT_EQ(soft.spheres[sphere].stuckCount, test);
    EXPECT_LT(forearm.tip.position.subtract(through).length(), 0.05f);
  }
  forearm.tip.position.y = forearm.joint->position.y - 0.1f;  // lifted above the shelf
  EXPECT_EQ(soft.collideLimbSegment(sphere, position), 0);
  EXPECT_EQ(soft.spheres[sphere].stuckCount, 0);
}

// A forearm found through the shelf more than 10 units from its last clean place (the body moved
// that far in one step) has no sweep to go back along: it is taken as clean where it is, not
// counted stuck.
TEST_F(SoftBodySet, AForearmThroughAShelfFarFromItsCleanPlaceIsReseatedThere) {
  standBesideTheShelf();
  SSoftBsim& forearm = soft.bodies[11];
  ASSERT_STREQ(forearm.values->name, "Bip01 R Forearm");
  const int sphere = sphereOf(&forearm.tip);
  ASSERT_GE(sphere, 0);
  soft.growSphereBounds(true);
  soft.collideWithSet(0, position, nullptr);
  ASSERT_GE(CSoftBSimList::faceCacheCount(), 4);

  // Last clean 12 units away along z, clear of everything there.
  const CVector away = position.add(CVector(0, 0, 12));
  EXPECT_EQ(soft.collideLimbSegment(sphere, away), 0);
  EXPECT_NEAR(soft.spheres[sphere].segmentTip.z, forearm.tip.position.z + away.z, 1e-5);

  // Now through the shelf here: wrist below it, elbow above.
  const CVector in(-1.0f, 0, 0);
  forearm.tip.position.addInPlace(in);
  forearm.joint->position.addInPlace(in);
  const CVector through = forearm.tip.position;
  EXPECT_EQ(soft.collideLimbSegment(sphere, position), 0);
  EXPECT_EQ(soft.spheres[sphere].stuckCount, 0);
  EXPECT_LT(forearm.tip.position.subtract(through).length(), 1e-6f);  // not pushed
  EXPECT_NEAR(soft.spheres[sphere].segmentTip.x, through.x + position.x, 1e-5);
  EXPECT_NEAR(soft.spheres[sphere].segmentTip.z, through.z + position.z, 1e-5);
}

}  // namespace
