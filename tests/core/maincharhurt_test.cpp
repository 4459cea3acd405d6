// The demo hero over a minute of play after a hit, stepped as play steps him, at 8 and 60 frames a
// second: running back and forth through a creature costs him its contact hit again and again,
// each with its flash, also in fall mode, where a hit only holds him for a moment; standing idle,
// the idle animations follow one another; and the push weight boss mode gives him decides whether
// he gives way to a creature on a scripted walk.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/creatures/beast.h"
#include "core/state/eventlist.h"
#include "creaturefixture.h"
#include "scenefixture.h"

namespace maincharhurttest {

using namespace creaturetest;

constexpr float kHalfPi = 1.5707964f;
constexpr float kMinute = 60.0f;

class HeroMinute : public CreatureFixture, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    dt = 1.0f / float(GetParam());
    gGame.dt = dt;
    setUpHeroAt(CVector(-9, 0, 4));
  }
  void TearDown() override {
    gGame.dt = kDt;
    CreatureFixture::TearDown();
  }
  // As the set's actor pass runs him: the set's current actor while he steps.
  void frame() {
    gWorldFrame++;
    gCurrentActor = &heroActor;
    heroActor.process(dt);
    gCurrentActor = nullptr;
  }
  int frames() const { return int(kMinute / dt + 0.5f); }
  // The creature's contact hits that took health.
  int contactHits(const COrvexActor* creature) const {
    int n = 0;
    for (const SDamage& d : heroActor.damages)
      n += d.source == creature && d.damageType == EDamageType::kGeneric ? 1 : 0;
    return n;
  }

  float dt = kDt;
};

// The player runs him back and forth through a beast standing in the middle of the room for a
// minute: each turn at the ends is a pass.
struct SRunResult {
  int hits = 0, flashes = 0, passes = 0;
};

class HeroContactMinute : public HeroMinute {
 protected:
  void TearDown() override {
    gPortalSet.freeMemory();
    HeroMinute::TearDown();
  }
  SRunResult runThroughBeast() {
    beast = spawn<CBeast>(CVector(0, 0, 4));
    // His contact sweep asks the set itself: a floor room holds the two of them.
    setfix::loadSet(setfix::floorSet(0));
    gPortalSet.linkActor(&heroActor);
    gPortalSet.linkActor(beast);
    SRunResult r;
    float lastFlash = heroActor.hurtFlashTime;
    float forward = 1.0f;
    for (int i = 0; i < frames(); i++) {
      if ((forward > 0 && heroActor.position.x > 9) || (forward < 0 && heroActor.position.x < -9)) {
        forward = -forward;
        r.passes++;
      }
      heroActor.controls.forward = forward;
      frame();
      if (heroActor.hurtFlashTime > lastFlash) r.flashes++;
      lastFlash = heroActor.hurtFlashTime;
    }
    r.hits = contactHits(beast);
    return r;
  }

  CBeast* beast = nullptr;
};

TEST_P(HeroContactMinute, RunningThroughACreatureCostsItsContactHitAndAFlashEveryTime) {
  if (HasFatalFailure()) return;
  const SRunResult r = runThroughBeast();
  // Some 80 passes; after each hit he is spared for 1 to 1.5 s, so at least every other pass hurts.
  EXPECT_GE(r.passes, 40);
  EXPECT_GE(r.hits, 20);
  EXPECT_EQ(r.flashes, r.hits);
}

// The record names where the creature stood as its world point; the point in his own frame stays
// at his origin, so nothing that reads it (his fall when the touch kills him) looks far away.
TEST_P(HeroContactMinute, AContactHitCarriesTheCreaturesPlaceAsItsWorldPoint) {
  if (HasFatalFailure()) return;
  const SRunResult r = runThroughBeast();
  ASSERT_GE(r.hits, 20);
  for (const SDamage& d : heroActor.damages) {
    if (d.source != beast) continue;
    EXPECT_FLOAT_EQ(d.hitPosition.distanceSquared(beast->position), 0.0f);
    EXPECT_FLOAT_EQ(d.hitPointLocal.length(), 0.0f);
  }
}

TEST_P(HeroContactMinute, InFallModeAHitHoldsHimOnlyForAMoment) {
  if (HasFatalFailure()) return;
  gEventList.execute("setFallMode(true)");
  ASSERT_EQ(heroActor.heroMode, kHeroModeFall);
  const SRunResult r = runThroughBeast();
  gEventList.execute("setBossMode(false)");
  // Each hit stops him for half a second to a second; he runs on between them.
  EXPECT_GE(r.hits, 10);
  EXPECT_GE(r.passes, 20);
}

INSTANTIATE_TEST_SUITE_P(FramesASecond, HeroContactMinute, testing::Values(8, 60));

using HeroIdleMinute = HeroMinute;

TEST_P(HeroIdleMinute, IdleAnimationsFollowEveryFifteenSeconds) {
  if (HasFatalFailure()) return;
  std::vector<int32_t> idles;
  int32_t last = heroActor.requestedState;
  for (int i = 0; i < frames(); i++) {
    frame();
    const int32_t asked = heroActor.requestedState;
    if (asked != last && asked >= 1 && asked <= 9) idles.push_back(asked);
    last = asked;
  }
  // After five idle seconds, then every fifteen: at 5, 20, 35 and 50 s, in the sequence's order.
  EXPECT_EQ(idles, (std::vector<int32_t>{1, 2, 4, 7}));
}

INSTANTIATE_TEST_SUITE_P(FramesASecond, HeroIdleMinute, testing::Values(8, 60));

// On a scripted walk toward a post 30 ahead, a beast stands 3 ahead and 1 aside. He gives way to
// it (his steering bends sideways) unless boss mode has made him the heavier one.
class HeroGiveWay : public CreatureFixture {
 protected:
  float sidewaysSteer(bool bossMode) {
    setUpHeroAt(CVector(0, 0, 4));
    if (bossMode) {
      gEventList.execute("setBossMode(true)");
      EXPECT_EQ(heroActor.heroMode, kHeroModeBoss);
    } else {
      const CEulerAngles facingPlusX{0, kHalfPi, 0};
      heroActor.setLocation(&heroActor.position, &facingPlusX);
    }
    spawn<CBeast>(CVector(3, 0, 5));
    actortest::CTestActor post;
    post.position = CVector(30, 0, 4);
    heroActor.walkTo(&post, 3, 1000);
    gGame.dt = kDt;
    gWorldFrame++;
    heroActor.process(kDt);
    EXPECT_GT(heroActor.steerVector.z, 1.0f) << "steers toward the post ahead";
    heroActor.walkTo(nullptr, 3, 1000);
    if (bossMode) gEventList.execute("setBossMode(false)");
    return heroActor.steerVector.x;
  }
};

TEST_F(HeroGiveWay, OutOfBossModeHeBendsRoundTheCreature) { EXPECT_GT(std::fabs(sidewaysSteer(false)), 0.1f); }

TEST_F(HeroGiveWay, InBossModeHeKeepsHisLine) { EXPECT_NEAR(sidewaysSteer(true), 0.0f, 1e-4f); }

}  // namespace maincharhurttest
