// The hero's death over a recording soft body: how a killing bullet throws the body, fire keeping
// the fall it is in, getting up by how the body lies, and the boss and fall modes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "setfixture.h"
#include "softbodyrecorder.h"
#include "tools/lib/demoset.h"

namespace mainchardeathtest {

namespace rec = softbodyrecorder;

class HeroDeath : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::install();
    gHeroes = SHeroTable();
    gGame.dt = 1.0f / 30.0f;
    hero.createStatus = CREATE_ACTIVE;
    hero.model.setModelName("hero");
    hero.softBodyState = hero.appliedSoftBodyState = 0;
    hero.updateMatrix();
  }
  void TearDown() override { gHeroes = SHeroTable(); }
  static SDamage hit(EDamageType type) {
    SDamage d;
    d.amount = 10;
    d.init();
    d.damageType = type;
    return d;
  }
  CMainCharacter hero;
};

// A killing bullet reaches the hero's death through its damage handler, as every hit does.
TEST_F(HeroDeath, ABulletAtALedgePushesFromBehindTheChest) {
  // High above any set: no floor 5 units ahead.
  hero.position = CVector(0, 100000, 0);
  hero.hitPoints = 5;
  SDamage d = hit(EDamageType::kBullet);
  hero.onDamage(&d);
  EXPECT_EQ(hero.hitPoints, 0.0f);
  EXPECT_EQ(hero.softBodyState, 3);
  const std::string calls = rec::take();
  EXPECT_NE(calls.find("bind dead"), std::string::npos) << calls;
  EXPECT_NE(calls.find("explode (0,0,-3) 3\n"), std::string::npos) << calls;
  EXPECT_EQ(hero.drones.count, 0);
}

TEST_F(HeroDeath, ABulletWithFloorAheadPushesFromAboveTheHero) {
  setfixture::loadSet(tools::makeDemoSet());  // the hall's floor: y 0 over x and z 0..20
  hero.position = CVector(10, 0.5f, 5);
  hero.updateMatrix();
  hero.hitPoints = 5;
  gHeroes.heroes[0] = &hero;  // the knock points at hero 0, the hero itself: no direction
  SDamage d = hit(EDamageType::kBullet);
  hero.onDamage(&d);
  gPortalSet.freeMemory();
  EXPECT_EQ(hero.softBodyState, 3);
  const std::string calls = rec::take();
  EXPECT_NE(calls.find("explode (0,3.5,0) 2.5\n"), std::string::npos) << calls;
}

TEST_F(HeroDeath, TwistSpinsTheHipsAboutTheSpine) {
  SSoftBsim bodies[4];
  bodies[0].tip.position = CVector(0, 0, 0);  // spine
  bodies[1].tip.position = CVector(0, 1, 0);  // its parent
  bodies[2].tip.position = CVector(-1, 0, 0);
  bodies[3].tip.position = CVector(1, 0, 0);
  bodies[0].parent = &bodies[1];
  hero.softBody->roles[kRoleSpine] = &bodies[0];
  hero.softBody->roles[kRoleLeftThigh] = &bodies[2];
  hero.softBody->roles[kRoleRightThigh] = &bodies[3];
  hero.twistSoftBody(10.0f);
  // (0,1,0) x (1,0,0) = (0,0,-1).
  EXPECT_EQ(bodies[3].tip.velocity.z, -10.0f);
  EXPECT_EQ(bodies[3].base.velocity.z, -10.0f);
  EXPECT_EQ(bodies[2].tip.velocity.z, 10.0f);
  // Bodies on one spot give no direction and no twist, not NaN.
  bodies[1].tip.position = CVector(0, 0, 0);
  hero.twistSoftBody(10.0f);
  EXPECT_EQ(bodies[3].tip.velocity.z, -10.0f);
  EXPECT_FALSE(std::isnan(bodies[3].tip.velocity.x));
  for (SSoftBsim*& role : hero.softBody->roles) role = nullptr;
}

// Burned to death in a hurt fall, the hero keeps that fall and its shields and adrenaline end;
// stealth runs on. A hit on the hero already dying throws it dead, whatever the hit.
TEST_F(HeroDeath, FireKeepsTheFallTheHeroIsIn) {
  SDamage wound = hit(EDamageType::kClaw);
  wound.amount = 95;
  hero.onDamage(&wound);
  hero.applySoftBodyHit(2, &wound);
  ASSERT_EQ(hero.softBodyState, 2);
  rec::take();
  hero.bounceShieldTime = hero.adrenalineTime = 5;
  hero.stealthTime = 5;
  SDamage fire = hit(EDamageType::kFire);
  hero.onDamage(&fire);
  EXPECT_EQ(hero.hitPoints, 0.0f);
  EXPECT_TRUE(hero.burnedToDeath);
  EXPECT_EQ(hero.softBodyState, 2);
  EXPECT_EQ(rec::take(), "");
  EXPECT_EQ(hero.bounceShieldTime + hero.adrenalineTime, 0.0f);
  EXPECT_EQ(hero.stealthTime, 5.0f);
  SDamage again = hit(EDamageType::kFire);
  hero.onDamage(&again);
  EXPECT_EQ(hero.softBodyState, 3);
}

TEST_F(HeroDeath, GetsUpByHowTheBodyLies) {
  struct {
    const char* what;
    float pitch;
    int state;
    int32_t motionState;
  } cases[] = {
      {"on its back", -kPi / 2, 5, 11},
      {"face down", kPi / 2, 5, 10},
      {"after a hurt fall", 0, 2, 0},
  };
  for (const auto& k : cases) {
    hero.orientation = CEulerAngles{k.pitch, 0.3f, 0};
    hero.updateMatrix();
    hero.onSoftBodyStateEnd(k.state);
    EXPECT_EQ(hero.requestedState, k.motionState) << k.what;
    EXPECT_EQ(hero.orientation.pitch, 0.0f) << k.what;
  }
}

TEST_F(HeroDeath, FallModeEndsOnlyThroughBossModeOff) {
  hero.setFallMode(true);
  EXPECT_EQ(hero.heroMode, kHeroModeFall);
  EXPECT_EQ(hero.controls.controlMode, 1);
  hero.setFallMode(false);
  EXPECT_EQ(hero.heroMode, kHeroModeFall);
  hero.facingSign = 1.0f;
  hero.setBossMode(false);
  EXPECT_EQ(hero.heroMode, kHeroModeNormal);
  EXPECT_EQ(hero.facingSign, -1.0f);
  EXPECT_EQ(hero.processOrder, 75);
  EXPECT_EQ(hero.controls.controlMode, 0);
  EXPECT_NEAR(std::sin(hero.orientation.heading), -1.0f, 1e-5f) << "faces -x";
  EXPECT_EQ(hero.aimVector.z, 4.0f);
  hero.setBossMode(true);
  EXPECT_EQ(hero.heroMode, kHeroModeBoss);
  EXPECT_EQ(hero.processOrder, 150);
  EXPECT_NEAR(std::sin(hero.orientation.heading), -1.0f, 1e-5f) << "facing -1 turns to -pi/2";
  EXPECT_EQ(hero.aimVector.z, 10.0f);
}

}  // namespace mainchardeathtest
