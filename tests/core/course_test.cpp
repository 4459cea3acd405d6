// Course keys: the golden course file, sampling looped and held, the blend threshold, and the
// loader's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/game/course.h"
#include "engine/base/kvstream.h"
#include "workfolder.h"

namespace coursetest {

const float kHalf = 0.70710678f;

void readText(CCourse* course, std::string text) {
  CInStreamMemory in(text.data(), int(text.size()));
  course->read(&in, "test.crs");
}

// Two rotations are the same when their quaternions agree up to sign.
void expectSameRotation(const CQuaternion& a, const CQuaternion& b) {
  const float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << a.w << " " << a.x << " " << a.y << " " << a.z;
}

class Course : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("data");
    std::filesystem::copy_file(QUELMAR_TEST_DATA "/course/square.crs", "data/square.crs");
    square_.load("square.crs");
  }
  CVector at(float t, CQuaternion* q = nullptr) {
    CVector p;
    CQuaternion r;
    square_.sampleQuaternion(t, p, r);
    if (q) *q = r;
    return p;
  }
  testutil::WorkFolder work_;
  CCourse square_;
};

TEST_F(Course, TheGoldenFileLoadsFourLoopingKeys) {
  ASSERT_EQ(square_.keyCount, 4);
  EXPECT_EQ(square_.looping, 1);
  EXPECT_FLOAT_EQ(square_.keys[1].x, 10.0f);
  EXPECT_FLOAT_EQ(square_.keys[2].y, 10.0f);
  const CQuaternion& r = square_.keys[3].rotation;
  EXPECT_FLOAT_EQ(r.w, -kHalf);
  EXPECT_FLOAT_EQ(r.y, kHalf);
  // Loading again replaces the keys.
  square_.load("square.crs");
  EXPECT_EQ(square_.keyCount, 4);
  square_.free();
  EXPECT_EQ(square_.keyCount, 0);
  EXPECT_EQ(square_.keys, nullptr);
}

TEST_F(Course, ALoopingCourseWrapsBothWays) {
  CQuaternion q;
  // 4.5 blends keys 0 and 1; the rotation is halfway to a quarter turn.
  CVector p = at(4.5f, &q);
  EXPECT_NEAR(p.x, 5.0f, 1e-4f);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  expectSameRotation(q, CQuaternion::fromRotationY(float(M_PI) / 4));
  // -0.5 blends keys 3 and 0, the short way round from three quarters to a whole turn.
  p = at(-0.5f, &q);
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.y, 5.0f, 1e-4f);
  expectSameRotation(q, CQuaternion::fromRotationY(-float(M_PI) / 4));
  // Whole turns of the course land on the keys themselves.
  for (float t : {-8.0f, -4.0f, 0.0f, 4.0f, 12.0f}) EXPECT_NEAR(at(t).x, 0.0f, 1e-4f) << t;
  EXPECT_NEAR(at(-7.0f).x, 10.0f, 1e-4f);

  // The Euler form agrees: heading a quarter turn at key 1.
  CVector position;
  CEulerAngles angles;
  square_.sample(1.0f, position, angles);
  EXPECT_NEAR(std::fabs(angles.heading), float(M_PI) / 2, 1e-3f);
}

TEST_F(Course, ACourseThatDoesNotLoopHoldsItsEnds) {
  square_.looping = 0;
  CQuaternion q;
  for (float t : {-3.0f, -0.0001f, 0.0f}) {
    const CVector p = at(t, &q);
    EXPECT_EQ(p.x, 0.0f) << t;
    EXPECT_EQ(p.y, 0.0f) << t;
    EXPECT_EQ(q.w, 1.0f) << t;
  }
  for (float t : {3.0f, 3.5f, 100.0f}) {
    const CVector p = at(t, &q);
    EXPECT_EQ(p.x, 0.0f) << t;
    EXPECT_EQ(p.y, 10.0f) << t;
    EXPECT_EQ(q.w, square_.keys[3].rotation.w) << t;
  }
  EXPECT_NEAR(at(2.5f).x, 5.0f, 1e-4f);
}

TEST_F(Course, AFractionOfATenthOfAPercentOrLessIsTheKeyItself) {
  CQuaternion q;
  CVector p = at(2.001f, &q);  // a fraction just below 0.001
  EXPECT_EQ(p.x, 10.0f);
  EXPECT_EQ(p.y, 10.0f);
  EXPECT_EQ(q.w, 0.0f);
  EXPECT_EQ(q.y, 1.0f);
  p = at(2.002f, &q);
  EXPECT_LT(p.x, 10.0f);
  EXPECT_NE(q.w, 0.0f);
}

TEST(CourseEmpty, AnEmptyCourseSamplesTheOriginUnturned) {
  CCourse empty;
  CVector p{1, 2, 3};
  CQuaternion q{0, 1, 0, 0};
  empty.sampleQuaternion(2.5f, p, q);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.z, 0.0f);
  EXPECT_EQ(q.w, 1.0f);
  CEulerAngles angles{1, 1, 1};
  empty.sample(-1.0f, p, angles);
  EXPECT_EQ(angles.heading, 0.0f);
  EXPECT_EQ(empty.looping, 1);
}

TEST(CourseDeathTest, MissingFilesAndBadDataAreFatal) {
  testutil::WorkFolder work;
  CCourse course;
  EXPECT_DEATH(course.load("nowhere.crs"), "CCourse::load - can't open data\\\\nowhere.crs");
  const std::string head = "; c\n0\n; c\n";
  const char* bad = "CCourse::load - bad course data\\\\test.crs";
  for (const std::string& text : {
           head + "0,1\n; k\n",                            // no keys
           head + "-2,1\n; k\n",                           // a negative count
           head + "\n",                                    // no count line
           head + "2,0\n; k\n1,2,3, 1,0,0,0\n",            // a key line missing
           head + "1,0\n; k\n1,2,x, 1,0,0,0\n",            // a key line that does not parse
           head + "2000000000,1\n; k\n1,2,3, 1,0,0,0\n",  // more keys than the file holds
       })
    EXPECT_DEATH(readText(&course, text), bad) << text;
}

}  // namespace coursetest
