// Camera paths: the default path, clamping, easing, focal lengths in log space, headings through
// the wrap, the key count held to the array, centring at setup and the saved block.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "actorfixture.h"
#include "collisionfixture.h"
#include "core/actors/campath.h"
#include "tools/lib/pathwriter.h"

using collide::expectVector;

namespace {

// Keys along x at 0, 1, 2, ... one second apart: Catmull-Rom is linear in the middle spans.
CCameraPath line(int count) {
  CCameraPath p;
  p.keyCount = count;
  for (int i = 0; i < count; i++) p.keys[i].position = CVector(float(i), 0, 0);
  p.updateTimes();
  return p;
}

TEST(CameraPath, TheDefaultPathRisesPastItsLastKeyAndReturns) {
  CCameraPathActor actor;
  EXPECT_EQ(actor.dormant, 1);
  struct SCase {
    float time, y;
  } cases[] = {{-1, 0}, {0, 0}, {1, 2}, {1.5f, 2.125f}, {2, 2}, {9, 2}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.time);
    CVector p;
    CEulerAngles o;
    float focal = 0;
    actor.sample(c.time, &p, &o, &focal);
    expectVector(p, 0, c.y, 0);
    EXPECT_NEAR(focal, 28.0f, 1e-4f);
  }
}

TEST(CameraPath, EmptyAndZeroLengthPaths) {
  CCameraPath empty;
  EXPECT_FLOAT_EQ(empty.evaluate(1).focalLength, 28.0f);
  CCameraPath still = line(3);
  for (int i = 0; i < 3; i++) still.keys[i].duration = 0;
  still.updateTimes();
  expectVector(still.evaluate(0.5f).position, 0, 0, 0);  // no length: key 0
  EXPECT_FLOAT_EQ(still.getTotalDuration(), 0.0f);
}

TEST(CameraPath, EasingSlowsOrSpeedsTheKeyAndIsCapped) {
  CCameraPath p = line(4);
  EXPECT_NEAR(p.evaluate(1.01f).position.x, 1.01f, 1e-4f);  // uniform speed without easing
  p.keys[1].easeOut = std::log(2.0f);  // E = 0.5
  EXPECT_NEAR(p.evaluate(1.01f).position.x, 1.005f, 2e-4f);
  EXPECT_NEAR(p.evaluate(1.5f).position.x, 1.5f, 1e-4f);  // both halves meet at the middle
  p.keys[2].easeIn = std::log(2.0f);
  EXPECT_NEAR(p.evaluate(1.99f).position.x, 1.995f, 2e-4f);
  // Very negative easing is capped at a slope of 10000.
  p.keys[1].easeOut = -50;
  const float capped = p.evaluate(1.00001f).position.x;
  p.keys[1].easeOut = -100;
  EXPECT_FLOAT_EQ(p.evaluate(1.00001f).position.x, capped);
  EXPECT_TRUE(std::isfinite(capped));
  EXPECT_GT(capped, 1.05f);
}

TEST(CameraPath, FocalLengthsBlendInLogSpaceAndHeadingsAcrossTheWrap) {
  CCameraPath p = line(2);
  p.keys[0].focalLength = 20;
  p.keys[1].focalLength = 80;
  p.keys[0].orient.heading = 3.0f;
  p.keys[1].orient.heading = -3.0f;
  p.updateTimes();
  const CCameraPath::SKey mid = p.evaluate(0.5f);
  EXPECT_NEAR(mid.focalLength, 40.0f, 1e-3f);
  EXPECT_NEAR(std::cos(mid.orient.heading), -1.0f, 1e-4f);  // through pi, not through 0
  EXPECT_NEAR(mid.orient.heading, 3.14159f, 1e-3f);
  // A focal length of 0 or less counts as a tiny one, so the blend stays finite.
  p.keys[1].focalLength = 0;
  p.updateTimes();
  EXPECT_TRUE(std::isfinite(p.logFocal[1]));
  EXPECT_NEAR(p.evaluate(1.0f).focalLength, 0.001f, 1e-6f);
}

