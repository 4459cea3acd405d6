// The piranha: when its bite reaches, where it jumps to after a bite, a door sending it home, a
// burning piranha handing its victim on, and its knock-back, writhe and corpse.
#include "core/creatures/piranha.h"

#include <gtest/gtest.h>

#include "creaturefixture.h"

namespace piranhatest {

using namespace creaturetest;

class CTestPiranha : public CPiranha {
 public:
  using CPiranha::chooseDestination;
  using CPiranha::chooseStrike;
  using CPiranha::locomote;
  using CPiranha::stepMotion;
  using CPiranha::updateGoal;
};

class Piranha : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    writeCreature(tools::demoCreatureOf("CPiranha"));
  }
  // The bite decision against hero 0 found at the distance, the piranha facing it.
  CTestPiranha* decide(float distance, float above) {
    placeHero(CVector(-20 + distance, 0, 4));
    CTestPiranha* p = spawn<CTestPiranha>(CVector(-20, above, 4));
    p->snapVictim = &heroActor;
    p->snapStatus = kVictimFound;
    p->snapDistance = distance;
    clearCharacterControls(&p->controls);
    p->chooseStrike();
    room.remove(p);
    return p;
  }
};

// At most 1.0 above the victim, any depth below; a victim exactly 15.0 away is bitten.
TEST_F(Piranha, BitesWithinFifteenAndNotFromHighAbove) {
  const struct {
    float distance, above;
    bool bites;
  } cases[] = {
      {10, 0, true},  {10, 1.0f, true}, {10, 1.01f, false}, {10, 2.0f, false},
      {10, -8, true}, {15.0f, 0, true}, {15.01f, 0, false},
  };
  for (const auto& c : cases) {
    recorders.attackSounds.clear();
    CTestPiranha* p = decide(c.distance, c.above);
    EXPECT_EQ(isRequestSet(&p->controls, kBiteRequest), c.bites) << c.distance << " " << c.above;
    if (!c.bites) continue;
    EXPECT_EQ(recorders.attackSounds, std::vector<std::string>{"ene_piranha-bite-attack.wav"});
    EXPECT_GE(p->aiTimers[kWantToEvadeTimer], 2.0f);
    EXPECT_LE(p->aiTimers[kWantToEvadeTimer], 3.0f);
  }
}

// 7..12 along x away from hero 0 (not the victim), at the hero's depth and 0.1 above; the own x
// when they share it; a wall on the way keeps the piranha where it is.
TEST_F(Piranha, EvadesAlongXAwayFromTheHero) {
  const struct {
    const char* what;
    float ownX, heroX;
    float minX, maxX;  // equal to ownX: stays
  } cases[] = {
      {"hero to the right", -20, -10, -32, -27},
      {"hero to the left", -20, -30, -13, -8},
      {"same x", -20, -20, -20, -20},
      {"wall behind", -36, -20, -36, -36},
  };
  for (const auto& c : cases) {
    placeHero(CVector(c.heroX, 0, 9));
    CTestPiranha* p = spawn<CTestPiranha>(CVector(c.ownX, 0, 4));
    p->goal = kGoalEvading;
    p->evadeAfterAttack = 1;
    p->destination = CVector(kNoPoint, kNoPoint, kNoPoint);
    p->chooseDestination();
    EXPECT_GE(p->destination.x, c.minX) << c.what;
    EXPECT_LE(p->destination.x, c.maxX) << c.what;
    EXPECT_EQ(p->evadeAfterAttack, 0) << c.what;
    if (std::string(c.what) == "wall behind") {
      EXPECT_EQ(p->destination.z, 4.0f) << c.what;
      EXPECT_EQ(p->destination.y, p->position.y) << c.what;
    } else {
      EXPECT_EQ(p->destination.z, 9.0f) << c.what;
      EXPECT_NEAR(p->destination.y, p->position.y + 0.1f, 1e-5f) << c.what;
    }
    room.remove(p);
  }
}

