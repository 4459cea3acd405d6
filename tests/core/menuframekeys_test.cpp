// The backdrop key pieces: the start state, the poses, the steps (one at most, and none once a
// move has begun), and the pieces placed and drawn between their keys on a recording renderer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/menus/menuframekeys.h"
#include "engine/draw/mini3d.h"
#include "renderentry.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace {

std::vector<SD3DTLVertex> gDrawn;
int recordQuad(const SD3DTLVertex* v, int count, const uint16_t*, int, int) {
  gDrawn.insert(gDrawn.end(), v, v + count);
  return 1;
}

class BackgroundKeys : public testing::Test {
 protected:
  void SetUp() override {
    savedWidth_ = gDisplay.width;
    gDisplay.width = 1280;  // s = 2
    initBackgroundKeys();
  }
  void TearDown() override { gDisplay.width = savedWidth_; }
  static const SBackgroundKeys& piece(int i) { return gBackgroundKeys.pieces[i]; }

 private:
  int savedWidth_ = 640;
};

TEST_F(BackgroundKeys, StartsAtHome) {
  EXPECT_EQ(gBackgroundKeys.pose, 0);
  EXPECT_EQ(gBackgroundKeys.previousPose, -1);
  EXPECT_EQ(gBackgroundKeys.moving, 0);
  for (int i = 0; i < kNumBackgroundPieces; i++) {
    float x, y, rect[4];
    getBackgroundPieceHome(i, &x, &y);
    getBackgroundPieceRect(i, rect);
    const SBackgroundKeys& p = piece(i);
    EXPECT_EQ(p.colour, 0xFD000000u) << i;
    EXPECT_FLOAT_EQ(p.uLeft, rect[0] / 1024.0f) << i;
    EXPECT_FLOAT_EQ(p.vBottom, rect[3] / 1024.0f) << i;
    // The cut's size in texels / 1024 x 512 x s, a hair larger.
    EXPECT_FLOAT_EQ(p.width, (rect[1] - rect[0]) / 1024.0f * 1024.0f * (1.0f + 2.0f / 1023.0f)) << i;
    for (const SBackgroundKey& k : p.keys) {
      EXPECT_EQ(k.x, x);
      EXPECT_EQ(k.y, y);
      EXPECT_EQ(k.strength, 0.0f);
    }
  }
  float x, y;
  getBackgroundPieceHome(4, &x, &y);
  float hx = 0, hy = 0;
  gDisplay.width = 640;
  getBackgroundPieceHome(4, &hx, &hy);
  EXPECT_FLOAT_EQ(x, 2 * hx);
}

TEST_F(BackgroundKeys, FirstStepUpEvaluatesPoseOneAndLaterStepsDoNothing) {
  const SBackgroundKey home = piece(4).keys[1];
  const SBackgroundKey home14 = piece(14).keys[2];
  stepBackgroundPoseUp();
  EXPECT_EQ(gBackgroundKeys.pose, 1);
  EXPECT_EQ(gBackgroundKeys.previousPose, 0);
  EXPECT_EQ(gBackgroundKeys.moving, 1);
  EXPECT_FLOAT_EQ(piece(4).keys[1].y, home.y + 360.0f);  // 180 down, at s = 2
  EXPECT_FLOAT_EQ(piece(14).keys[2].x, home14.x + 360.0f);
  const float strengths[] = {0.0f, 0.4f, 0.8f, 0.8f, 0.8f};
  for (int k = 0; k < kNumBackgroundKeys; k++) EXPECT_FLOAT_EQ(piece(7).keys[k].strength, strengths[k]);
  EXPECT_FLOAT_EQ(gBackgroundKeys.weights[0], 0.25f);
  EXPECT_FLOAT_EQ(gBackgroundKeys.weights[3], 1.0f);

  // The move never ends, so neither direction steps again.
  const SBackgroundKeyState before = gBackgroundKeys;
  stepBackgroundPoseUp();
  stepBackgroundPoseDown();
  EXPECT_EQ(gBackgroundKeys.pose, 1);
  EXPECT_EQ(gBackgroundKeys.previousPose, 0);
  EXPECT_EQ(piece(4).keys[1].y, before.pieces[4].keys[1].y);
}

TEST_F(BackgroundKeys, PosesAndStepDown) {
  evaluateBackgroundPose(2);
  for (const SBackgroundKey& k : piece(0).keys) EXPECT_FLOAT_EQ(k.strength, 0.8f);
  evaluateBackgroundPose(3);  // no such pose: nothing changes
  EXPECT_FLOAT_EQ(piece(0).keys[0].strength, 0.8f);
  gBackgroundKeys.moving = 1;
  evaluateBackgroundPose(0);
  EXPECT_EQ(gBackgroundKeys.moving, 0);
  EXPECT_EQ(piece(0).keys[0].strength, 0.0f);

  // Down from 0 does nothing; from 2 after coming from 3 it evaluates pose 2.
  stepBackgroundPoseDown();
  EXPECT_EQ(gBackgroundKeys.pose, 0);
  gBackgroundKeys.pose = 2;
  gBackgroundKeys.previousPose = 3;
  stepBackgroundPoseDown();
  EXPECT_EQ(gBackgroundKeys.pose, 1);
  EXPECT_EQ(gBackgroundKeys.previousPose, 2);
  EXPECT_FLOAT_EQ(piece(0).keys[0].strength, 0.8f);
}

TEST_F(BackgroundKeys, AnimationEndsOnTheLastKeyAndDrawsEveryPiece) {
  stepBackgroundPoseUp();
  golden::installTexture("backKeys.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
  int savedClip[4];
  memcpy(savedClip, CMini3D::clipRect, sizeof savedClip);
  const int screen[4] = {0, 0, 1279, 959};
  memcpy(CMini3D::clipRect, screen, sizeof screen);
  gDrawn.clear();
  {
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawTLVertices = recordQuad;
    gBackgroundKeys.ramp.firstFrame = 0;
    gBackgroundKeys.ramp.value = 1.0f;  // the ramp has arrived
    animateBackgroundKeys();
  }
  memcpy(CMini3D::clipRect, savedClip, sizeof savedClip);
  EXPECT_EQ(gBackgroundKeys.progress, 1.0f);
  EXPECT_FLOAT_EQ(piece(4).x, piece(4).keys[4].x);
  EXPECT_FLOAT_EQ(piece(4).y, piece(4).keys[4].y);
  // Strength 0.8 of the grey 0x64.
  EXPECT_EQ(piece(4).colour, 0xFF505050u);
  EXPECT_EQ(gDrawn.size(), size_t(4 * kNumBackgroundPieces));
}

}  // namespace
