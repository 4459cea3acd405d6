// The dog: its shot's life, the bounce shield turning the shot, the corpse ending it, the leap at
// a hero standing above, a bite that asks the hero's own hit test, and a dog that burned and was
// brought back biting again.
#include <gtest/gtest.h>

#include <cmath>

#include "core/creatures/dog.h"
#include "creaturefixture.h"

namespace dogtest {

using namespace creaturetest;

class Dog : public CreatureFixture {};

class CShootingDog : public CDog {
 public:
  using CDog::chooseStrike;
  using CDog::fireShot;
  using CDog::strike;
};

// The shot lives until its first world hit t (t + 0.4 beyond 0.5 s), else 2..2.5 s.
TEST_F(Dog, ShotLifeFromItsFirstWorldHit) {
  const struct {
    const char* what;
    float dogX, heading, heroX, aimY;
    float wallX;  // 0: no hit
  } cases[] = {
      {"wall 0.3 s ahead", 34, 1.5707964f, 37, 3, CCreatureRoom::kHalf},
      {"wall about 1 s ahead", -20, -1.5707964f, -25, 3, -CCreatureRoom::kHalf},
      {"over the walls", -20, -1.5707964f, -21, 80, 0},
  };
  for (const auto& c : cases) {
    placeHero(CVector(c.heroX, 0, 4));
    heroActor.boundsCentre = CVector(c.heroX, c.aimY, 4);
    CShootingDog* d = spawn<CShootingDog>(CVector(c.dogX, 0, 4), c.heading);
    d->victim = &heroActor;
    d->fireShot();
    EXPECT_EQ(d->shotAlive, 1) << c.what;
    if (c.wallX != 0) {
      const float t = (c.wallX - d->shotPosition.x) / d->shotVelocity.x;
      EXPECT_NEAR(d->shotLife, t > 0.5f ? t + 0.4f : t, 1e-3f) << c.what;
    } else {
      EXPECT_GE(d->shotLife, 2.0f) << c.what;
      EXPECT_LE(d->shotLife, 2.5f) << c.what;
    }
    EXPECT_GE(d->shotVelocity.length(), 18.0f - 1e-3f) << c.what;
    EXPECT_LE(d->shotVelocity.length(), 23.0f + 1e-3f) << c.what;
    room.remove(d);
  }
  EXPECT_EQ(recorders.effects.size(), 3u);
}

// A hero behind a bounce shield is not hurt: the shot turns back and lives 4 s more. Without the
// shield it hurts once and ends.
TEST_F(Dog, TheBounceShieldTurnsTheShotBack) {
  for (bool shielded : {true, false}) {
    placeHero(CVector(-10, 0, 4));
    heroActor.boundsCentre = CVector(-10, 3, 4);
    heroActor.bounceShieldTime = shielded ? 5.0f : 0.0f;
    heroActor.damages.clear();
    CShootingDog* d = spawn<CShootingDog>(CVector(-22, 0, 4));
    d->victim = &heroActor;
    d->swingId = nextDamageId();  // as the shot's request takes one
    d->fireShot();
    const float vx = d->shotVelocity.x;
    ASSERT_GT(vx, 0);
    bool turned = false;
    for (int i = 0; i < 30 && d->shotAlive && !turned; i++) {
      step(d);
      turned = d->shotVelocity.x < 0;
    }
    EXPECT_EQ(turned, shielded);
    if (shielded) {
      EXPECT_NEAR(d->shotLife, 4.0f, 0.05f);
      EXPECT_TRUE(d->shotAlive);
      EXPECT_EQ(heroActor.damages.size(), 0u);
    } else {
      EXPECT_FALSE(d->shotAlive);
      EXPECT_EQ(heroActor.landedHits(), 1);
      EXPECT_EQ(heroActor.damages[0].damageType, EDamageType::kGeneric);
    }
    room.remove(d);
  }
}

// A bite on a hero behind his bounce shield spares him and leaves the shot alone: when he then
// steps back into the middle range the dog spits at him, as it does at a hero it bit.
TEST_F(Dog, ADogThatBitAShieldedHeroSpitsAgain) {
  for (bool shielded : {false, true}) {
    SCOPED_TRACE(shielded ? "shielded" : "bare");
    placeHero(CVector(-17, 0, 4));
    heroActor.bounceShieldTime = shielded ? 100.0f : 0.0f;
    heroActor.damages.clear();
    recorders.effects.clear();
    CDog* d = spawn<CDog>(CVector(-20, 0, 4));
    ASSERT_TRUE(runUntil(d, 60, [&] { return d->currentState() == 4; })) << "no bite";
    ASSERT_TRUE(runUntil(d, 60, [&] { return d->currentState() != 4; }));
    EXPECT_EQ(heroActor.landedHits(), shielded ? 0 : 1);
    EXPECT_TRUE(recorders.effects.empty());
    placeHero(CVector(-8, 0, 4));
    EXPECT_TRUE(runUntil(d, 150, [&] { return !recorders.effects.empty(); })) << "no shot; its life " << d->shotLife;
    room.remove(d);
  }
}

// The dog's corpse ends its flying shot; the corpse scores kind 1.
TEST_F(Dog, TheCorpseEndsTheShot) {
  placeHero(CVector(-100, 50, 4));  // out of reach, out of sight
  heroActor.boundsCentre = CVector(-30, 60, 4);
  CShootingDog* d = spawn<CShootingDog>(CVector(-20, 0, 4), -1.5707964f);
  d->victim = &heroActor;
  d->fireShot();
  step(d);
  SDamage kill = hit(EDamageType::kBullet, 1000);
  d->onDamage(&kill);
  ASSERT_TRUE(runUntil(d, 60, [&] { return d->getLifeState() == 2; }));
  step(d);  // its own step registers the corpse
  EXPECT_FALSE(d->shotAlive);
  EXPECT_EQ(recorders.scores, std::vector<int32_t>{1});
}

// A shot that ends on a wall with flight time left leaves the dog free to spit again once its
// cool-down has run out.
TEST_F(Dog, SpitsAgainAfterItsShotHitAWall) {
  placeHero(CVector(-100, 50, 4));  // out of reach: the shot flies on to the wall at x -40
  heroActor.boundsCentre = CVector(-30, 3, 4);
  CShootingDog* d = spawn<CShootingDog>(CVector(-20, 0, 4), -1.5707964f);
  d->victim = &heroActor;
  d->fireShot();
  const float life = d->shotLife;
  int frames = 0;
  while (d->shotAlive && frames++ < 60) step(d);
  ASSERT_FALSE(d->shotAlive);
  ASSERT_LT(float(frames) * kDt, life) << "the wall ended it, not its life";
  EXPECT_EQ(recorders.effects, std::vector<std::string>{"dogBullet.fx"});

  // The hero walks into the middle range in front of it.
  placeHero(CVector(-30, 0, 4));
  ASSERT_TRUE(runUntil(d, 120, [&] { return recorders.effects.size() == 2; }))
      << "no second shot; flight time left " << d->shotLife;
  EXPECT_EQ(recorders.effects[1], "dogBullet.fx");
}

// A hero more than 4 above with an x offset of 2..10 draws a leap, then no other for 3 s; below 2
// the dog only sets its evade timer to 0.5.
TEST_F(Dog, LeapsAtARaisedHeroEveryThreeSeconds) {
  placeHero(CVector(-15, 5, 4));
  CDog* d = spawn<CDog>(CVector(-20, 0, 4));
  int leaps = 0, last = -1000, frame = 0;
  for (; frame < 150; frame++) {
    const int before = d->currentState();
    step(d);
    if (d->currentState() == 5 && before != 5) {
      EXPECT_GE(frame - last, 89) << frame;
      last = frame;
      leaps++;
    }
  }
  EXPECT_GE(leaps, 1);

  placeHero(CVector(-19, 5, 4));
  CDog* close = spawn<CDog>(CVector(-20, 0, 4));
  bool evades = false;
  for (int i = 0; i < 4; i++) {
    step(close);
    evades = evades || close->aiTimers[kWantToEvadeTimer] == 0.5f;
    EXPECT_NE(close->currentState(), 5);
  }
  EXPECT_TRUE(evades);
}

// The bite sweeps the hero's own body as a solid query: a hero that has fallen is not bitten.
TEST_F(Dog, ABiteSparesAFallenHero) {
  for (bool fallen : {false, true}) {
    placeHero(CVector(-17, 0, 4));
    if (fallen) {
      SDamage killing = hit(EDamageType::kGeneric, 5000);
      heroActor.onDamage(&killing);
      ASSERT_GT(heroActor.getLifeState(), 0);
    }
    heroActor.damages.clear();
    CShootingDog* d = spawn<CShootingDog>(CVector(-20, 0, 4));
    d->swingId = nextDamageId();
    // The bite sphere sits at the head: the hero stands inside its reach.
    const bool struck = d->strike(4, false);
    EXPECT_EQ(heroActor.damages.size(), fallen ? 0u : 1u) << fallen;
    EXPECT_EQ(struck, !fallen) << fallen;
    room.remove(d);
  }
}

// A dog that burned to death and was brought back bites again: respawn puts its fire out.
TEST_F(Dog, ARecycledDogThatBurnedBitesAgain) {
  placeHero(CVector(-100, 50, 4));  // out of reach while it burns and dies
  CShootingDog* d = spawn<CShootingDog>(CVector(-20, 0, 4));
  step(d);
  SDamage fire = hit(EDamageType::kFire, 500);
  d->onDamage(&fire);
  ASSERT_TRUE(runUntil(d, 90, [&] { return d->getLifeState() == 2; }));
  placeHero(CVector(-16, 0, 4));
  d->respawn(CVector(-20, 0, 4), CEulerAngles{0, 1.5707964f, 0});
  d->snapVictim = &heroActor;
  d->snapStatus = kVictimFound;
  d->snapDistance = 4;
  clearCharacterControls(&d->controls);
  d->chooseStrike();
  EXPECT_TRUE(isRequestSet(&d->controls, kBiteRequest));
}

}  // namespace dogtest
