// Soft-body relaxation: one pass of each kind of limit on hand-made records.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/softbody/softbsim.h"

namespace {

float angleBetween(const CVector& a, const CVector& b) {
  float c = (a.x * b.x + a.y * b.y + a.z * b.z) / (a.length() * b.length());
  return std::acos(std::fmax(-1.f, std::fmin(1.f, c)));
}

TEST(SoftBodyRelax, OnePassOfEachLimit) {
  // A link of length 1 with its ends 2 apart ends the first pass (k 0.8) 1.2 apart; its error
  // is too large for the next pass to over-relax.
  {
    CSoftBSimList soft;
    SSoftBsim a, b;
    a.tip.position = CVector(0, 0, 0);
    b.tip.position = CVector(2, 0, 0);
    soft.links[0] = CCon{&a.tip, &b.tip, 0.5f, 0.5f, 1, 1, 1, &a, &b, 1};
    soft.linkCount = 1;
    float k = 0.8f;
    soft.relaxPass(0, &k);
    EXPECT_NEAR(b.tip.position.x - a.tip.position.x, 1.2f, 1e-6);
    EXPECT_FLOAT_EQ(k, 1);
  }
  // A bend limit 0.5 apart with a minimum of 1 pushes 10 per cent beyond contact: 1.05.
  {
    CSoftBSimList soft;
    SSoftBsim body;
    SSoftBsimPoint anchor;
    body.tip.position = CVector(0, 0.5f, 0);
    anchor.position = CVector(0, 0, 0);
    CRotCon& r = soft.rotCons->records[0];
    r.body = r.tipBody = &body;
    r.anchor = r.anchorPoint = &anchor;
    r.weightBody = r.weightAnchor = 0.5f;
    r.minDistance = 1;
    soft.rotCons->count = 1;
    float k = 0.8f;
    soft.relaxPass(0, &k);
    EXPECT_NEAR(body.tip.position.y - anchor.position.y, 1.05f, 1e-6);
  }
}

TEST(SoftBodyRelax, AConeTurnsABoneAtMostOneRadianAPass) {
  // The frame: e1 along x, the parent hanging down y, so the axis (0, 1, 0) is world up.
  for (float jointMass : {0.f, 1.f, 3.f}) {
    CSoftBSimList soft;
    SSoftBsim body, parent;
    SSoftBsimPoint frameA, frameB;
    frameA.position = CVector(0, 0, 0);
    frameB.position = CVector(1, 0, 0);
    parent.base.position = CVector(0, 1, 0);
    parent.joint = &parent.base;
    parent.tip.position = CVector(0, 0, 0);
    body.base.position = CVector(0, 0, 0);
    float out = 3.1f;  // 3 radians beyond the half angle of 0.1
    body.tip.position = CVector(std::sin(out), std::cos(out), 0);
    CConeCon& c = soft.cones[0];
    c.body = &body;
    c.jointPoint = &body.base;
    c.parentJoint = &parent.base;
    c.parentBody = &parent;
    c.frameJointA = &frameA;
    c.frameJointB = &frameB;
    c.axis = CVector(0, 1, 0);
    c.halfAngle = 0.1f;
    c.cosHalfAngle = std::cos(0.1f);
    c.bodyMass = 1;
    c.jointMass = jointMass;
    c.parentJointMass = 0;
    c.inverseJointMass = 1 / (1 + jointMass);
    soft.coneCount = 1;
    float k = 0.8f;
    soft.relaxPass(0, &k);
    CVector bone = body.tip.position.subtract(body.base.position);
    EXPECT_NEAR(angleBetween(bone, CVector(0, 1, 0)), 2.1f, 1e-4) << jointMass;
    if (jointMass == 0) {
      EXPECT_FLOAT_EQ(body.base.position.length(), 0) << "only the tip moves";
    }
  }
}

TEST(SoftBodyRelax, AMasslessPelvisEndsBetweenItsThighs) {
  CSoftBSimList soft;
  SSoftBsim pelvis, left, right;
  pelvis.base.mass = 0;
  pelvis.base.position = CVector(0, 2, 1);
  left.base.position = CVector(1, 0, 0);
  right.base.position = CVector(-1, 0.5f, 0);
  soft.roles[kRolePelvis] = &pelvis;
  soft.roles[kRoleLeftThigh] = &left;
  soft.roles[kRoleRightThigh] = &right;
  soft.thighConfig = 2;
  soft.solveTetras();
  EXPECT_FLOAT_EQ(pelvis.base.position.x, 0);
  EXPECT_FLOAT_EQ(pelvis.base.position.y, 0.25f);
  EXPECT_FLOAT_EQ(pelvis.base.position.z, 0);
  EXPECT_FLOAT_EQ(left.base.position.x, 1);
}

}  // namespace

