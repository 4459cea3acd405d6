// Driving a soft body from its character: following it (and its jumps), grips and their release,
// animated targets, and the bones written back from the simulated points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/quaternion.h"
#include "engine/model/dfminstance.h"
#include "engine/softbody/softbsim.h"
#include "skeletalfixture.h"
#include "tools/lib/files.h"
#include "tools/lib/softbodywriter.h"

namespace {

class SoftBodyControl : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.writeHero();
    ASSERT_TRUE(tools::writeFile(folder.dir / "models/hero.sbs", tools::softBodySetText({{"hero.sbv", "hurt"}})));
    ASSERT_TRUE(
        tools::writeFile(folder.dir / "models/hero.sbv", tools::softBodyValuesText(tools::heroSoftBodyValues(0.3f))));
    resetSoftBsimValuesCache();
    hero.setModelName("hero");
    hero.preCache();
    identity.identity();
    list = getSoftBsimValuesList("hero.sbs", "hurt");
    ASSERT_NE(list, nullptr);
    soft.bindToModel(&hero, list, gSoftBsimBendLimits, nullptr, nullptr, 0);
  }
  void TearDown() override { resetSoftBsimValuesCache(); }

  testutil::SkeletalFolder folder;
  CDeformableModelInstance hero;
  CSoftBSimList soft;
  CMatrix identity;
  SSoftBsimValuesList* list = nullptr;
};

TEST_F(SoftBodyControl, FollowingMeasuresTheCharactersStepAndJumpsOverLongOnes) {
  CVector taken;
  soft.startFromPose(&taken, &hero, identity, CVector(0, 0, 0));
  soft.setPosition(&hero, &identity, CVector(0, 0, 0));
  soft.followCharacter(&hero, identity, CVector(0.3f, 0, 0), 0.1f);  // runs as 0.04
  EXPECT_FLOAT_EQ(soft.stepState[2], 0.04f);
  EXPECT_FLOAT_EQ(soft.followVelocity.x, 3.0f);  // the step over the frame's own time
  EXPECT_EQ(soft.restartMode, 2);
  // 20 away: a jump, not a step.
  soft.setPosition(&hero, &identity, CVector(0, 0, 0));
  soft.followCharacter(&hero, identity, CVector(20, 0, 0), 0.001f);  // runs as 0.01
  EXPECT_FLOAT_EQ(soft.stepState[5], 0.01f);
  EXPECT_FLOAT_EQ(soft.followPosition.x, 20);
  EXPECT_FLOAT_EQ(soft.followVelocity.length(), 0);
  // A position that is not a number is ignored.
  soft.followCharacter(&hero, identity, CVector(std::numeric_limits<float>::quiet_NaN(), 0, 0), 0.03f);
  EXPECT_FLOAT_EQ(soft.followPosition.x, 20);
  EXPECT_FLOAT_EQ(soft.stepState[2], 0.01f);
}

// A character knocked limp hands its body the knock's speed at any frame rate: the character
// follows with its position plus the knock over the frame, as a hit's first frame does.
TEST_F(SoftBodyControl, AKnockSetsTheBodyOffAtItsOwnSpeedAtEveryFrameRate) {
  const CVector at(4, 0, -2);
  for (float dt : {0.25f, 0.2f, 0.125f, 1.0f / 30, 1.0f / 60}) {
    for (float speed : {20.0f, 100.0f}) {
      const CVector knock(speed, 0, 0);
      soft.bindToModel(&hero, list, gSoftBsimBendLimits, nullptr, nullptr, 0);
      soft.setPosition(&hero, &identity, at);
      soft.followCharacter(&hero, identity, at.add(knock.scaled(dt)), dt);
      SCOPED_TRACE(testing::Message() << "frame " << dt << " knock " << speed);
      EXPECT_NEAR(soft.followVelocity.x, speed, 1e-2);
      EXPECT_FLOAT_EQ(soft.followPosition.x, at.x);  // a knock, not a jump
      for (int i = 0; i < soft.bodyCount; i++) {
        EXPECT_NEAR(soft.bodies[i].tip.velocity.x, speed, 1e-2) << i;
        if (soft.bodies[i].mode == 1) {
          EXPECT_NEAR(soft.bodies[i].base.velocity.x, speed, 1e-2) << i;
        }
      }
      EXPECT_LE(soft.stepState[2], 0.04f);
      EXPECT_GE(soft.stepState[2], 0.01f);
    }
  }
}

