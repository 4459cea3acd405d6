// Which creatures may be brought back, and what bringing one back resets.
#include <gtest/gtest.h>

#include "core/state/character.h"
#include "core/state/heroes.h"

namespace respawntest {

using CCreature = CCharacter;

class Respawn : public ::testing::Test {
 protected:
  void SetUp() override {
    gHeroes = SHeroTable();
    hero.position = CVector(0, 0, 0);
  }
  void TearDown() override { gHeroes = SHeroTable(); }
  CCharacter hero;
};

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
    gHeroes.heroes[0] = k.withHero ? &hero : nullptr;
    CCreature c;
    c.spawnType = k.spawnType;
    c.createStatus = k.status;
    c.lifeState = k.lifeState;
    c.position = CVector(k.distance, 0, 0);
    EXPECT_EQ(c.isRespawnable(), k.respawnable) << k.what;
  }
}

TEST_F(Respawn, ComesBackFreshAndHuntsTheHeroItHasNotSeen) {
  for (bool withHero : {false, true}) {
    gHeroes.heroes[0] = withHero ? &hero : nullptr;
    CCreature c;
    c.position = CVector(40, 0, 0);
    c.hitPoints = 0;
    c.maxHitPoints = 80;
    c.spawnType = 2;
    c.randomizeMe = 0;
    c.burning = 1;
    c.constraints[1].index = 2;
    c.aiTimers[kSearchAreaTimer] = 1.5f;
    c.respawn(CVector(30, 0, 0), CEulerAngles{0, 1.0f, 0});
    EXPECT_EQ(c.hitPoints, 80.0f);
    EXPECT_EQ(c.spawnType, 1);
    EXPECT_EQ(c.randomizeMe, 1);
    EXPECT_EQ(c.burning, 0);
    EXPECT_EQ(c.constraints[1].index, -1);
    EXPECT_FALSE(c.noCollision);
    EXPECT_EQ(c.position.x, 30.0f);
    for (float v : {c.courage, c.marksmanship, c.evasiveness, c.intelligence, c.aggression}) {
      EXPECT_GE(v, 0.5f);
      EXPECT_LE(v, 1.0f);
    }
    EXPECT_EQ(c.courageMeter, c.courage);
    if (withHero) {
      EXPECT_EQ(c.victim, &hero);
      EXPECT_EQ(c.victimStatus, 2);
      EXPECT_FLOAT_EQ(c.victimDistance, 30.0f);
      EXPECT_EQ(c.aiTimers[kSearchAreaTimer], 5.0f);
    } else {
      EXPECT_EQ(c.victim, nullptr);
      EXPECT_EQ(c.aiTimers[kSearchAreaTimer], 1.5f);
    }
  }
}

}  // namespace respawntest
