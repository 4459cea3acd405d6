/*
 * Drives particles over the fixture's fake ground plane and checks where they end up. launch()
 * sets position, velocity and life and predicts the impact; run() then steps update() frame by
 * frame, with the fixture's frame time of 1/30 second. CBouncer saves what each impact handler
 * call sees, for the bounce and ground-height tests to compare.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/fx/orvexparticle.h"
#include "fxfixture.h"

using fxtest::FxTest;

namespace {

// Bounces on every impact and counts them.
class CBouncer : public COrvexParticle {
 public:
  int onImpact(const CVector& normal) override {
    impacts++;
    lastNormal = normal;
    // Saved here because the velocity is still the incoming one; the mirrored 37 percent is
    // applied after this handler returns.
    velocityAtImpact = velocity;
    return 0;
  }
  int impacts = 0;
  CVector lastNormal{0, 0, 0};
  CVector velocityAtImpact{0, 0, 0};
};

void run(COrvexParticle& p, int frames) {
  for (int i = 0; i < frames; i++) p.update();
}

TEST_F(FxTest, ParticlesFallAndStopOnTheGround) {
  fxSetGroundPlane(CVector(0, 0, 0), CVector(0, 1, 0), 0);
  COrvexParticle still;
  const CVector zero(0, 0, 0);
  // With a life of 0 nothing moves: ten updates leave the height at exactly 10.
  still.launch(CVector(0, 10, 0), &zero, 0.0f);
  run(still, 10);
  EXPECT_EQ(still.position.y, 10.0f);

  COrvexParticle drop;
  drop.launch(CVector(0, 10, 0), &zero, 5.0f);
  // Falling 10 units at 32 units per second squared takes sqrt(2 * 10 / 32), about 0.79 seconds,
  // well within the 60 frames (2 seconds) run below.
  EXPECT_NEAR(drop.timeToImpact, std::sqrt(20.0f / 32.0f), 1e-3f);
  run(drop, 60);
  EXPECT_NEAR(drop.position.y, 0.0f, 1e-3f);  // the exact point of impact
  EXPECT_EQ(drop.life, 0.0f);

  // An impact beyond the life: it stops in mid-air.
  COrvexParticle brief;
  brief.launch(CVector(0, 10, 0), &zero, 0.5f);
  run(brief, 30);
  EXPECT_NEAR(brief.position.y, 10.0f - 16.0f * 0.25f, 0.05f);
}

TEST_F(FxTest, BouncesMirrorTheVelocityAndKeepThirtySevenPercent) {
  fxSetGroundPlane(CVector(0, 0, 0), CVector(0, 1, 0), 0);
  CBouncer b;
  const CVector v(6, -4, 0);
  b.launch(CVector(0, 2, 0), &v, 5.0f);
  while (b.impacts == 0 && b.life > 0.0f) b.update();
  ASSERT_EQ(b.impacts, 1);
  EXPECT_NEAR(b.velocity.x, 0.37f * b.velocityAtImpact.x, 1e-4f);
  EXPECT_NEAR(b.velocity.y, -0.37f * b.velocityAtImpact.y, 1e-4f);
  EXPECT_GT(b.velocity.y, 0.0f);
  EXPECT_LT(b.timeToImpact, COrvexParticle::kNoImpact);  // the next impact is predicted
}

TEST_F(FxTest, GroundHeightModeFindsGroundWithinTenUnits) {
  fxSetGroundPlane(CVector(0, 0, 0), CVector(0, 1, 0), 0);
  const CVector zero(0, 0, 0);
  struct {
    float height;
    float ground;
  } cases[] = {{5.0f, 0.0f}, {10.5f, COrvexParticle::kNoGround}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "launched at height " << c.height);
    CBouncer p;
    p.collisionMode = COrvexParticle::kGroundHeight;
    p.launch(CVector(0, c.height, 0), &zero, 3.0f);
    EXPECT_NEAR(p.groundHeight, c.ground, 1e-3f);
    // 30 frames are one second, a fall of 16 units: from 5 the ground is reached after about 0.56
    // seconds, from 10.5 the fall ends near -5.5.
    run(p, 30);
    if (c.ground == 0.0f) {
      EXPECT_GE(p.impacts, 1);
      EXPECT_GE(p.position.y, 0.0f);
    } else {
      EXPECT_EQ(p.impacts, 0);
      EXPECT_LT(p.position.y, -0.5f);  // fell through the floor
    }
  }
}

TEST_F(FxTest, BaseParticlesCannotRender) {
  COrvexParticle p;
  EXPECT_DEATH(p.render(), "Base class shouldn't render");
}

}  // namespace
