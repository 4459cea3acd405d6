// The hero's powerups over its own guns, the bounce shield turning a shot into a new bullet, and
// the fire that takes the whole body.
#include <gtest/gtest.h>

#include <cmath>

#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/fx/fire.h"
#include "core/physics/collisioninfo.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "engine/math/vector.h"
#include "core/state/actortype.h"
#include "core/world/portalset.h"
#include "setfixture.h"
#include "softbodyrecorder.h"
#include "tools/lib/demoset.h"

namespace maincharpowerstest {

// A lookup by name comes first, so a type already registered as CTouchProp is reused. The
// function-local statics run the registration at most once, and the storage handed over by pointer
// lives until the program ends.
SActorType* propType() {
  static SActorType type;
  static SActorType* registered =
      findActorType("CTouchProp") ? findActorType("CTouchProp")
                                  : registerActorType(&type, "CTouchProp", nullptr, nullptr, 1, &gOrvexActorType, 0);
  return registered;
}

// Something in the set at a point that keeps the hits it takes.
template <class Base>
class CTouched : public Base {
 public:
  // The actor joins gPortalSet as it is built and leaves it in its destructor, so a set must be
  // loaded before one is made and freed only after it has gone out of scope.
  explicit CTouched(const CVector& at) {
    CBoundingBox3D box{{-1, -1, -1}, {1, 1, 1}};
    this->setBounds(&box);
    this->position = at;
    this->updateMatrix();
    gPortalSet.linkActor(this);
  }
  ~CTouched() override { this->unlinkFromSet(); }
  // A coarse answer: a query that reaches the bounding sphere counts as a hit, reported at the
  // sphere's centre and not where the surface was met.
  bool hitTest(CCollisionInfo* q) override {
    if (q->isOutsideSphere(this->boundsCentre, this->radius)) return false;
    q->hitPoint = this->boundsCentre;
    return true;
  }
  // Stores a copy of the record and does not pass it to the base, so the tests can compare hits
  // after the sweep has ended.
  void onDamage(SDamage* d) override { received.push_back(*d); }
  std::vector<SDamage> received;
};
// Its own actor type, derived directly from gOrvexActorType, is what sets it apart from the
// CCharacter guard in the touch sweep.
class CProp : public COrvexActor {
 public:
  SActorType* getActorType() override { return propType(); }
};

class HeroPowerups : public ::testing::Test {
 protected:
  // The hero must be active, as one out of the world refuses powerups. Every gun starts with 5 of
  // 20 rounds, which leaves room to see a refill and its clamp, and only gun 0 is owned.
  void SetUp() override {
    hero.createStatus = CREATE_ACTIVE;
    hero.model.setModelName("hero");
    for (int i = 0; i < CMainCharacter::kNumGuns; i++) {
      CGun* gun = hero.getGun(i);
      gun->weaponLevel = 0;
      gun->maxAmmo = 20;
      gun->ammoCount = 5;
      gun->inArsenal = i == 0;
    }
  }
  CMainCharacter hero;
};

TEST_F(HeroPowerups, KindsByTheirTable) {
  struct {
    const char* what;
    int32_t kind;
    bool used;
  } cases[] = {
      {"flamethrower ammunition", 14, true}, {"nail gun ammunition", 21, true}, {"shotgun", 25, true},
      {"rate (not here)", 1, false},         {"machine gun ammunition", 16, false}, {"beyond the table", 30, false},
  };
  // Kinds 14 and 21 are used although guns 2 and 3 are not in the arsenal: ammunition is stored
  // for a gun before it is owned.
  for (const auto& k : cases) EXPECT_EQ(hero.applyPowerup(k.kind), k.used) << k.what;
  EXPECT_EQ(hero.getGun(2)->ammoCount, 20);  // 5 + 20, held to the gun's capacity
  EXPECT_EQ(hero.getGun(3)->ammoCount, 20);
  EXPECT_TRUE(hero.getGun(1)->inArsenal);
  // The loop above already took kind 25, which put gun 1 in the arsenal, so the same pickup is now
  // refused.
  EXPECT_FALSE(hero.applyPowerup(25)) << "a gun already owned";

  // Full rocket ammunition stays on the ground.
  hero.getGun(6)->ammoCount = 20;
  EXPECT_FALSE(hero.applyPowerup(19));

  // Timers add up.
  EXPECT_TRUE(hero.applyPowerup(6));
  EXPECT_TRUE(hero.applyPowerup(6));
  // Two pickups of 30 seconds each.
  EXPECT_EQ(hero.bounceShieldTime, 60.0f);
  EXPECT_TRUE(hero.applyPowerup(9));
  EXPECT_EQ(hero.adrenalineTime, 10.0f);
}

TEST_F(HeroPowerups, HealthPickups) {
  // Kind 3 fills health to the current maximum, and kind 4 raises that maximum to 200. Only the
  // first kind 4 also heals: at 150 the second returns true yet leaves 150, and kind 3 then brings
  // it to 200.
  hero.hitPoints = 100;
  EXPECT_FALSE(hero.applyPowerup(3)) << "full health at full health";
  EXPECT_TRUE(hero.applyPowerup(4));
  EXPECT_EQ(hero.maxHitPoints, 200.0f);
  EXPECT_EQ(hero.hitPoints, 200.0f);
  hero.hitPoints = 150;
  EXPECT_TRUE(hero.applyPowerup(4)) << "a second max health is used up";
  EXPECT_EQ(hero.hitPoints, 150.0f);
  EXPECT_TRUE(hero.applyPowerup(3));
  EXPECT_EQ(hero.hitPoints, 200.0f);
}

TEST_F(HeroPowerups, FallModeUsesEverythingUpAndADyingHeroTakesNothing) {
  hero.heroMode = kHeroModeFall;
  hero.getGun(6)->ammoCount = 20;
  // Outside fall mode this full gun would refuse kind 19. Here the pickup is used up with no
  // effect, as the shield time still at 0 shows for kind 6.
  EXPECT_TRUE(hero.applyPowerup(19));
  EXPECT_TRUE(hero.applyPowerup(6));
  EXPECT_EQ(hero.bounceShieldTime, 0.0f);
  hero.heroMode = kHeroModeNormal;
  hero.createStatus = CREATE_OUT_OF_WORLD;
  EXPECT_FALSE(hero.applyPowerup(6));
  EXPECT_EQ(hero.bounceShieldTime, 0.0f);
}

// The new level is worked out from gun 0 alone and written to every gun, owned or not: with gun 0
// at 3.5, guns at level 1 jump straight to 4.
TEST_F(HeroPowerups, WeaponPowerRaisesEveryGunToTheTopLevel) {
  EXPECT_TRUE(hero.applyPowerup(0));
  for (int i = 0; i < CMainCharacter::kNumGuns; i++) EXPECT_EQ(hero.getGun(i)->weaponLevel, 1.0f) << i;
  hero.getGun(0)->weaponLevel = 3.5f;  // truncated: every gun goes to 4, the top
  EXPECT_TRUE(hero.applyPowerup(0));
  for (int i = 0; i < CMainCharacter::kNumGuns; i++) EXPECT_EQ(hero.getGun(i)->weaponLevel, 4.0f) << i;
  EXPECT_FALSE(hero.applyPowerup(0)) << "above the top the first gun refuses";
  EXPECT_EQ(hero.getGun(0)->weaponLevel, 4.0f);
}

TEST_F(HeroPowerups, ABulletIntoTheBounceShieldFliesOnAsANewOne) {
  gFire.reset();
  // gFire is global, so its state and log are cleared first for the count of one call to mean this
  // shot.
  gFire.logCalls = true;
  gFire.callLog.clear();
  hero.bounceShieldTime = 5;
  CCollisionInfo q;
  hero.localBoxMin = CVector(-1, 0, -1);
  hero.localBoxMax = CVector(1, 8, 1);  // the shield's centre 4 above the feet
  q.setSegment(CVector(-10, 4, 0), CVector(10, 4, 0));
  // Class 5 is the query the shield answers; the class 2 query further down launches nothing,
  // though the shield time is still set.
  q.queryClass = 5;
  EXPECT_TRUE(hero.hitTest(&q));
  ASSERT_EQ(gFire.callLog.size(), 1u);
  const CFire::SCall& c = gFire.callLog[0];
  EXPECT_EQ(c.kind, CFire::kBullet);
  EXPECT_EQ(c.type, 101);
  EXPECT_EQ(c.colour, 0x7F9BFE5Cu);
  EXPECT_EQ(c.size, 0.125f);
  EXPECT_EQ(c.source, &hero);
  // The shot travels along +x at the height of the shield's centre and meets it 4 units out, so
  // the new bullet starts at x = -4.
  EXPECT_NEAR(c.position.x, -4.0f, 1e-3f);
  // The index has already moved past the slot just filled, hence the step back by one.
  EXPECT_EQ(gFire.bullets[gFire.bulletIndex - 1].damage.amount, 50.0f);
  CEulerAngles from, to;
  vectorToEuler(from, CVector(1, 0, 0));
  vectorToEuler(to, c.other);
  // 0.5236 radians is 30 degrees: the new bullet may stray that far from the old line in heading
  // and in pitch.
  EXPECT_LE(std::fabs(to.heading - from.heading), 0.5236f);
  EXPECT_LE(std::fabs(to.pitch - from.pitch), 0.5236f);

  // A query of another class, or no shield, gets the body's own answer.
  gFire.callLog.clear();
  CCollisionInfo other;
  other.setSegment(CVector(-10, 0, 0), CVector(10, 0, 0));
  other.queryClass = 2;
  hero.hitTest(&other);
  EXPECT_TRUE(gFire.callLog.empty());
  gFire.logCalls = false;
}

TEST_F(HeroPowerups, PutOutTheHeroBurnsOnAndFallsIntoItsGetUp) {
  softbodyrecorder::install();
  // Starting from 0 shows that extinguish() itself sets burning to 1.
  hero.burning = 0;
  hero.softBodyState = hero.appliedSoftBodyState = 0;
  hero.extinguish();
  EXPECT_EQ(hero.burning, 1);
  EXPECT_EQ(hero.softBodyState, 5);
  const std::string calls = softbodyrecorder::take();
  EXPECT_NE(calls.find("bind getup"), std::string::npos) << calls;
  EXPECT_NE(calls.find("explode"), std::string::npos) << calls;
}

TEST_F(HeroPowerups, AFallenHeroSparesCharactersAndHurtsPropsOnceEveryTwoSeconds) {
  setfixture::loadSet(tools::makeDemoSet());
  hero.position = CVector(10, 2, 10);
  hero.updateMatrix();
  hero.softBodyState = hero.appliedSoftBodyState = 2;
  hero.touchTimer = 0;
  {
    CTouched<CProp> crate(CVector(11.5f, 2, 10));
    CTouched<CCharacter> guard(CVector(8.5f, 2, 10));
    // With the timer at 0 the first sweep takes a new hit id; the second finds the timer running
    // and reuses it. Both still deliver a record to the crate, hence two.
    touchDamageSweep(&hero);
    touchDamageSweep(&hero);
    ASSERT_EQ(crate.received.size(), 2u);
    EXPECT_EQ(crate.received[0].damageType, EDamageType::kContact);
    EXPECT_EQ(crate.received[0].hitId, crate.received[1].hitId) << "one hit id for 2 seconds";
    EXPECT_GE(crate.received[0].amount, 25.0f);
    EXPECT_LE(crate.received[0].amount, 45.0f);
    EXPECT_TRUE(guard.received.empty());
    // Burning, the body hurts characters too, with fire.
    hero.burning = 1;
    // Clearing the timer makes the next sweep draw a fresh hit id, which the comparison with the
    // crate's first hit relies on.
    hero.touchTimer = 0;
    touchDamageSweep(&hero);
    ASSERT_EQ(guard.received.size(), 1u);
    EXPECT_EQ(guard.received[0].damageType, EDamageType::kFire);
    EXPECT_NE(guard.received[0].hitId, crate.received[0].hitId);
    // Settled and not burning: nothing.
    hero.burning = 0;
    hero.appliedSoftBodyState = 6;
    touchDamageSweep(&hero);
    // Two contact hits and one from the burning sweep; the settled body added none.
    EXPECT_EQ(crate.received.size(), 3u);
  }
  // Freed after the inner block, whose end has unlinked both actors from the set.
  gPortalSet.freeMemory();
}

}  // namespace maincharpowerstest