TEST(CameraPath, TensionVelocityAndKeyIndices) {
  CCameraPath p = line(4);
  expectVector(p.getVelocity(1.25f), 1, 0, 0, 1e-3f);
  p.keys[1].tension = 1;
  EXPECT_FLOAT_EQ(p.evaluate(1.5f).tension, 0.5f);
  p.keys[1].duration = 2;  // starts 0, 1, 3, 4; total 5
  p.updateTimes();
  struct SCase {
    float time, index;
  } cases[] = {{-1, 0}, {0, 0}, {0.5f, 0.5f}, {2, 1.5f}, {4.5f, 3.5f}, {5, 4}, {9, 4}};
  for (const SCase& c : cases) {
    EXPECT_FLOAT_EQ(p.getKeyIndexAtTime(c.time), c.index) << c.time;
    if (c.time >= 0 && c.time <= 5) {
      EXPECT_FLOAT_EQ(p.getTimeAtKeyIndex(c.index), c.time) << c.index;
    }
  }
  EXPECT_FLOAT_EQ(p.getTimeAtKeyIndex(-2), 0);
  EXPECT_FLOAT_EQ(p.getTimeAtKeyIndex(7), 5);
}

TEST(CameraPathActor, SetupCentresTheActorOnItsPath) {
  CCameraPathActor actor;
  actor.position = CVector(5, 0, 0);
  actor.setupOrDie();
  expectVector(actor.position, 0, 1, 0);
  expectVector(actor.localBoxMin, 0, -1, 0);
  expectVector(actor.localBoxMax, 0, 1, 0);
  EXPECT_EQ(actor.drawable, 0);
  expectVector(actor.path.keys[1].position, 0, 2, 0);  // keys are world positions and stay
  CCameraPathActor none;
  none.path.keyCount = 0;
  none.path.updateTimes();
  none.position = CVector(3, 3, 3);
  none.setupOrDie();
  expectVector(none.position, 3, 3, 3);
  expectVector(none.localBoxMax, 1, 1, 1);
}

TEST(CameraPathActor, BlocksSaveAsTheWriterWritesAndHoldFortyKeys) {
  tools::SCameraPathBlock block;
  block.name = "path";
  block.keys.resize(3);
  block.keys[1] = {2, 1, 2, 3, 0.5f, 1.25f, 0, 35, 0.5f, 0.25f, -1};
  CCameraPathActor actor;
  actortest::loadBlock(&actor, tools::buildCameraPathBlock(block));
  ASSERT_EQ(actor.path.keyCount, 3);
  EXPECT_FLOAT_EQ(actor.path.keys[1].orient.heading, 1.25f);
  EXPECT_FLOAT_EQ(actor.path.keys[1].orient.pitch, 0.5f);
  EXPECT_FLOAT_EQ(actor.path.keyStart[3], 4.0f);
  EXPECT_EQ(actortest::saveBlock(&actor), tools::buildCameraPathBlock(block));

  // More keys than the array holds: the rest are read and dropped, the block still reads whole.
  block.keys.assign(41, tools::SCameraPathKey());
  CCameraPathActor many;
  actortest::loadBlock(&many, tools::buildCameraPathBlock(block));
  EXPECT_EQ(many.path.keyCount, CCameraPath::kMaxKeys);
  EXPECT_FLOAT_EQ(many.path.getTotalDuration(), 40.0f);
  // A larger count than the actor had starts the new keys as default keys.
  CCameraPathActor grown;
  grown.path.keys[2].focalLength = 99;
  block.keys.assign(3, tools::SCameraPathKey());
  std::string text = tools::buildCameraPathBlock(block);
  actortest::loadBlock(&grown, text);
  EXPECT_FLOAT_EQ(grown.path.keys[2].focalLength, 28.0f);
  // A negative count reads as no keys.
  const size_t at = text.find("\t3    // keyCount");
  ASSERT_NE(at, std::string::npos);
  text = text.substr(0, at) + "\t-2    // keyCount\n} CCameraPathActor \"path\"\n";
  CCameraPathActor negative;
  actortest::loadBlock(&negative, text);
  EXPECT_EQ(negative.path.keyCount, 0);
}

}  // namespace