namespace {

TEST(SoftBodyPush, ExplosionsAndHits) {
  CSoftBSimList soft;
  soft.bodyCount = 2;
  soft.bodies[0].mode = 1;
  soft.bodies[0].tip.position = CVector(0, 0, 0);
  soft.bodies[0].base.position = CVector(0.5f, 0, 0);
  soft.bodies[1].tip.position = CVector(10, 0, 0);
  // At a point's own position nothing moves it; at 0.5 the push uses q 1; far points are capped.
  soft.applyExplosion(CVector(0, 0, 0), 10);
  EXPECT_FLOAT_EQ(soft.bodies[0].tip.velocity.length(), 0);
  EXPECT_FLOAT_EQ(soft.bodies[0].base.velocity.x, 0.5f * 200);
  EXPECT_FLOAT_EQ(soft.bodies[1].tip.velocity.x, 10.0f / 100 * 200 / 10 * 10);
  soft.applyExplosion(CVector(0, 0, 0), NAN);
  EXPECT_FLOAT_EQ(soft.bodies[1].tip.velocity.x, 20);
  soft.applyExplosion(CVector(0, 0, 0), 1e6f);
  EXPECT_FLOAT_EQ(soft.bodies[1].tip.velocity.length(), 150);
  // A hit of 1000 on the nearest tip (mass 2) adds 300 and the speed stays within 300.
  soft.bodies[1].tip.velocity = CVector(0, 0, 0);
  soft.applyHit(CVector(9, 0, 0), CVector(0, 1000, 0));
  EXPECT_FLOAT_EQ(soft.bodies[1].tip.velocity.y, 300);
  soft.applyHit(CVector(9, 0, 0), CVector(0, 0.05f, 0));  // too weak
  soft.applyHit(CVector(9, 0, 0), CVector(0, 0, 1000));
  EXPECT_FLOAT_EQ(soft.bodies[1].tip.velocity.length(), 300);
}

// The ray-triangle test of the limb segments, on the triangle (0,0,0) (1,0,0) (0,0,1).
TEST(SoftBodySegment, RayTriangleCases) {
  struct SCase {
    CVector origin, dir;
    int hit;
    float t;
  };
  const SCase cases[] = {
      {{0.2f, 1, 0.2f}, {0, -2, 0}, 1, 0.5f},  // down through the middle
      {{0.2f, -1, 0.2f}, {0, 2, 0}, 1, 0.5f},  // from below: both sides count
      {{0.2f, 1, 0.2f}, {0, 2, 0}, 1, -0.5f},  // behind the origin: the caller bounds t
      {{0.8f, 1, 0.8f}, {0, -2, 0}, 0, 0},     // beside the hypotenuse
      {{0.2f, 0.5f, 0.2f}, {1, 0, 0}, 0, 0},   // parallel to the plane
      {{0.5f, 1, 0.5f}, {0, -1, 0}, 1, 1.0f},  // on the hypotenuse: u + v = 1 counts
  };
  for (const SCase& c : cases) {
    float t = 9;
    EXPECT_EQ(CSoftBSimList::segmentHitsTriangle(c.origin, c.dir, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, &t), c.hit)
        << c.origin.x << " " << c.dir.y;
    if (c.hit) {
      EXPECT_NEAR(t, c.t, 1e-6);
    }
  }
}

}  // namespace
