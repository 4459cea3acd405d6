// The soft body's frame: the demo biped dropped over a floor comes to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/dfminstance.h"
#include "engine/softbody/softbsim.h"
#include "skeletalfixture.h"
#include "tools/lib/files.h"
#include "tools/lib/softbodywriter.h"

namespace {

TEST(SoftBodyStep, TheLimpBipedSettlesOnTheFloor) {
  testutil::SkeletalFolder folder;
  folder.writeHero();
  ASSERT_TRUE(tools::writeFile(folder.dir / "models/hero.sbs", tools::softBodySetText({{"herodead.sbv", "dead"}})));
  ASSERT_TRUE(
      tools::writeFile(folder.dir / "models/herodead.sbv", tools::softBodyValuesText(tools::heroSoftBodyValues(0))));
  resetSoftBsimValuesCache();
  CDeformableModelInstance hero;
  hero.setModelName("hero");
  hero.preCache();
  SSoftBsimValuesList* dead = getSoftBsimValuesList("hero.sbs", "dead");
  ASSERT_NE(dead, nullptr);
  CSoftBSimList soft;
  soft.bindToModel(&hero, dead, gSoftBsimBendLimits, nullptr, nullptr, 0);
  CVector position(10, 0, 5);
  float floorY = 0;
  int settledAt = -1;
  for (int frame = 0; frame < 300; frame++) {
    soft.floorMode = 1;
    soft.floorHeight = floorY;
    CVector shift;
    soft.step(&shift, 1.0f / 30, &hero, &position, nullptr, 0);
    position.addInPlace(shift);
    for (int i = 0; i < soft.bodyCount; i++)
      for (const SSoftBsimPoint* p : {&soft.bodies[i].tip, &soft.bodies[i].base}) {
        ASSERT_TRUE(std::isfinite(p->position.x) && std::isfinite(p->position.y) && std::isfinite(p->position.z))
            << frame;
      }
    // The root base stays where the character is: the shift carries the character along.
    EXPECT_NEAR(soft.bodies[0].base.position.y, soft.rootOffset.y, 1e-4) << frame;
    if (soft.settled && settledAt < 0) settledAt = frame;
  }
  EXPECT_TRUE(soft.settled);
  EXPECT_GT(settledAt, 0);
  // Every point above the floor (within the tolerance of the last pass's corrections).
  for (int i = 0; i < soft.bodyCount; i++) EXPECT_GT(soft.bodies[i].tip.position.y + position.y, floorY - 0.05f) << i;
  // The body fell: the pelvis, 3.1 up when standing, lies low and the character came down with it.
  EXPECT_LT(position.y + soft.rootOffset.y, 1.0f);
  EXPECT_GT(position.y + soft.rootOffset.y, 0.0f);
  // Bound again (another state), it stays where it lies instead of standing up in the rest pose.
  CVector head = soft.bodies[4].tip.position, velocity = soft.bodies[4].tip.velocity;
  CVector followed = soft.followPosition;
  soft.bindToModel(&hero, dead, gSoftBsimBendLimits, nullptr, nullptr, 0);
  EXPECT_LT(soft.bodies[4].tip.position.subtract(head).length(), 0.15f);
  EXPECT_LT(soft.bodies[4].tip.velocity.subtract(velocity).length(), 1e-5f);
  EXPECT_FLOAT_EQ(soft.followPosition.x, followed.x);
  resetSoftBsimValuesCache();
}

TEST(SoftBodyStep, AnEmptyListIsNotStepped) {
  testutil::SkeletalFolder folder;
  folder.writeHero();
  CDeformableModelInstance hero;
  hero.setModelName("hero");
  hero.preCache();
  CSoftBSimList soft;
  CVector shift(1, 1, 1), position(0, 0, 0);
  soft.step(&shift, 0.03f, &hero, &position, nullptr, 0);
  EXPECT_FLOAT_EQ(shift.length(), 0);
  EXPECT_EQ(soft.activity, 10);
}

}  // namespace