TEST_F(SoftBodyControl, AGripAndItsReleaseRestoreTheTuningExactly) {
  SSoftBsim& hand = *soft.gripBody[1];
  ASSERT_STREQ(hand.values->name, "Bip01 R Hand");
  const float mass = hand.tip.mass, gravity = hand.gravity, strength = hand.targetStrength, drag = hand.drag;
  const int spheres = soft.sphereCount + soft.sphereExtraCount;
  SSoftBsimGripSource source{CVector(1, 2, 3), 1};
  ASSERT_EQ(soft.addConstraint(1, &source), 1);
  EXPECT_EQ(soft.addConstraint(1, &source), 0);  // held already
  EXPECT_EQ(hand.tip.mass, mass * 65536);
  EXPECT_EQ(hand.gravity, 0);
  EXPECT_EQ(hand.targetStrength, 0);
  EXPECT_EQ(soft.sphereCount + soft.sphereExtraCount, spheres - 2);  // hand and forearm tips
  EXPECT_EQ(soft.reachCount, 2);                                     // to the upper spine and the pelvis
  EXPECT_FLOAT_EQ(soft.clavicleHold, -200);
  EXPECT_EQ(soft.bothHandsGripped, 0);
  // The step holds the hand at the grip.
  CVector position(0, 0, 0), shift;
  soft.floorMode = 1;
  soft.floorHeight = 0;
  soft.step(&shift, 1.0f / 30, &hero, &position, nullptr, 0);
  EXPECT_FLOAT_EQ(soft.grips[0].gripPosition.x, 1 - position.x);
  SSoftBsimGripSource other{CVector(-1, 2, 3), 0};
  ASSERT_EQ(soft.addConstraint(0, &other), 1);
  EXPECT_EQ(soft.bothHandsGripped, 1);
  EXPECT_FLOAT_EQ(soft.clavicleHold, 0);
  soft.removeConstraint(1);
  EXPECT_EQ(hand.tip.mass, mass);
  EXPECT_EQ(hand.gravity, gravity);
  EXPECT_EQ(hand.targetStrength, strength);
  EXPECT_EQ(hand.drag, drag);
  EXPECT_EQ(soft.gripCount, 1);
  EXPECT_EQ(soft.gripOfSlot[0], &soft.grips[0]);
  EXPECT_EQ(soft.gripOfSlot[1], nullptr);
  EXPECT_EQ(soft.grips[0].firstReach, 0);  // the left hand's limits moved down
  EXPECT_EQ(soft.reachCount, 2);
  EXPECT_EQ(soft.bothHandsGripped, 0);
  soft.removeConstraint(1);  // not held: nothing
  soft.removeConstraint(0);
  EXPECT_EQ(soft.reachCount, 0);
  EXPECT_EQ(soft.sphereCount + soft.sphereExtraCount, spheres);
  // Released with no room left for its spheres: they are left out.
  ASSERT_EQ(soft.addConstraint(1, &source), 1);
  while (soft.sphereCount + soft.sphereExtraCount < soft.sphereCapacity)
    soft.addSphere(&soft.bodies[0].tip, &soft.bodies[0]);
  soft.removeConstraint(1);
  EXPECT_EQ(soft.sphereCount + soft.sphereExtraCount, soft.sphereCapacity);
  EXPECT_EQ(hand.tip.mass, mass);
  soft.reset();
  soft.bindToModel(&hero, list, gSoftBsimBendLimits, nullptr, nullptr, 0);
  // The head with a pelvis body takes two limits.
  EXPECT_EQ(soft.addConstraint(2, &source), 1);
  EXPECT_EQ(soft.reachCount, 2);
  EXPECT_FLOAT_EQ(soft.reaches[1].maxDistance, soft.reaches[1].maxDistance2);
}

TEST_F(SoftBodyControl, TheTorsoTwistTurnsShouldersBackSquareToTheHips) {
  SSoftBsim& left = *soft.roles[kRoleLeftClavicle];
  SSoftBsim& right = *soft.roles[kRoleRightClavicle];
  SSoftBsim& rightThigh = *soft.roles[kRoleRightThigh];
  // Standing, shoulders and hips square: no twist.
  soft.applyTwists(nullptr, 1.0f / 30);
  EXPECT_FLOAT_EQ(right.base.force.length(), 0);
  EXPECT_FLOAT_EQ(rightThigh.base.force.length(), 0);
  // The shoulder line turned a quarter against the hips: the spring of an angle of pi/2.
  const float y = right.base.position.y;
  right.base.position = CVector(0, y, -0.2f);
  left.base.position = CVector(0, y, 0.2f);
  soft.applyTwists(nullptr, 1.0f / 30);
  const float t = -700 * kPi / 2;
  EXPECT_NEAR(right.base.force.x, t * 0.4f, 1e-2);
  EXPECT_NEAR(left.base.force.x, -t * 0.4f, 1e-2);
  EXPECT_NEAR(rightThigh.base.force.z, t, 1e-2);  // the hips turn the other way
  EXPECT_NEAR(soft.roles[kRoleLeftThigh]->base.force.z, -t, 1e-2);
}

TEST_F(SoftBodyControl, BonesFollowTheSimulatedTips) {
  CVector taken;
  soft.startFromPose(&taken, &hero, identity, CVector(0, 0, 0));
  // A tip on its rest direction writes the identity rotation.
  SSoftBsim& calf = soft.bodies[14];
  soft.writeBoneBack(calf, &hero, nullptr);
  CQuaternion q = hero.getBoneRotation(calf.bone);
  EXPECT_NEAR(std::fabs(q.w), 1, 1e-5);
  // Swung forward a quarter turn about the knee, the bone follows.
  CVector knee = calf.joint->position;
  calf.tip.position = knee.add(CVector(0, 0, calf.length));
  soft.writeBoneBack(calf, &hero, nullptr);
  CVector tip;
  CXform::transformPoint(tip, calf.boneVector, *hero.getBoneMatrix(calf.bone));
  EXPECT_LT(tip.subtract(calf.tip.position).length(), 1e-3);
  // Animated targets: a bone turned in the pose turns its target.
  CQuaternion turn = CQuaternion::fromRotationX(kPi / 2);
  hero.setBoneRotation(calf.bone, turn);
  soft.setAnimatedTargets(&hero);
  CXform m = CQuaternion::toXform(turn);
  CVector expected;
  CXform::transformVector(m, expected, calf.boneVector);
  EXPECT_LT(calf.targetVector.subtract(expected).length(), 1e-5);
}

}  // namespace
