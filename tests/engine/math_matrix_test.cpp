/*
 * Checks rotation matrices, vectors and Euler angles against values worked out by hand, and by
 * round trips that must return to their start. Angles are in radians; forward is +z, and two small
 * helpers compare results to within 1e-5. The tests build their own inputs and do not depend on
 * each other's order. Several pin down a choice rather than a formula, such as what a zero vector
 * or a pole gives, so a change that is equally right mathematically can still fail here.
 */
#include <gtest/gtest.h>


#include <cmath>
#include <limits>
#include <string>

#include "engine/math/dirmat.h"
#include "testutil.h"
#include "workfolder.h"

namespace {

// Angles are compared as plain numbers with no wrapping, so the same orientation written with
// another set of angles fails.
void expectAngles(const CEulerAngles& a, float pitch, float heading, float bank, const char* what) {
  EXPECT_NEAR(a.pitch, pitch, 1e-5) << what;
  EXPECT_NEAR(a.heading, heading, 1e-5) << what;
  EXPECT_NEAR(a.bank, bank, 1e-5) << what;
}

void expectVector(const CVector& v, float x, float y, float z, const char* what = "") {
  EXPECT_NEAR(v.x, x, 1e-5) << what;
  EXPECT_NEAR(v.y, y, 1e-5) << what;
  EXPECT_NEAR(v.z, z, 1e-5) << what;
}

TEST(Matrix, FromEulerOfZeroIsIdentity) {
  CMatrix m, id;
  m.fromEuler({0, 0, 0});
  EXPECT_TRUE(m.equals(id.identity()));
}

TEST(Matrix, EulerRoundTrips) {
  // Every pitch stays within a quarter turn and every heading and bank within a half turn. Outside
  // those ranges toEuler could answer with different angles for the same rotation, and the
  // comparison would fail.
  const CEulerAngles cases[] = {
      {0.3f, 1.2f, -0.4f}, {-1.2f, -2.9f, 3.0f}, {1.5f, 0.1f, 0.2f}, {0.0f, 3.1f, -3.1f}, {-0.7f, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " heading " << c.heading << " bank " << c.bank);
    CMatrix m;
    m.fromEuler(c);
    CEulerAngles back;
    m.toEuler(back);
    expectAngles(back, c.pitch, c.heading, c.bank, "round trip");
  }
}

TEST(Matrix, AxesFollowTheConventions) {
  // Positive heading turns forward toward +x; positive pitch tilts it down.
  CEulerAngles a{0.25f, 0.8f, 0.6f};
  CMatrix m;
  m.fromEuler(a);
  CVector forward, column(m.m[0][2], m.m[1][2], m.m[2][2]);
  eulerToVector(forward, a);
  expectVector(forward, column.x, column.y, column.z, "forward is the third column");
  EXPECT_GT(forward.x, 0);
  EXPECT_LT(forward.y, 0);
  // Object-to-world and back.
  CVector v(1, 2, 3), w, back;
  m.transform(w, v);
  // The transpose undoes a pure rotation, so no real inverse is needed for the way back.
  m.transformTransposed(back, w);
  expectVector(back, 1, 2, 3);
}

TEST(Matrix, ToEulerAtThePoles) {
  CMatrix m;
  CEulerAngles out;
  // At the poles heading and bank turn about the same line, so only their combination survives:
  // 0.7 - 0.3 = 0.4 looking down, 0.7 + 0.3 = 1.0 looking up. toEuler puts all of it in heading
  // and leaves bank at 0.
  m.fromEuler({kHalfPi, 0.7f, 0.3f});
  m.toEuler(out);
  expectAngles(out, kHalfPi, 0.4f, 0.0f, "straight down: heading minus bank");
  m.fromEuler({-kHalfPi, 0.7f, 0.3f});
  m.toEuler(out);
  expectAngles(out, -kHalfPi, 1.0f, 0.0f, "straight up: heading plus bank");
}

TEST(Vector, ToEulerCases) {
  // Up is negative pitch. The zero vector has no direction and gives the same answer as straight
  // down. Inputs need not have unit length.
  struct Case {
    CVector dir;
    float pitch, heading;
  } cases[] = {
      {{0, 5, 0}, -kHalfPi, 0},
      {{0, 0, 0}, kHalfPi, 0},
      {{0, -2, 0}, kHalfPi, 0},
      {{1, 0, 1}, 0, kPi / 4},
      {{0, -1, 1}, kPi / 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.dir.x << "," << c.dir.y << "," << c.dir.z);
    CEulerAngles a;
    vectorToEuler(a, c.dir);
    expectAngles(a, c.pitch, c.heading, 0, "vectorToEuler");
  }
  // The result points the forward axis along the direction.
  CVector dir(-3, 2, -5), f;
  CEulerAngles a;
  eulerToVector(f, vectorToEuler(a, dir));
  // Normalized only now, because eulerToVector returns a unit vector while dir was passed in at
  // full length.
  dir.normalize();
  expectVector(f, dir.x, dir.y, dir.z);
}

TEST(Vector, PerpendicularCases) {
  // The smallest component becomes 0 and the other two swap places, one of them negated: (1, 2, 3)
  // gives (0, -3, 2), and 2 * -3 + 3 * 2 = 0. In the tie of the first case x is dropped. The
  // result is not normalized.
  struct Case {
    CVector in, out;
  } cases[] = {
      {{0, 0, 1}, {0, -1, 0}}, {{1, 2, 3}, {0, -3, 2}}, {{3, 2, 1}, {-2, 3, 0}}, {{2, 1, 3}, {-3, 0, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "in " << c.in.x << "," << c.in.y << "," << c.in.z);
    CVector p;
    perpendicularVector(p, c.in);
    expectVector(p, c.out.x, c.out.y, c.out.z);
    EXPECT_FLOAT_EQ(p.x * c.in.x + p.y * c.in.y + p.z * c.in.z, 0.0f);
  }
}

TEST(Vector, LengthOperations) {
  CVector v(0, 0, 0);
  // A zero vector has no direction to scale, so it stays zero instead of turning into NaNs from a
  // division by its length.
  v.normalize();
  expectVector(v, 0, 0, 0);
  v.setLength(5);
  expectVector(v, 0, 0, 0);
  v.set(3, 0, 4);
  EXPECT_FLOAT_EQ(v.length(), 5);
  v.setLength(10);
  expectVector(v, 6, 0, 8);
  EXPECT_FLOAT_EQ(v.distanceSquared(CVector(6, 1, 8)), 1);
  // Step by step: (5, -1, 7), then (5, -1, 8), then doubled.
  CVector s = v.subtract(CVector(1, 1, 1)).add(CVector(0, 0, 1)).scaled(2);
  expectVector(s, 10, -2, 16);
  CVector b(1.0f, -2.0f, 0.5f), twice = b;
  byteSwapVector(twice);
  EXPECT_NE(twice.x, b.x);
  byteSwapVector(twice);
  expectVector(twice, b.x, b.y, b.z);
}

TEST(Matrix, InvertGivesTheInverse) {
  CMatrix m, inv, product, id;
  m.fromEuler({0.2f, -1.0f, 0.4f});
  // For a pure rotation the transpose would pass as the inverse; stretching one entry rules that
  // out.
  m.m[0][0] *= 3.0f;  // not a pure rotation
  inv = m;
  inv.invert();
  product.multiply(m, inv);
  id.identity();
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_NEAR(product.m[i][j], id.m[i][j], 1e-5);
}

TEST(MatrixDeathTest, SingularInvertIsFatal) {
  testutil::WorkFolder here;
  // The second row is twice the first, so the determinant is 0.
  CMatrix m{{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}};
  EXPECT_DEATH(m.invert(), "CMatrix::invert - Singular matrix");
}

TEST(Matrix, IsInvalid) {
  // The limit on an entry's size lies between 1.01 and 1.02, leaving room for rounding in a
  // rotation matrix. NaN needs its own case because ordinary comparisons with it are false.
  struct Case {
    float value;
    bool invalid;
  } cases[] = {{1.0f, false}, {1.01f, false}, {-1.01f, false}, {1.02f, true}, {-1.02f, true},
               {std::numeric_limits<float>::quiet_NaN(), true}};
  for (const auto& c : cases) {
    CMatrix m;
    m.identity();
    EXPECT_FALSE(m.isInvalid());
    m.m[2][1] = c.value;
    EXPECT_EQ(m.isInvalid(), c.invalid) << c.value;
    EXPECT_EQ(m.isValid(), !c.invalid) << c.value;
  }
}

TEST(FloatBits, RoundTripAndTheQuickSquareRoot) {
  EXPECT_EQ(floatBitsToInt(1.0f), 0x3F800000);
  EXPECT_EQ(floatBitsToInt(-2.0f), int32_t(0xC0000000u));
  EXPECT_EQ(intBitsToFloat(0x40490FDB), 3.14159274f);
  for (float v : {0.0f, -0.0f, 1.5e-30f, 123.25f, -7.0f})
    EXPECT_EQ(floatBitsToInt(intBitsToFloat(floatBitsToInt(v))), floatBitsToInt(v)) << v;
  // Halving the bits halves the exponent, and the bias restores its offset. This is exact for
  // powers of four; for 2 it gives 1.5 against 1.414, about 6 percent off, hence the 7 percent
  // allowed below.
  for (float v : {1.0f, 4.0f, 16.0f, 0.25f}) EXPECT_EQ(intBitsToFloat(floatBitsToInt(v) / 2 + gSquareRootBias), std::sqrt(v));
  for (float v : {2.0f, 10.0f, 1000.0f, 0.3f})
    EXPECT_NEAR(intBitsToFloat(floatBitsToInt(v) / 2 + gSquareRootBias), std::sqrt(v), 0.07f * std::sqrt(v)) << v;
}

TEST(Matrix, ProductsAndCross) {
  CMatrix a, b, ab, c;
  a.fromEuler({0, kHalfPi, 0});   // heading 90: +z goes to +x
  b.fromEuler({kHalfPi, 0, 0});   // pitch 90: +z goes to -y
  ab.multiply(a, b);              // b first, then a
  CVector out;
  // b leaves +x alone and a then turns it to -z. In the other order the result would be +y, so
  // this vector tells the two apart.
  ab.transform(out, CVector(1, 0, 0));
  expectVector(out, 0, 0, -1, "b applied first");
  ab = a;
  ab.multiply(ab, b);  // the receiver may be an operand
  ab.transform(out, CVector(1, 0, 0));
  expectVector(out, 0, 0, -1, "aliased");

  c.fromCross(CVector(1, 2, 3));
  c.transform(out, CVector(4, 5, 6));
  expectVector(out, 2 * 6 - 3 * 5, 3 * 4 - 1 * 6, 1 * 5 - 2 * 4, "v x w");

  CMatrix t = a;
  t.transpose();
  EXPECT_TRUE(t.notEquals(a));
  t.transpose();
  EXPECT_TRUE(t.equals(a));
  t.byteSwap();
  t.byteSwap();
  EXPECT_TRUE(t.equals(a));
}

}  // namespace
