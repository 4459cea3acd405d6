// The crawler: its fire breath after a landed claw, its reach, its death during a breath and its
// drawing scale.
#include <gtest/gtest.h>

#include "core/creatures/crawler.h"
#include "creaturefixture.h"

namespace crawlertest {

using namespace creaturetest;

class Crawler : public CreatureFixture {
 protected:
  // The crawler facing a hero dx ahead; the state it first strikes or breathes in (-1: none).
  int attackAt(float dx, bool clawLanded, CCrawler** out = nullptr) {
    placeHero(CVector(-20 + dx, 0, 4));
    CCrawler* c = spawn<CCrawler>(CVector(-20, 0, 4));
    c->clawHitFlag = clawLanded ? 1 : 0;
    if (out) *out = c;
    for (int i = 0; i < 4; i++) {
      step(c);
      const int m = c->currentState();
      if (m >= 2 && m <= 5) return m;
    }
    return -1;
  }
};

// Beyond its reach of 8 the crawler breathes only at 12..16 and only after a landed swipe; in
// between it does nothing but close in.
TEST_F(Crawler, BreathOnlyAfterALandedClawAndOnlyAt12To16) {
  const struct {
    float dx;
    bool landed;
    bool breathes;
  } cases[] = {{14, false, false}, {14, true, true}, {10, true, false}, {17, true, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(attackAt(c.dx, c.landed) == 5, c.breathes) << c.dx << " " << c.landed;
    room.remove(creatures.back().get());
  }
  // Within reach it swipes or head-strikes.
  const int m = attackAt(3, false);
  EXPECT_TRUE(m == 2 || m == 3) << m;
}

// One breath hurts the hero once however many frames of its window pass, and it clears the
// landed-swipe flag.
TEST_F(Crawler, OneHurtPerBreath) {
  CCrawler* c = nullptr;
  ASSERT_EQ(attackAt(13, true, &c), 5);
  run(c, 60);
  EXPECT_EQ(c->clawHitFlag, 0);
  EXPECT_EQ(recorders.effects, std::vector<std::string>{"fireBreath.fx"});
  EXPECT_GT(heroActor.damages.size(), 1u);
  EXPECT_EQ(heroActor.landedHits(), 1);
}

// Five crawlers that have landed a swipe breathe at the hero 13 ahead, each breath then played
// at one frame time: every breath hurts him once. Its first test comes 0.4 s after the breath came
// into its window, which stays open after that however long the frames.
TEST_F(Crawler, EveryBreathHurtsOnceAtEveryFrameRate) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
    for (int i = 0; i < 5; i++) {
      heroActor.damages.clear();
      CCrawler* c = nullptr;
      ASSERT_EQ(attackAt(13, true, &c), 5) << "crawler " << i;
      for (float t = 0; t < 4 && c->currentState() == 5; t += dt) stepAt(c, dt);
      EXPECT_EQ(heroActor.landedHits(), 1) << "crawler " << i << " at speed " << c->speedFactor;
      room.remove(c);
    }
  }
}

// A crawler that dies while breathing stops the breath at once.
TEST_F(Crawler, DeathStopsTheBreath) {
  CCrawler* c = nullptr;
  ASSERT_EQ(attackAt(13, true, &c), 5);
  run(c, 12);
  ASSERT_TRUE(gCreatureCalls.isEffectActive(c->breathEffect));
  SDamage d = hit(EDamageType::kBullet, 1000);
  c->onDamage(&d);
  EXPECT_FALSE(gCreatureCalls.isEffectActive(c->breathEffect));
}

// Drawn at three quarters of its model's size, its collision radius unchanged; stunned 2..3 s.
TEST_F(Crawler, DrawnSmallerAndStunnedTwoToThreeSeconds) {
  CCrawler* c = spawn<CCrawler>(CVector(-20, 0, 4));
  step(c);
  const SPoseBone* root = c->model.getBoneTransform(0);
  EXPECT_FLOAT_EQ(root->scale.x, 0.75f);
  EXPECT_FLOAT_EQ(root->scale.y, 0.75f);
  EXPECT_FLOAT_EQ(root->translation.y, 1.5f * 0.75f);
  EXPECT_EQ(c->radius, 2.5f);
  SDamage d = hit(EDamageType::kSonic, 1);
  c->onDamage(&d);
  EXPECT_GE(c->stunTimer, 2.0f);
  EXPECT_LE(c->stunTimer, 3.0f);
}

}  // namespace crawlertest
