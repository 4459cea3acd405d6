/*
 * Checks the 3x4 transform class by comparing its results with hand-worked points and with other
 * routes to the same matrix. Most tests build a transform, apply or combine it, and hand the
 * result to one of two comparison helpers that allow a small tolerance. The convention pinned down
 * here is that the translation sits in column 3 and that a product applies its first argument
 * first. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>


#include <cmath>

#include "engine/math/quaternion.h"
#include "engine/math/xform.h"
#include "testutil.h"
#include "workfolder.h"

namespace {

void expectVector(const CVector& v, float x, float y, float z, const char* what = "") {
  EXPECT_NEAR(v.x, x, 1e-4) << what;
  EXPECT_NEAR(v.y, y, 1e-4) << what;
  EXPECT_NEAR(v.z, z, 1e-4) << what;
}

// The label and the indices are printed on a mismatch, so one bad element can be told from a
// wholly wrong matrix.
void expectXform(const CXform& a, const CXform& b, const char* what, float tol = 1e-5f) {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 4; j++) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << what << " [" << i << "][" << j << "]";
}

CXform identityXform() {
  CXform x;
  return CXform::identity(x);
}

TEST(Xform, PointsAndDirections) {
  CXform id = identityXform();
  CVector p(1, 2, 3), out;
  expectVector(CXform::transformPoint(out, p, id), 1, 2, 3);
  CXform t = CXform::translation(CVector(10, 20, 30));
  // A direction goes through the 3x3 part only, so (1, 2, 3) comes back unchanged although t moves
  // points by (10, 20, 30).
  expectVector(CXform::transformVector(t, out, p), 1, 2, 3, "directions ignore t");
  CXform::transformPointInPlace(p, t);
  expectVector(p, 11, 22, 33);
  CVector tr;
  expectVector(CXform::getTranslation(t, tr), 10, 20, 30);
  expectVector(CXform::getInverseTranslation(t, tr), -10, -20, -30);
}

// The quarter turn takes (1, 0, 0) to (0, 1, 0), and the move then gives (10, 21, 30). The other
// order would turn the offset as well and give (-20, 11, 30).
TEST(Xform, MultiplyAppliesTheFirstArgumentFirst) {
  CXform a = CXform::rotationZ(kHalfPi), b = CXform::translation(CVector(10, 20, 30));
  CVector out;
  CXform::transformPoint(out, CVector(1, 0, 0), CXform::multiply(a, b));
  expectVector(out, 10, 21, 30);
  CXform c;
  CXform::concat(c, a, b);
  expectXform(c, CXform::multiply(a, b), "concat");
  CXform p = a;
  // The in-place form puts its result in the first argument, which is also the factor that applies
  // first.
  CXform::preMultiply(p, b);
  expectXform(p, CXform::multiply(a, b), "preMultiply");
}

// The matrix has shear and uneven scale, so an inverse that merely transposed the 3x3 part would
// fail. Both orders of the product are checked.
TEST(Xform, InverseOfAGeneralTransform) {
  CXform x{{{2, 1, 0, 5}, {0, 3, 1, -2}, {1, 0, 0.5f, 7}}};
  CXform inv = CXform::inverse(x);
  expectXform(CXform::multiply(x, inv), identityXform(), "x then inverse");
  expectXform(CXform::multiply(inv, x), identityXform(), "inverse then x");
  CXform y = x;
  CXform::invertInPlace(y);
  expectXform(y, inv, "in place");
  // Expansion along the first row gives 2 * 1.5 + 1 = 4. The positive sign is why the transform
  // does not count as mirrored.
  EXPECT_FLOAT_EQ(CXform::determinant(x), 2 * 1.5f - 1 * (-1) + 0);
  EXPECT_FALSE(CXform::isMirrored(x));
  EXPECT_TRUE(CXform::isMirrored(CXform::mirrorX(1)));
}

TEST(XformDeathTest, SingularInverseIsFatal) {
  testutil::WorkFolder here;
  // The middle row is zero, so the determinant is 0 and no inverse exists.
  CXform x{{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}}};
  EXPECT_DEATH(CXform::inverse(x), "inverse\\(\\) - Singular matrix");
}

// The angle and the translation both go a quarter of the way: 1.0 to 0.25 radians and 10 to 2.5.
// Values of t outside 0 to 1 give the nearer end instead of extrapolating.
TEST(Xform, Interpolate) {
  CXform a = identityXform(), b = CXform::rotationY(1.0f);
  b.m[0][3] = 10, b.m[1][3] = 20, b.m[2][3] = 30;
  CXform expected = CXform::rotationY(0.25f);
  expected.m[0][3] = 2.5f, expected.m[1][3] = 5, expected.m[2][3] = 7.5f;
  expectXform(CXform::interpolate(a, b, 0.25f), expected, "t = 0.25");
  expectXform(CXform::interpolate(a, b, -1), a, "t = -1");
  expectXform(CXform::interpolate(a, b, 2), b, "t = 2");
}

// The plane's normal need not have unit length, and the offset is compared with the raw dot
// product. For normal (1, 1, 0) and offset 2 the origin is 2 short, so it moves by 2 * 2 / 2 = 2
// normals to (2, 2, 0).
TEST(Xform, Mirrors) {
  struct Case {
    CXform x;
    CVector in, out;
  } cases[] = {
      {CXform::mirrorPlane(CVector(1, 1, 0), 2), {3, -1, 5}, {3, -1, 5}},
      {CXform::mirrorPlane(CVector(1, 1, 0), 2), {0, 0, 0}, {2, 2, 0}},
      {CXform::mirrorPlane(CVector(1, 1, 0), 2), {5, 1, -4}, {1, -3, -4}},
      {CXform::mirrorX(3), {1, 2, 3}, {5, 2, 3}},
      {CXform::mirrorY(-1), {1, 2, 3}, {1, -4, 3}},
      {CXform::mirrorZ(0), {1, 2, 3}, {1, 2, -3}},
      {CXform::scalingAbout(CVector(2, 3, 4), CVector(1, 1, 1)), {1, 1, 1}, {1, 1, 1}},
      {CXform::scalingAbout(CVector(2, 3, 4), CVector(1, 1, 1)), {2, 2, 2}, {3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    CVector out;
    CXform::transformPoint(out, c.in, c.x);
    expectVector(out, c.out.x, c.out.y, c.out.z);
  }
}

// One matrix is reused for all the setters, so a setter that left an old element in place would
// differ from its factory. The comma operator makes each setter finish before the comparison reads
// s.
TEST(Xform, SettersMatchFactories) {
  CXform s;
  CVector v(2, -3, 4), c(1, 5, -2);
  CXform::setRotationX(s, 0.3f), expectXform(s, CXform::rotationX(0.3f), "rotationX");
  CXform::setRotationY(s, 0.3f), expectXform(s, CXform::rotationY(0.3f), "rotationY");
  CXform::setRotationZ(s, 0.3f), expectXform(s, CXform::rotationZ(0.3f), "rotationZ");
  CXform::setTranslation(s, v), expectXform(s, CXform::translation(v), "translation");
  CXform::setScaling(s, 2), expectXform(s, CXform::scaling(2), "scaling");
  CXform::setScalingXYZ(s, v), expectXform(s, CXform::scalingXYZ(v), "scalingXYZ");
  CXform::setScalingAbout(s, v, c), expectXform(s, CXform::scalingAbout(v, c), "scalingAbout");
  CXform::setMirrorPlane(s, v, 2), expectXform(s, CXform::mirrorPlane(v, 2), "mirrorPlane");
  // The elementary rotations agree with the Euler convention.
  CXform e;
  CXform::fromEuler(e, CVector(0, 0, 0), {0.3f, 0, 0});
  expectXform(e, CXform::rotationX(0.3f), "pitch is a rotation about x");
  CXform::fromEuler(e, CVector(0, 0, 0), {0, 0.3f, 0});
  expectXform(e, CXform::rotationY(0.3f), "heading is a rotation about y");
}

TEST(Xform, EulerAndViewTransforms) {
  CEulerAngles a{0.3f, 1.2f, -0.4f}, out;
  CVector pos(5, -6, 7);
  CXform x, v;
  CXform::fromEuler(x, pos, a);
  CXform::viewFromEuler(v, pos, a);
  expectXform(v, CXform::inverse(x), "view is the inverse placement");
  CXform::toEuler(x, out);
  EXPECT_NEAR(out.pitch, 0.3f, 1e-5);
  EXPECT_NEAR(out.heading, 1.2f, 1e-5);
  EXPECT_NEAR(out.bank, -0.4f, 1e-5);
  CXform::viewToEuler(v, out);
  EXPECT_NEAR(out.pitch, 0.3f, 1e-5);
  EXPECT_NEAR(out.heading, 1.2f, 1e-5);
  EXPECT_NEAR(out.bank, -0.4f, 1e-5);
  // Scaled rows do not change the angles.
  CXform scaled = CXform::multiply(CXform::scaling(3), x);
  CXform::toEuler(scaled, out);
  EXPECT_NEAR(out.heading, 1.2f, 1e-5);
  EXPECT_NEAR(out.pitch, 0.3f, 1e-5);
  CMatrix m;
  m.fromEuler(a);
  CXform fm, vm;
  CXform::fromMatrix(fm, pos, m);
  CXform::viewFromMatrix(vm, pos, m);
  expectXform(fm, x, "fromMatrix");
  expectXform(vm, v, "viewFromMatrix");
}

TEST(Xform, Orthonormalize) {
  CXform x;
  CXform::fromEuler(x, CVector(1, 2, 3), {0.5f, -0.2f, 0.9f});
  CXform kept = x;
  CXform::orthonormalize(kept, false);
  expectXform(kept, x, "already orthonormal");

  CXform skewed = x;
  skewed.m[0][0] += 0.05f;
  skewed.m[1][2] -= 0.03f;
  // Row 2 was untouched by the two nudges above, so its length is now about 2.
  for (int j = 0; j < 3; j++) skewed.m[2][j] *= 2.0f;
  float len2 = std::sqrt(skewed.m[2][0] * skewed.m[2][0] + skewed.m[2][1] * skewed.m[2][1] +
                         skewed.m[2][2] * skewed.m[2][2]);
  EXPECT_GT(CXform::orthogonalityError(skewed), 1e-6f);
  CXform fixed = skewed;
  // With true, the rows become perpendicular but row 2 keeps its length. The error measured next
  // is near zero all the same, so it does not count row lengths.
  CXform::orthonormalize(fixed, true);
  EXPECT_LT(CXform::orthogonalityError(fixed), 1e-10f);
  EXPECT_NEAR(std::sqrt(fixed.m[2][0] * fixed.m[2][0] + fixed.m[2][1] * fixed.m[2][1] + fixed.m[2][2] * fixed.m[2][2]),
              len2, 1e-5);
  EXPECT_FLOAT_EQ(fixed.m[1][3], 2.0f);  // translation kept
  CXform::orthonormalize(fixed, false);
  // With false the rows also get unit length, which brings the determinant from about 2 to 1.
  EXPECT_NEAR(CXform::determinant(fixed), 1.0f, 1e-5);

  CXform rows = CXform::scalingXYZ(CVector(2, 0, 1));
  CXform::normalizeRows(rows);
  EXPECT_FLOAT_EQ(rows.m[0][0], 1);
  EXPECT_FLOAT_EQ(rows.m[1][1], 0);  // a zero row is left alone
}

}  // namespace
