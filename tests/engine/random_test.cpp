/*
 * Checks the seeded random generator, the scopes that keep side draws out of the game's sequence,
 * and the angle, clamp, table and vector helpers built around it. Sequence tests seed, note the
 * first draws, seed again with the same number and compare what each scope then yields. The state
 * is global, so a test that depends on particular draws seeds first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/math/random.h"
#include "engine/math/vector.h"

namespace {

TEST(Random, GeneratorSequenceAndConversions) {
  seedRandom(1);
  EXPECT_EQ(randomDraw(), 16838);
  seedRandom(1);
  EXPECT_FLOAT_EQ(randomUnit(), 16838.0f / 32767.0f);
}

// What a frame draws must not move the game's sequence: draws inside a drawing scope (nested
// too) come from a state of their own, and the game's draws go on as if none were made.
TEST(Random, DrawingScopeLeavesTheGamesSequenceAlone) {
  seedRandom(5);
  const int first = randomDraw(), second = randomDraw(), third = randomDraw();
  seedRandom(5);
  EXPECT_EQ(randomDraw(), first);
  {
    const CDrawingRandomScope drawing;
    EXPECT_EQ(randomDraw(), first) << "the drawing's state is seeded with the game's";
    {
      const CDrawingRandomScope nested;
      // The nested scope draws on from the outer scope's state and doesn't start again, and the
      // outer one then goes on with the third number.
      EXPECT_EQ(randomDraw(), second);
    }
    EXPECT_EQ(randomDraw(), third);
  }
  // The game had drawn once before the scope opened, so its next number is the second, however
  // many the scopes took.
  EXPECT_EQ(randomDraw(), second);
  EXPECT_EQ(randomDraw(), third);
}

// The sound's draws have a state of their own as well, apart from the drawing's, in any nesting.
TEST(Random, SoundScopeHasAStateOfItsOwn) {
  seedRandom(5);
  const int first = randomDraw(), second = randomDraw();
  seedRandom(5);
  {
    const CSoundRandomScope sound;
    EXPECT_EQ(randomDraw(), first) << "the sound's state is seeded with the game's";
    {
      const CDrawingRandomScope drawing;
      EXPECT_EQ(randomDraw(), first) << "the drawing's state is not the sound's";
      const CSoundRandomScope nested;
      // Opening a sound scope inside the drawing's returns to the sound's state, which has given
      // one number so far.
      EXPECT_EQ(randomDraw(), second);
    }
  }
  EXPECT_EQ(randomDraw(), first);
  {
    const CDrawingRandomScope drawing;
    // The drawing's state outlives its scope: it gave its first number above and goes on from
    // there.
    EXPECT_EQ(randomDraw(), second);
  }
}

TEST(Random, DetachedScopeLeavesEverySequenceWhereItWas) {
  seedRandom(9);
  const int first = randomDraw(), second = randomDraw();
  seedRandom(9);
  {
    const CDetachedRandomScope detached;
    EXPECT_EQ(randomDraw(), first) << "it draws on from the state it was opened over";
    EXPECT_EQ(randomDraw(), second);
  }
  EXPECT_EQ(randomDraw(), first) << "the game's sequence goes on as if nothing was drawn";
  const CDrawingRandomScope drawing;
  {
    const CDetachedRandomScope detached;
    // The result is dropped; the draw is made only to show that the drawing's state doesn't move.
    randomDraw();
  }
  EXPECT_EQ(randomDraw(), first) << "and so does the drawing's";
}

TEST(Random, IntegersAndChancesCoverTheirRange) {
  seedRandom(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; i++) {
    int v = randomInt(0, 9);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 9);
    seen.insert(v);
    EXPECT_EQ(randomInt(3, 3), 3);
    EXPECT_FALSE(randomChance(0.0f));
    EXPECT_TRUE(randomChance(1.0f));
    float f = randomFloat(-2.0f, 2.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 2.0f);
  }
  // Both bounds can come up, so 0 to 9 makes ten values.
  EXPECT_EQ(seen.size(), 10u);
}

TEST(Random, AngleWrapping) {
  EXPECT_NEAR(wrapAnglePi(1.5f * kPi), -0.5f * kPi, 1e-5);
  // Pi is kept as it is and not turned into -pi.
  EXPECT_EQ(wrapAnglePi(kPi), kPi);
  EXPECT_NEAR(wrapAngle2Pi(-0.5f * kPi), 1.5f * kPi, 1e-5);
  EXPECT_EQ(clampAngle(4.0f, 5.0f), 4.0f);
  // 4 wraps to 4 - 6.283 = -2.283, so it is clamped to -1 and not to 1. Within a limit of 5 it
  // comes back unwrapped.
  EXPECT_NEAR(clampAngle(4.0f, 1.0f), -1.0f, 1e-6);
}

TEST(Random, ClampsAndRanges) {
  EXPECT_EQ(clampFloat(5, 1, 3), 5);  // crossed bounds: the lower one wins
  EXPECT_EQ(clampSymmetric(-7, 2), -2);
  EXPECT_EQ(clampInt(0, 12, 10), 10);
  EXPECT_EQ(compareToRange(0, 0, 10), 0);
  // The value stands between the bounds: 10.5 lies above 0 to 10 and gives 1.
  EXPECT_EQ(compareToRange(0, 10.5f, 10), 1);
  EXPECT_EQ(compareToRange(0, -0.5f, 10), -1);
  EXPECT_TRUE(isInRange(0, 10, 10));
  EXPECT_FALSE(isInSymmetricRange(-1.5f, 1));
}

TEST(Random, ReciprocalTable) {
  initReciprocalTable();
  // Entry n is 0xFFFFFFFF / n rounded down. Entry 0, which can't be divided, holds the same as
  // entry 1.
  EXPECT_EQ(gReciprocalTable[0], 0xFFFFFFFFu);
  EXPECT_EQ(gReciprocalTable[1], 0xFFFFFFFFu);
  EXPECT_EQ(gReciprocalTable[2], 0x7FFFFFFFu);
  EXPECT_EQ(gReciprocalTable[3], 0xFFFFFFFFu / 3);
}

TEST(Random, VectorsInConesAndSpheres) {
  seedRandom(3);
  CVector dir(3, 4, 0), out;
  // An angle of 0 gives the direction back with its length, here 5. A zero vector stays zero.
  randomVectorInCone(out, dir, 0);
  EXPECT_NEAR(out.x, 3, 1e-5);
  EXPECT_NEAR(out.y, 4, 1e-5);
  EXPECT_NEAR(out.z, 0, 1e-5);
  randomVectorInCone(out, CVector(0, 0, 0), 0.5f);
  EXPECT_EQ(out.length(), 0.0f);
  for (int i = 0; i < 200; i++) {
    randomVectorInCone(out, CVector(0, 0, 2), 0.1f);
    EXPECT_NEAR(out.length(), 2, 1e-4);
    // At 0.1 radians off the axis z is still 2 * cos(0.1) = 1.99.
    EXPECT_GT(out.z, 1.9f);
    randomUnitVector(out);
    EXPECT_NEAR(out.length(), 1, 1e-4);
    randomPointInSphere(out);
    EXPECT_LE(out.length(), 1.0001f);
  }
  clampVector(out, CVector(-5, 0.5f, 5), 1);
  EXPECT_EQ(out.x, -1);
  EXPECT_EQ(out.y, 0.5f);
  EXPECT_EQ(out.z, 1);
}

TEST(Random, LaunchVelocity) {
  CVector v;
  float t;
  EXPECT_FALSE(solveLaunchVelocity(CVector(10, 0, 0), 0, 100, 0, 10, -1, 1, -9.8f, &v, &t));
  EXPECT_FALSE(solveLaunchVelocity(CVector(0, 5, 0), 0, 100, 0, 10, -1, 1, -9.8f, &v, &t));
  seedRandom(5);
  CVector offset(10, 2, 5);
  ASSERT_TRUE(solveLaunchVelocity(offset, 0, 1000, 0, 100, -1.5f, 1.5f, -9.8f, &v, &t));
  // The throw reaches the target at the time given.
  EXPECT_NEAR(v.x * t, offset.x, 1e-3);
  EXPECT_NEAR(v.z * t, offset.z, 1e-3);
  // Gravity pulls along negative y, so the height after t is v.y * t less half of 9.8 * t * t.
  EXPECT_NEAR(v.y * t - 0.5f * 9.8f * t * t, offset.y, 1e-2);
}

}  // namespace
