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

// Values a list may carry that a body not simulating its skeleton's root cannot follow step by
// step: the acceleration smoothing's response past twice a step's share, and damping or air drag
// past the whole velocity in a step. The character walks to and fro; the body stays finite and
// with it, at every frame rate.
TEST(SoftBodyStep, ExtremeValuesKeepABodyFollowingItsCharacterFinite) {
  struct SCase {
    const char* what;
    int response;
    float damping, airDrag, fps;
  } cases[] = {
      {"response 61 at 30 fps", 61, 0.98f, 0.01f, 30}, {"response 121 at 60 fps", 121, 0.98f, 0.01f, 60},
      {"response 200 at 8 fps", 200, 0.98f, 0.01f, 8}, {"damping 400", 0, 400, 0.01f, 30},
      {"damping 1000 at 8 fps", 0, 1000, 0.01f, 8},    {"air drag 1000", 0, 0.98f, 1000, 30},
      {"air drag 400 at 60 fps", 0, 0.98f, 400, 60},   {"damping and air drag -50", 0, -50, -50, 30},
  };
  testutil::SkeletalFolder folder;
  folder.writeHero();
  CDeformableModelInstance hero;
  hero.setModelName("hero");
  hero.preCache();
  for (const SCase& c : cases) {
    // The hero's body without its pelvis: the skeleton's root follows the animation.
    tools::SSoftBodyValuesList values = tools::heroSoftBodyValues(0.3f);
    values.entries.erase(values.entries.begin());
    values.accelerationResponse = c.response;
    for (tools::SSoftBodyEntry& e : values.entries) {
      e.damping = c.damping;
      e.airDrag = c.airDrag;
      e.accelerationFollow = 1;  // the body leans into the character's changes of speed
    }
    ASSERT_TRUE(tools::writeFile(folder.dir / "models/hero.sbs", tools::softBodySetText({{"hurt.sbv", "hurt"}})));
    ASSERT_TRUE(tools::writeFile(folder.dir / "models/hurt.sbv", tools::softBodyValuesText(values)));
    resetSoftBsimValuesCache();
    SSoftBsimValuesList* list = getSoftBsimValuesList("hero.sbs", "hurt");
    ASSERT_NE(list, nullptr);
    CSoftBSimList soft;
    soft.bindToModel(&hero, list, gSoftBsimBendLimits, nullptr, nullptr, 0);
    ASSERT_LT(soft.rootBone, 0) << c.what;
    const float dt = 1 / c.fps;
    float worst = 0;
    bool finite = true;
    for (float t = 0; t < 5 && finite; t += dt) {
      // Away from the origin, to and fro along x by 4 units, 1.5 times a second.
      CVector position(500 + 4 * std::sin(t * 9.42f), 20, -300);
      CVector shift;
      soft.step(&shift, dt, &hero, &position, nullptr, 0);
      for (int i = 0; i < soft.bodyCount; i++)
        for (const SSoftBsimPoint* p : {&soft.bodies[i].tip, &soft.bodies[i].base}) {
          finite = finite && std::isfinite(p->position.x) && std::isfinite(p->position.y) &&
                   std::isfinite(p->position.z) && std::isfinite(p->velocity.length());
          worst = std::fmax(worst, p->position.length());
        }
    }
    EXPECT_TRUE(finite) << c.what;
    // The points stay about the body's own size (the standing hero is some 6 high) from it.
    EXPECT_LT(worst, 12) << c.what;
  }
  resetSoftBsimValuesCache();
}

}  // namespace
