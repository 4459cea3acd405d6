// What every creature class shares: one corpse registration with its score kind, made by its own
// step and never by a question about its life state, and bone tables kept per creature, so two
// creatures of one class on different models keep their own indices.
#include <gtest/gtest.h>

#include "core/creatures/beast.h"
#include "core/creatures/crab.h"
#include "core/creatures/crawler.h"
#include "core/creatures/dog.h"
#include "core/creatures/spider.h"
#include "creaturefixture.h"

namespace creaturestest {

using namespace creaturetest;

class Creatures : public CreatureFixture {};

TEST_F(Creatures, EachRegistersItsCorpseOnceWithItsScoreKind) {
  gHeroes = SHeroTable();
  std::vector<CCreature*> all = {spawn<CBeast>(CVector(-30, 0, -30)), spawn<CCrab>(CVector(-10, 0, -30)),
                                 spawn<CCrawler>(CVector(10, 0, -30)), spawn<CDog>(CVector(-30, 0, 30)),
                                 spawn<CSpider>(CVector(-10, 0, 30))};
  for (size_t i = 0; i < all.size(); i++) {
    CCreature* c = all[i];
    step(c);
    SDamage d = hit(EDamageType::kBullet, 1000);
    c->onDamage(&d);
    EXPECT_EQ(c->getLifeState(), 1) << c->cls.className;
    ASSERT_TRUE(runUntil(c, 60, [&] { return c->isDeadPose(c->currentState()); })) << c->cls.className;
    // Dead, and asked as often as the crowd asks: the answer changes nothing until its own step.
    for (int ask = 0; ask < 3; ask++) EXPECT_EQ(c->getLifeState(), 2) << c->cls.className;
    EXPECT_EQ(recorders.scores.size(), i) << c->cls.className;
    EXPECT_EQ(recorders.bloodBursts.size(), i) << c->cls.className;
    EXPECT_EQ(c->poolMe, 0) << c->cls.className;
    step(c);
    EXPECT_EQ(recorders.scores.size(), i + 1) << c->cls.className;
    EXPECT_EQ(c->poolMe, 1) << c->cls.className;
    run(c, 5);
  }
  EXPECT_EQ(recorders.scores, (std::vector<int32_t>{2, 2, 2, 1, 1}));
  EXPECT_EQ(recorders.bloodBursts.size(), 5u);
}

TEST_F(Creatures, BoneTablesArePerCreature) {
  // The same class on a model whose skeleton holds three more bones before the table's.
  tools::SDemoCreature big = tools::demoCreatureOf("CBeast");
  big.name = "big_beast";
  big.boneNames.insert(big.boneNames.begin(), {"Extra_1", "Extra_2", "Extra_3"});
  writeCreature(big);
  CBeast* small = spawn<CBeast>(CVector(-20, 0, 4));
  CBeast* large = spawn<CBeast>(CVector(20, 0, -10), 1.5707964f, "big_beast.dfm");
  step(small);
  step(large);
  for (int i = 0; i < CBeast::kBoneCount; i++) {
    EXPECT_EQ(small->bones[i], i + 1);
    EXPECT_EQ(large->bones[i], i + 4);
  }
  // Setting one up again leaves the other's table alone.
  char error[256] = "";
  ASSERT_TRUE(small->setup(error, nullptr));
  EXPECT_EQ(large->bones[CBeast::kTail], 4);
}

}  // namespace creaturestest
