// The flame sheet's frame table, the particles' seeding by layer and their ageing.
#include <gtest/gtest.h>

#include "core/hud/hudflame.h"
#include "core/hud/overlay.h"
#include "core/state/chudtimer.h"
#include "core/state/game.h"

namespace {

TEST(HudFlame, FrameEdgesAsSharesOfTheSheet) {
  struct Case {
    int frame;
    // Edges are in pixels of a 512-pixel sheet; the checks divide them by 512.
    float left, right, top, bottom;
  } cases[] = {
      {17, 465, 511, 473, 511},
      {20, 0, 1, 0, 1},  // outside the table: one pixel at the corner
      {-1, 0, 1, 0, 1},
      {2, 0, 127, 200, 344},
      {9, 0, 146, 0, 73},  // a repeat of frame 0
  };
  for (const Case& c : cases) {
    float l, r, t, b;
    getFlameFrameRect(&l, &r, &t, &b, c.frame);
    EXPECT_FLOAT_EQ(l, c.left / 512.0f) << c.frame;
    EXPECT_FLOAT_EQ(r, c.right / 512.0f) << c.frame;
    EXPECT_FLOAT_EQ(t, c.top / 512.0f) << c.frame;
    EXPECT_FLOAT_EQ(b, c.bottom / 512.0f) << c.frame;
  }
  // Spans are plain differences of the edges, with no extra pixel: 127 - 0 wide and 344 - 200
  // high.
  float l, r, t, b;
  getFlameFrameRect(&l, &r, &t, &b, 2);
  EXPECT_FLOAT_EQ(r - l, 127.0f / 512.0f);
  EXPECT_FLOAT_EQ(b - t, 144.0f / 512.0f);
}

TEST(HudFlame, SeedingKeepsEachLayerInItsFramesAndSizesByTheFirstLayer) {
  // Inclusive frame bounds for each layer, in layer order; 19 is the highest because 20 already
  // falls outside the table.
  const int ranges[3][2] = {{7, 9}, {0, 3}, {10, 19}};
  for (int round = 0; round < 20; round++) {
    sFlame flame;
    for (int i = 0; i < kFlameParticles; i++) {
      float l, r, t, b;
      // Looked up once per index from layer 0, so the particles at that index in the other layers
      // must share this size even when their own frames differ.
      getFlameFrameRect(&l, &r, &t, &b, flame.layers[0][i].frame);
      for (int layer = 0; layer < kFlameLayers; layer++) {
        const particle& p = flame.layers[layer][i];
        EXPECT_GE(p.frame, ranges[layer][0]);
        EXPECT_LE(p.frame, ranges[layer][1]);
        EXPECT_FLOAT_EQ(p.age, float(i) * 0.1f);
        EXPECT_FLOAT_EQ(p.life, 1.0f);
        EXPECT_FLOAT_EQ(p.width, r - l);
        EXPECT_FLOAT_EQ(p.height, b - t);
        EXPECT_EQ(p.z, 0.0f);
        // Even particles lean one way, odd ones the other.
        if (i % 2 == 0) {
          // Zero passes both branches, so a particle with no lean is accepted at either parity.
          EXPECT_GE(p.x, 0.0f);
        } else {
          EXPECT_LE(p.x, 0.0f);
        }
      }
    }
    EXPECT_EQ(flame.active, 1);
    EXPECT_EQ(flame.scaleX, 1.0f);
  }
}

TEST(HudFlame, UpdateAgesByTheLongRampAndReseedsSpentParticlesWithTheRemainder) {
  gHud.longTimer.set(0.0f, 100000.0f, 1.0f, CHUDTimer::kOnce);
  gFrameTicks = 65536 / 4;  // 0.25 s
  sFlame flame;
  // Particle 4 goes from 0.4 to 0.65, short of its life of 1, so the marker must survive the
  // update.
  flame.layers[1][4].x = 5.0f;  // a particle that does not start over keeps its place
  updateFlame(&flame);
  EXPECT_FLOAT_EQ(gHud.longTimer.step, 0.25f);
  for (int layer = 0; layer < kFlameLayers; layer++) {
    // Starting ages are index * 0.1: particle 7 reaches 0.95 and lives on, while particle 8
    // reaches 1.05 and restarts at 0.05.
    EXPECT_NEAR(flame.layers[layer][0].age, 0.25f, 1e-5f);
    EXPECT_NEAR(flame.layers[layer][9].age, 0.15f, 1e-5f);  // 1.15 of a life of 1
    EXPECT_NEAR(flame.layers[layer][8].age, 0.05f, 1e-5f);
    EXPECT_NEAR(flame.layers[layer][7].age, 0.95f, 1e-5f);
  }
  EXPECT_EQ(flame.layers[1][4].x, 5.0f);
  // A reset reseeds particles whatever their age, so the staggered ages return and the marker
  // goes.
  resetFlame(&flame);
  EXPECT_FLOAT_EQ(flame.layers[2][9].age, 0.9f);
  EXPECT_NE(flame.layers[1][4].x, 5.0f);
}

}  // namespace
