/*
 * Checks quaternions mainly by turning them into CXform rotations and comparing those with ones
 * built directly from angles or axes. That comparison ignores a quaternion's overall sign, since q
 * and -q are the same rotation; where the sign or a particular choice matters, components are
 * compared instead. Components are written w first, so {1, 0, 0, 0} is no rotation. The rest
 * covers the awkward inputs: opposite vectors, a pole, nearly equal ends of a blend, and lengths
 * that cannot be divided by.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/quaternion.h"

namespace {

// Compares components, so -q fails against q although both turn the same way.
void expectQuat(const CQuaternion& q, float w, float x, float y, float z, const char* what = "") {
  EXPECT_NEAR(q.w, w, 1e-5) << what;
  EXPECT_NEAR(q.x, x, 1e-5) << what;
  EXPECT_NEAR(q.y, y, 1e-5) << what;
  EXPECT_NEAR(q.z, z, 1e-5) << what;
}

// Looks at the 3 by 3 rotation part only; any translation in the transforms goes unchecked.
void expectSameRotation(const CXform& a, const CXform& b, const char* what) {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-5) << what << " [" << i << "][" << j << "]";
}

TEST(Quaternion, MatchesTheEulerMatrix) {
  const CEulerAngles cases[] = {{0.3f, 1.2f, -0.4f}, {-1.0f, 2.5f, 0.7f}, {0, 0, 0}};
  for (const auto& a : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << a.pitch << " heading " << a.heading << " bank " << a.bank);
    CXform fromQuat = CQuaternion::toXform(CQuaternion::fromEuler(a)), fromAngles;
    CXform::fromEuler(fromAngles, CVector(0, 0, 0), a);
    expectSameRotation(fromQuat, fromAngles, "fromEuler");
    CXform back = CQuaternion::toXform(CQuaternion::fromXform(fromAngles));
    expectSameRotation(back, fromAngles, "fromXform");
    CEulerAngles out;
    CQuaternion::toEuler(out, CQuaternion::fromEuler(a));
    EXPECT_NEAR(out.pitch, a.pitch, 1e-5);
    EXPECT_NEAR(out.heading, a.heading, 1e-5);
    EXPECT_NEAR(out.bank, a.bank, 1e-5);
    // The inverse pair has its own conversion in each direction, so the two must be used together:
    // toEulerInverse reads back what fromEulerInverse made.
    CQuaternion::toEulerInverse(out, CQuaternion::fromEulerInverse(a));
    EXPECT_NEAR(out.pitch, a.pitch, 1e-5);
    EXPECT_NEAR(out.heading, a.heading, 1e-5);
    EXPECT_NEAR(out.bank, a.bank, 1e-5);
  }
  // Each branch of the matrix-to-quaternion conversion: half-turns about each axis.
  const CXform turns[] = {CXform::rotationX(3.0f), CXform::rotationY(3.0f), CXform::rotationZ(3.0f)};
  // At 3 radians w is cos 1.5, about 0.07, and the component of the turning axis is about 0.997.
  // Dividing by w would be inaccurate here, so x, y and z each have to serve as the main component
  // in turn.
  for (const auto& t : turns) expectSameRotation(CQuaternion::toXform(CQuaternion::fromXform(t)), t, "half turn");
}

TEST(Quaternion, ToEulerAtThePole) {
  CEulerAngles out;
  CQuaternion::toEuler(out, CQuaternion::fromEuler({kHalfPi, 0.7f, 0.3f}));
  EXPECT_NEAR(out.pitch, kHalfPi, 1e-5);
  // The tolerance is looser than for pitch, because close to the pole small rounding errors grow
  // in the heading. It holds 0.7 - 0.3, with bank fixed at 0.
  EXPECT_NEAR(out.heading, 0.4f, 1e-3);
  EXPECT_EQ(out.bank, 0.0f);
}

TEST(Quaternion, MultiplyAppliesTheFirstArgumentFirst) {
  CQuaternion a = CQuaternion::fromRotationZ(kHalfPi), b = CQuaternion::fromRotationX(kHalfPi);
  expectSameRotation(CQuaternion::toXform(CQuaternion::multiply(a, b)),
                     CXform::multiply(CQuaternion::toXform(a), CQuaternion::toXform(b)), "multiply");
  CQuaternion q = a;
  // Updates q in place; with q starting as a, the result must equal multiply(a, b), not
  // multiply(b, a).
  CQuaternion::preMultiply(q, b);
  expectQuat(q, CQuaternion::multiply(a, b).w, CQuaternion::multiply(a, b).x, CQuaternion::multiply(a, b).y,
             CQuaternion::multiply(a, b).z, "preMultiply");
  // The inverse undoes the rotation.
  expectSameRotation(CQuaternion::toXform(CQuaternion::multiply(a, CQuaternion::inverse(a))),
                     CQuaternion::toXform({1, 0, 0, 0}), "inverse");
}

TEST(Quaternion, FromArcCases) {
  // Opposite vectors have a zero cross product and so no axis of their own. The expected half
  // turns, with w at 0, record the axis chosen for each: z for x, -z for y and -y for z.
  struct Case {
    CVector from, to;
    CQuaternion q;
  } cases[] = {
      {{1, 0, 0}, {-1, 0, 0}, {0, 0, 0, 1}},
      {{0, 1, 0}, {0, -1, 0}, {0, 0, 0, -1}},
      {{0, 0, 1}, {0, 0, -1}, {0, -1, 0, 0}},
      {{1, 0, 0}, {1, 0, 0}, {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from.x << "," << c.from.y << "," << c.from.z << " to " << c.to.x << "," << c.to.y << "," << c.to.z);
    CQuaternion q = CQuaternion::fromArc(c.from, c.to);
    expectQuat(q, c.q.w, c.q.x, c.q.y, c.q.z, "fromArc");
  }
  // A general arc turns from onto to.
  CVector from(1, 0, 0), to(0, 0.6f, 0.8f), out;
  // The output comes before the input in transformVector.
  CXform::transformVector(CQuaternion::toXform(CQuaternion::fromArc(from, to)), out, from);
  EXPECT_NEAR(out.x, 0, 1e-5);
  EXPECT_NEAR(out.y, 0.6f, 1e-5);
  EXPECT_NEAR(out.z, 0.8f, 1e-5);
}

TEST(Quaternion, SlerpTakesTheShortWay) {
  CQuaternion a = CQuaternion::fromRotationY(0.2f), b = CQuaternion::fromRotationY(0.6f);
  // The same rotation as b with the opposite sign, which makes the dot product with a negative.
  // slerp has to flip one end to reach 0.4, halfway between 0.2 and 0.6; otherwise it would go the
  // long way round.
  CQuaternion negB{-b.w, -b.x, -b.y, -b.z};
  CQuaternion mid = CQuaternion::slerp(a, negB, 0.5f), want = CQuaternion::fromRotationY(0.4f);
  expectQuat(mid, want.w, want.x, want.y, want.z, "negative dot");
  // Nearly equal: a plain linear blend.
  CQuaternion c{1, 0, 0, 0}, d{0.999999f, 0.001f, 0, 0};
  CQuaternion lin = CQuaternion::slerp(c, d, 0.25f);
  expectQuat(lin, 0.75f * 1 + 0.25f * 0.999999f, 0.25f * 0.001f, 0, 0, "linear");
  // t is held to 0..1, so values outside give the ends themselves rather than a turn beyond them.
  expectQuat(CQuaternion::slerp(a, b, -1), a.w, a.x, a.y, a.z, "t below 0");
  expectQuat(CQuaternion::slerp(a, b, 3), b.w, b.x, b.y, b.z, "t above 1");
}

TEST(Quaternion, AxisAngle) {
  // Angle and axis start with junk values, to show that both are written even when there is no
  // rotation and the axis comes back as zero.
  float angle = 5;
  CVector axis(9, 9, 9);
  CQuaternion::toAxisAngle({1, 0, 0, 0}, &angle, &axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis.x, 0.0f);
  EXPECT_EQ(axis.y, 0.0f);
  EXPECT_EQ(axis.z, 0.0f);
  CVector n(0, 0.6f, 0.8f);
  CQuaternion::toAxisAngle(CQuaternion::fromAxisAngle(1.1f, n), &angle, &axis);
  EXPECT_NEAR(angle, 1.1f, 1e-5);
  EXPECT_NEAR(axis.y, 0.6f, 1e-5);
  // A null axis is allowed when only the angle is wanted. Here 5 comes back as about -1.283.
  CQuaternion::toAxisAngle(CQuaternion::fromAxisAngle(5.0f, n), &angle, nullptr);
  EXPECT_NEAR(angle, 5.0f - 2 * kPi, 1e-5);  // wrapped into (-pi, pi]
  // This is no rotation with its sign flipped: the raw angle is a full turn, which wraps to 0.
  CQuaternion::toAxisAngle({-1, 0, 0, 0}, &angle, nullptr);
  EXPECT_NEAR(angle, 0.0f, 1e-6);
}

TEST(Quaternion, NormalizeChecked) {
  const float inf = std::numeric_limits<float>::infinity();
  // A length that is zero, infinite or NaN cannot be divided by, so the checked form falls back to
  // no rotation. The ordinary case has length 5, giving 3 / 5 and 4 / 5.
  struct Case {
    CQuaternion in, out;
  } cases[] = {
      {{0, 0, 0, 0}, {1, 0, 0, 0}},
      {{inf, 0, 0, 0}, {1, 0, 0, 0}},
      {{std::nanf(""), 0, 0, 0}, {1, 0, 0, 0}},
      {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
      {{1, 0, 0, 0}, {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "in " << c.in.w << "," << c.in.x << "," << c.in.y << "," << c.in.z);
    CQuaternion q = c.in;
    normalizeQuaternionChecked(q);
    expectQuat(q, c.out.w, c.out.x, c.out.y, c.out.z, "checked");
  }
  CQuaternion zero{0, 0, 0, 0};
  // The plain form has no such fallback, so callers that need a usable rotation from a zero
  // quaternion must use the checked one.
  CQuaternion::normalize(zero);
  expectQuat(zero, 0, 0, 0, 0, "plain normalize leaves zero");
}

}  // namespace
