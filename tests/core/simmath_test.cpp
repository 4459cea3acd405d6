/*
 * Checks the physics maths helpers against results worked out by hand: scalars, vectors, matrices,
 * quaternions, springs, a change watcher, a hash and line readers. Matrices are written row by row
 * and act on column vectors, so a result component is a row dotted with the input. Comparisons are
 * exact where small whole numbers allow it and take a tolerance where rounding enters. The spring,
 * follower, watch list and current transform keep state between calls, so the order of statements
 * in their tests matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/physics/simmath.h"
#include "engine/base/kvstream.h"

namespace {

CMatrix rows(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
  CMatrix m = {{{a, b, c}, {d, e, f}, {g, h, i}}};
  return m;
}

// A tolerance of 0 demands equal elements, though 0 and -0 still match.
void expectMatrixNear(const CMatrix& a, const CMatrix& b, float tolerance) {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << i << "," << j;
}

TEST(SimMath, Values) {
  // Arguments are target, rate, current value and time step: 4 may move 2 * 0.5 = 1 towards 10,
  // giving 5. A target closer than that, 4.5, is reached without overshoot.
  EXPECT_FLOAT_EQ(approachValue(10, 2, 4, 0.5f), 5);
  EXPECT_FLOAT_EQ(approachValue(4.5f, 2, 4, 0.5f), 4.5f);
  EXPECT_FLOAT_EQ(approachValue(-10, 2, 4, 0.5f), 3);
  EXPECT_EQ(signOf(0.0f), 1);
  EXPECT_EQ(signOf(-0.0f), 1);
  EXPECT_EQ(signOf(-3), -1);
  EXPECT_FLOAT_EQ(getGravity(), 32.174f);
  CVector inertia;
  // Takes full side lengths: x is 12 / 12 * (2 * 2 + 3 * 3) = 13.
  boxInertia(inertia, 12, CVector(1, 2, 3));
  EXPECT_FLOAT_EQ(inertia.x, 13);
  EXPECT_FLOAT_EQ(inertia.y, 10);
  EXPECT_FLOAT_EQ(inertia.z, 5);
  for (int i = 0; i < 100; i++) {
    float r = randomSigned();
    ASSERT_GE(r, -1);
    ASSERT_LE(r, 1);
  }
  EXPECT_FLOAT_EQ(safeAtan2(0, -1), kPi);
  EXPECT_FLOAT_EQ(safeAtan2(0, 0), 0);
  EXPECT_FLOAT_EQ(safeAtan2(-2, 0), -kHalfPi);
  EXPECT_FLOAT_EQ(safeAtan2(1, 1), kPi / 4);
  // Arguments outside -1..1 are clamped, where the plain functions would return NaN.
  EXPECT_FLOAT_EQ(safeAsin(1.5f), kHalfPi);
  EXPECT_FLOAT_EQ(safeAcos(-2), kPi);
  EXPECT_FLOAT_EQ(safeAcos(1), 0);
  EXPECT_TRUE(nearlyZero(CVector(0.00003f, -0.00003f, 0.00003f)));
  EXPECT_FALSE(nearlyZero(CVector(0.0001f, 0, 0)));
}

TEST(SimMath, Vectors) {
  CVector out;
  clampComponents(out, CVector(5, -7, 0.5f), 2);
  EXPECT_EQ(out.x, 2);
  EXPECT_EQ(out.y, -2);
  EXPECT_EQ(out.z, 0.5f);
  CVector n(0, 0, 1), v(1, 2, 3);
  projectOnto(out, n, v);
  EXPECT_EQ(out.z, 3);
  EXPECT_EQ(out.x, 0);
  removeComponent(out, n, v);
  EXPECT_EQ(out.z, 0);
  EXPECT_EQ(out.y, 2);
  // The face across y measures 2 * 4 = 8; the direction's sign does not matter.
  EXPECT_FLOAT_EQ(boxFacingArea(CVector(0, -1, 0), CVector(2, 3, 4)), 8);
  vectorMultiply(out, CVector(1, 2, 3), CVector(4, 5, 6));
  EXPECT_EQ(out.z, 18);
}

TEST(SimMath, MatrixAlgebra) {
  CMatrix a = rows(1, 2, 3, 4, 5, 6, 7, 8, 10), b = rows(2, 0, 1, 1, 3, 0, 0, 1, 4);
  expectMatrixNear(simMatrixMultiply(a, b), rows(4, 9, 13, 13, 21, 28, 22, 34, 47), 0);
  expectMatrixNear(simMatrixTranspose(a), rows(1, 4, 7, 2, 5, 8, 3, 6, 10), 0);
  expectMatrixNear(simMatrixSubtract(simMatrixAdd(a, b), b), a, 0);
  expectMatrixNear(simMatrixDivide(simMatrixScale(a, 4), 4), a, 1e-6f);
  EXPECT_TRUE(simMatrixIsZero(rows(0, -0.0f, 0, 0, 0, 0, 0, 0, 0)));
  EXPECT_FALSE(simMatrixIsZero(b));

  // The cross matrix of v times w is v x w.
  CVector v(1, 2, 3), w(-2, 0.5f, 4), out;
  simMatrixTransform(out, simCrossMatrix(v), w);
  EXPECT_FLOAT_EQ(out.x, 2 * 4 - 3 * 0.5f);
  EXPECT_FLOAT_EQ(out.y, 3 * -2 - 1 * 4);
  EXPECT_FLOAT_EQ(out.z, 1 * 0.5f - 2 * -2);
}

TEST(SimMath, Orthonormalize) {
  CMatrix r;
  r.fromEuler({0.3f, 1.1f, -0.4f});
  CMatrix kept = r;
  orthonormalizeMatrix(r);
  expectMatrixNear(r, kept, 1e-6f);

  // A skewed, scaled matrix: first column's direction kept, the result a rotation.
  CMatrix skew = rows(2, 1, 0, 0, 1, 0, 0, 0.5f, 3);
  orthonormalizeMatrix(skew);
  // The transpose times the matrix is the identity only when the columns are unit length and
  // perpendicular.
  expectMatrixNear(simMatrixMultiply(simMatrixTranspose(skew), skew), rows(1, 0, 0, 0, 1, 0, 0, 0, 1), 1e-6f);
  EXPECT_FLOAT_EQ(skew.m[0][0], 1);

  // The first column is all zeros, so it has no direction to keep and the call must end the
  // process with this message.
  CMatrix broken = rows(0, 1, 0, 0, 0, 0, 0, 0, 1);
  EXPECT_DEATH(orthonormalizeMatrix(broken), "Corrupt Rotation Matrix");
}

TEST(SimMath, Quaternions) {
  CMatrix r;
  r.fromEuler({0.2f, -0.7f, 0.4f});
  CQuaternion q;
  matrixToQuaternion(q, r);
  CMatrix back;
  quaternionToMatrix(back, q);
  // Matrices are compared because q and -q stand for the same rotation.
  expectMatrixNear(back, r, 1e-5f);

  // Spinning about y at 1 rad/s for 1 s in small steps turns the heading by about 1 rad.
  CQuaternion spin = {1, 0, 0, 0};
  for (int i = 0; i < 1000; i++) integrateAngularVelocity(spin, CVector(0, 1, 0), 0.001f);
  EXPECT_NEAR(spin.w * spin.w + spin.y * spin.y, 1, 1e-5f);
  // w and y hold the cosine and sine of half the angle, hence the doubling.
  EXPECT_NEAR(2 * std::atan2(spin.y, spin.w), 1, 1e-3f);
}

TEST(SimMath, SpringsAndFollowers) {
  SSpring s;
  s.clear();
  s.stiffness = 10;
  s.damping = 2;
  s.stretchLimit = 1;
  // The stretch of 5 is cut to the limit of 1 for the force, yet 5 itself is remembered for
  // isStretched below.
  EXPECT_FLOAT_EQ(s.force(5, 3), 10 * 1 + 2 * 3);
  // The stretch given is what the spring reports stretched against its length.
  s.length = 4.9f;
  EXPECT_TRUE(s.isStretched());
  s.length = 5;
  EXPECT_FALSE(s.isStretched());
  s.length = 0;
  EXPECT_FLOAT_EQ(s.tensionForce(-5, 3), 6);    // stretch cut to 0
  // 10 * 0.5 - 2 * 9 = -13 would push, so the damping is dropped and 5 remains.
  EXPECT_FLOAT_EQ(s.tensionForce(0.5f, -9), 5);  // negative total: the spring part alone
  s.length = 2;
  EXPECT_TRUE(s.isStretched() == false);

  s.tuneWith(3, 0.5f, 4);
  float omega = std::sqrt(32.174f / 2);
  // omega squared is 16.087, so stiffness is about 48.26 and damping about -12.03, negative here.
  EXPECT_NEAR(s.stiffness, 3 * omega * omega, 1e-3f);
  EXPECT_NEAR(s.damping, -2 * 0.5f * 3 * omega, 1e-4f);
  s.tuneFullLength(3, 1, 0);
  EXPECT_EQ(s.stiffness, 0);
  // 0.5 is left over from tuneWith, although 1 was just passed.
  EXPECT_EQ(s.dampingRatio, 0.5f);  // the ratio is not stored

  SFollower f;
  f.clear();
  f.gain = 1;
  f.stiffness = 2;
  EXPECT_FLOAT_EQ(f.step(1, 0.5f), 0.5f);  // speed 1, position 0.5
  // Clears the motion but keeps the tuning.
  f.reset();
  EXPECT_EQ(f.position, 0);
  EXPECT_EQ(f.stiffness, 2);
}

TEST(SimMath, WatchList) {
  float a = 1, b = 2, c = 3;
  SFloatWatchList list;
  list.init(2);
  // The list reads through the address at every update, so the floats must outlive its use.
  list.add(&a);
  list.add(&b);
  list.add(&c);  // no empty slot left
  EXPECT_FALSE(list.update());
  b = 5;
  EXPECT_TRUE(list.update());
  // The update before took 5 as the new reference, so one change is reported once.
  EXPECT_FALSE(list.update());
  c = 9;
  EXPECT_FALSE(list.update());
  list.reset();
  EXPECT_EQ(list.count, 0);
  list.destroy();
}

TEST(SimMath, HashAndLineReaders) {
  // Each byte is added after a shift by 4 bits: 0x61, then 0x610 + 0x62 = 0x672, then 0x6720 +
  // 0x63 = 0x6783.
  EXPECT_EQ(hashBytes("abc", 3), 0x6783u);
  EXPECT_EQ(hashBytes("", 0), 0u);
  // Long inputs keep the top nibble clear.
  char many[64];
  memset(many, 0xFF, sizeof many);
  EXPECT_EQ(hashBytes(many, 64) & 0xF0000000u, 0u);

  // One line per read below, in this order. A reader uses up its whole line, so "trailing" and
  // "more" do not spill into the next read.
  char text[] = "2.5\n7 trailing\n1,2.5,-3\nword more\nlongword\n";
  CInStreamMemory in(text, int(strlen(text)));
  float f;
  int i;
  CVector v;
  char word[16], small[5];
  EXPECT_EQ(readFloatLine(&in, &f), 1);
  EXPECT_FLOAT_EQ(f, 2.5f);
  EXPECT_EQ(readIntLine(&in, &i), 1);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(readVectorLine(&in, &v), 3);
  EXPECT_FLOAT_EQ(v.z, -3);
  EXPECT_EQ(readStringLine(&in, word, sizeof word), 1);
  EXPECT_STREQ(word, "word");
  // Five bytes hold four characters and the terminator, so the word is cut.
  EXPECT_EQ(readStringLine(&in, small, sizeof small), 1);
  EXPECT_STREQ(small, "long");
}

TEST(SimMath, SphereInCone) {
  float s = std::sin(0.1f), c = std::cos(0.1f);
  CVector apex(0, 0, 0), axis(0, 0, 1);
  struct Case {
    CVector centre;
    bool inside;
  } cases[] = {{{0, 0, 10}, true}, {{1.5f, 0, 10}, true}, {{5, 0, 10}, false}, {{0, 0, -10}, false}, {{0.5f, 0, 0.2f}, true}};
  // Overlap is enough to count as inside. At x 1.5, z 10 the centre lies 1.5 * c - 10 * s, about
  // 0.49, outside the cone's surface, less than the radius of 1.
  for (const Case& k : cases)
    EXPECT_EQ(sphereInCone(k.centre, 1, apex, axis, s, c), k.inside) << k.centre.x << " " << k.centre.z;
  EXPECT_FLOAT_EQ(approximateSqrt(4), 2);
  // The true root is about 1.414; callers must tolerate an error of this size.
  EXPECT_NEAR(approximateSqrt(2), 1.5f, 0.01f);
}

TEST(SimMath, LowestBoxCorner) {
  CMatrix identity = rows(1, 0, 0, 0, 1, 0, 0, 0, 1);
  CVector corner, normal;
  lowestBoxCorner(CVector(-1, -2, -3), CVector(1, 2, 3), identity, corner, normal);
  // All four bottom corners tie in height here, and the one with the smallest x and z is expected.
  EXPECT_EQ(corner.x, -1);
  EXPECT_EQ(corner.y, -2);
  EXPECT_EQ(corner.z, -3);
  EXPECT_EQ(normal.x, 0);
  EXPECT_EQ(normal.y, 1);
  EXPECT_EQ(normal.z, 0);

  // Upside down: the box's max.y side is lowest, and the normal points along -y.
  CMatrix flipped = rows(1, 0, 0, 0, -1, 0, 0, 0, -1);
  lowestBoxCorner(CVector(-1, -2, -3), CVector(1, 2, 3), flipped, corner, normal);
  // The corner is given in the box's own frame: 2, not the turned height of -2.
  EXPECT_EQ(corner.y, 2);
  EXPECT_EQ(normal.x, 1);  // up in the box frame is (0, -1, 0): x wins the tie at 0
}

TEST(SimMath, CurrentXform) {
  CMatrix m = rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
  CVector out;
  // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), then the origin is added: (10, 21, 30).
  // Vectors skip the origin.
  loadCurrentXformAt(m, CVector(10, 20, 30));
  currentXformPoint(out, CVector(1, 0, 0));
  EXPECT_EQ(out.x, 10);
  EXPECT_EQ(out.y, 21);
  currentXformVector(out, CVector(1, 0, 0));
  EXPECT_EQ(out.y, 1);
  // Replaces the loaded transform with the inverse turn and no origin, so x is 0 rather than 10.
  loadCurrentXformTransposed(m);
  currentXformPoint(out, CVector(1, 0, 0));
  EXPECT_EQ(out.y, -1);
  EXPECT_EQ(out.x, 0);
}

}  // namespace