// A door drops the victim and sends the piranha home; with no evade time left it is back in Attack
// at once, with time left it walks home until the timer runs out.
TEST_F(Piranha, ADoorSendsItHome) {
  for (float evadeTime : {0.0f, 2.0f}) {
    placeHero(CVector(-10, 0, 4));
    CTestPiranha* p = spawn<CTestPiranha>(CVector(-20, 0, 4));
    EXPECT_EQ(p->homePosition.x, -20.0f);  // never respawned: home is where it was set up
    p->respawn(CVector(-30, 0, -20), CEulerAngles{0, 0, 0});
    EXPECT_EQ(p->homePosition.x, -30.0f);
    EXPECT_EQ(p->homePosition.z, -20.0f);
    const CVector at(-20, 0, 4);
    p->setLocation(&at, &p->orientation);
    p->goal = kGoalAttack;
    p->victim = &heroActor;
    p->doorBumped = true;
    p->aiTimers[kWantToEvadeTimer] = evadeTime;
    p->updateGoal();
    EXPECT_EQ(p->goal, kGoalEvading);
    EXPECT_EQ(p->victim, nullptr);
    p->chooseDestination();
    EXPECT_EQ(p->destination.x, p->homePosition.x);
    EXPECT_EQ(p->destination.z, p->homePosition.z);
    p->updateGoal();
    if (evadeTime > 0) {
      EXPECT_EQ(p->goal, kGoalEvading);
      EXPECT_TRUE(p->doorBumped);
    } else {
      EXPECT_EQ(p->goal, kGoalAttack);
      EXPECT_FALSE(p->doorBumped);
    }
    room.remove(p);
  }
}

// Set alight by a fire hit, it keeps its fire going, hands its victim to allies within 30 (not
// farther) and runs at half speed; a second fire hit lights nothing new and leaves its evade time.
TEST_F(Piranha, SetAlightItSharesItsVictimWithin30) {
  placeHero(CVector(0, 0, 30));
  CTestPiranha* p = spawn<CTestPiranha>(CVector(-20, 0, 4));
  CTestPiranha* near = spawn<CTestPiranha>(CVector(-20, 0, 33));
  CTestPiranha* far = spawn<CTestPiranha>(CVector(15, 0, 4));
  near->aiActive = far->aiActive = true;
  p->victim = &heroActor;
  p->victimStatus = kVictimFound;
  step(p);
  SDamage fire = hit(EDamageType::kFire, 1);
  p->onDamage(&fire);
  ASSERT_TRUE(p->onFire);
  EXPECT_EQ(p->aiTimers[kWantToEvadeTimer], 10.0f);
  p->aiTimers[kShareVictimTimer] = 0;
  p->stepMotion(1, kDt);
  EXPECT_EQ(near->victim, &heroActor);
  EXPECT_EQ(near->goal, kGoalSearch);
  EXPECT_EQ(far->victim, nullptr);

  p->aiActive = true;
  clearCharacterControls(&p->controls);
  p->locomote(1, kDt);
  EXPECT_EQ(p->controls.forward, 0.5f);

  const size_t flames = recorders.effects.size();
  p->aiTimers[kWantToEvadeTimer] = 1.0f;
  SDamage second = hit(EDamageType::kFire, 1);
  p->onDamage(&second);
  EXPECT_EQ(p->aiTimers[kWantToEvadeTimer], 1.0f);
  EXPECT_EQ(recorders.effects.size(), flames);
}

// Every hit knocks it back at 20..25 (no cooldown); the sonic wave sets it writhing for 3 s, then
// it dies and its corpse scores kind 0.
TEST_F(Piranha, KnockedBackOnEveryHitAndWrithesThreeSeconds) {
  placeHero(CVector(39, 0, -39));
  CPiranha* p = spawn<CPiranha>(CVector(-20, 0, 4));
  p->hitPoints = 100;
  for (int i = 0; i < 3; i++) {
    step(p);
    p->knockbackSpeed = 0;
    SDamage d = hit(EDamageType::kBullet, 1, CVector(0, 0, 1));
    p->onDamage(&d);
    EXPECT_GE(p->knockbackSpeed, 20.0f) << i;
    EXPECT_LE(p->knockbackSpeed, 25.0f) << i;
  }
  SDamage sonic = hit(EDamageType::kSonic, 1);
  p->onDamage(&sonic);
  EXPECT_FLOAT_EQ(p->writheTimer, 3.0f);
  int frames = 0;
  while (frames < 200 && p->getLifeState() == 0) {
    step(p);
    frames++;
  }
  EXPECT_NEAR(frames * kDt, 3.0f, 0.1f);
  ASSERT_TRUE(runUntil(p, 90, [&] { return p->getLifeState() == 2; }));
  step(p);  // its own step registers the corpse
  EXPECT_EQ(recorders.scores, std::vector<int32_t>{0});
}

}  // namespace piranhatest
