// Which creatures may be brought back, and what bringing one back resets.
#include <gtest/gtest.h>

#include "core/creatures/beast.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "creaturefixture.h"

namespace respawntest {

using namespace creaturetest;

// Each test starts with an empty hero table. The local hero stands at the origin, so a creature's
// x coordinate is its distance from him.
class Respawn : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    gHeroes = SHeroTable();
    hero.position = CVector(0, 0, 0);
  }
  CCharacter hero;
};

// Rows differ in one or two fields to isolate a rule: a living type 1 creature is refused at 20
// but accepted at 150, while a dead one is accepted even at 20.
TEST_F(Respawn, WhichCreaturesMayBeReused) {
  struct {
    const char* what;
    int32_t spawnType;
    int32_t status;
    int32_t lifeState;
    float distance;
    bool withHero;
    bool respawnable;
  } cases[] = {
      {"never reused", 0, CREATE_ACTIVE, 2, 500, true, false},
      {"alive far away", 1, CREATE_ACTIVE, 0, 150, true, true},
      {"dead nearby", 1, CREATE_ACTIVE, 2, 20, true, true},
      {"alive nearby", 1, CREATE_ACTIVE, 0, 20, true, false},
      {"taken out nearby, type 2", 2, CREATE_OUT_OF_WORLD, 0, 20, true, true},
      {"taken out nearby, type 1", 1, CREATE_OUT_OF_WORLD, 0, 20, true, false},
      {"alive, no hero", 1, CREATE_ACTIVE, 0, 150, false, false},
  };
  for (const auto& k : cases) {
    // Without a hero in slot 0, the same living creature at 150 that passes with one is refused.
    gHeroes.heroes[0] = k.withHero ? &hero : nullptr;
    CCharacter c;
    c.spawnType = k.spawnType;
    c.createStatus = k.status;
    c.lifeState = k.lifeState;
    c.position = CVector(k.distance, 0, 0);
    EXPECT_EQ(c.isRespawnable(), k.respawnable) << k.what;
  }
}

// A beast set alight and killed comes back alive, unburnt and able to catch fire again, with a
// fresh personality, hunting the hero it has not seen; with no hero it hunts nobody.
TEST_F(Respawn, ComesBackFreshAndHuntsTheHeroItHasNotSeen) {
  // The hero pass runs first, so the second pass has to empty the table again.
  for (bool withHero : {false, true}) {
    if (withHero)
      placeHero(CVector(0, 0, 4));
    else
      gHeroes = SHeroTable();
    CBeast* b = spawn<CBeast>(CVector(40, 0, 4));
    // Both values differ from the 1 that respawn leaves in each, so the checks below show that it
    // wrote them.
    b->spawnType = 2;
    b->randomizeMe = 0;
    step(b);
    SDamage fire = hit(EDamageType::kFire, 5);
    b->onDamage(&fire);
    ASSERT_TRUE(b->onFire);
    SDamage killing = hit(EDamageType::kGeneric, 1000);
    b->onDamage(&killing);
    ASSERT_TRUE(runUntil(b, 90, [&] { return b->getLifeState() == 2; }));
    // Read before the respawn, to show that the pass with no hero leaves this timer alone.
    const float searchBefore = b->aiTimers[kSearchAreaTimer];

    b->respawn(CVector(30, 0, 4), CEulerAngles{0, 1.0f, 0});
    EXPECT_FALSE(b->onFire);
    EXPECT_EQ(b->getLifeState(), 0);
    EXPECT_EQ(b->hitPoints, b->maxHitPoints);
    EXPECT_EQ(b->spawnType, 1);
    EXPECT_EQ(b->randomizeMe, 1);
    EXPECT_FALSE(b->noCollision);
    EXPECT_EQ(b->position.x, 30.0f);
    for (float v : {b->courage, b->marksmanship, b->evasiveness, b->intelligence, b->aggression}) {
      EXPECT_GE(v, 0.5f);
      EXPECT_LE(v, 1.0f);
    }
    // The meter starts full, at the newly drawn courage.
    EXPECT_EQ(b->courageMeter, b->courage);
    if (withHero) {
      EXPECT_EQ(b->victim, &heroActor);
      EXPECT_EQ(b->victimStatus, 2);
      // Measured from the new place: x 30 against the hero's 0 at equal height, not from the first
      // spawn at 40.
      EXPECT_FLOAT_EQ(b->victimDistance, 30.0f);
      EXPECT_EQ(b->aiTimers[kSearchAreaTimer], 5.0f);
    } else {
      EXPECT_EQ(b->victim, nullptr);
      EXPECT_EQ(b->aiTimers[kSearchAreaTimer], searchBefore);
    }
    // A fresh fire hit sets it alight again, and it burns.
    step(b);
    SDamage again = hit(EDamageType::kFire, 5);
    b->onDamage(&again);
    EXPECT_TRUE(b->onFire);
    run(b, 3);
    // The flag alone could be set without effect; a growing burn time shows the fire is running.
    EXPECT_GT(b->burnTime, 0.0f);
    room.remove(b);
  }
}

}  // namespace respawntest
