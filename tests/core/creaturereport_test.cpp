// The level-end creature report: one line per creature of the set, with the hits it landed (as the
// victim's handler tells its attacker) and took, and its corpse as the level left it.
#include <gtest/gtest.h>

#include <string>

#include "core/characters/charsoftbody.h"
#include "core/creatures/bat.h"
#include "core/creatures/beast.h"
#include "core/creatures/dog.h"
#include "core/creatures/parasite.h"
#include "core/creatures/roach.h"
#include "core/creatures/spider.h"
#include "tests/watch/creaturereport.h"
#include "breakablefixture.h"
#include "creaturefixture.h"
#include "mp3support.h"

namespace creaturereporttest {

using namespace creaturetest;

class CreatureReport : public CreatureFixture {
 protected:
  void TearDown() override {
    gOrvexSet.setActorCount = 0;
    CreatureFixture::TearDown();
  }
  void inSet(std::initializer_list<COrvexActor*> actors) {
    gOrvexSet.setActorCount = 0;
    for (COrvexActor* a : actors) gOrvexSet.setActors[gOrvexSet.setActorCount++] = a;
  }
};

TEST_F(CreatureReport, TellsEachCreaturesFightAndCorpse) {
  CBeast* beast = spawn<CBeast>(CVector(-30, 0, -30));
  CDog* dog = spawn<CDog>(CVector(-30, 0, 30));
  CSpider* spider = spawn<CSpider>(CVector(30, 0, 30));
  snprintf(beast->name, sizeof beast->name, "beast01");
  snprintf(dog->name, sizeof dog->name, "dog01");
  snprintf(spider->name, sizeof spider->name, "spider01");
  // The beast is shot dead and lies registered.
  step(beast);
  SDamage shot = hit(EDamageType::kBullet, 1000);
  beast->onDamage(&shot);
  ASSERT_TRUE(runUntil(beast, 90, [&] { return beast->poolMe != 0; }));
  // The dog bites the hero twice; the hero's handler tells the dog each time. It took one shot.
  for (uint32_t swing : {7u, 8u}) {
    SDamage bite = hit(EDamageType::kGeneric, 1);
    bite.source = bite.attacker = dog;
    bite.hitId = swing;
    heroActor.onDamage(&bite);
  }
  step(dog);
  SDamage graze = hit(EDamageType::kBullet, 10);
  dog->onDamage(&graze);
  // The spider is killed as the level ends: dying, its corpse not yet registered, nor by the report.
  step(spider);
  SDamage blast = hit(EDamageType::kBullet, 1000);
  spider->onDamage(&blast);

  inSet({beast, &heroActor, dog, spider});
  testutil::LogCapture log;
  reportCreatures();
  const std::string text = log.text();
  EXPECT_NE(text.find("CREATURE: 'beast01' CBeast life state 2, hit points 0, hits dealt 0, hits taken 1, corpse "
                      "registered\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("CREATURE: 'dog01' CDog life state 0, hit points 140, hits dealt 2, hits taken 1, corpse none\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("CREATURE: 'spider01' CSpider life state 1, hit points 0, hits dealt 0, hits taken 1, corpse "
                      "none\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("hero"), std::string::npos) << text;
  EXPECT_EQ(spider->poolMe, 0);
  EXPECT_EQ(recorders.scores.size(), 1u);
}

// The bat has a line of its own (no strikes, no corpse); the parasite is dying until its settled
// body has been probed, and the report runs no probe; the roach lies dead in any of its three dead
// poses.
TEST_F(CreatureReport, TellsBatsParasitesAndRoachesByTheirOwnLifeStates) {
  for (const char* c : {"CTVBat", "CParasite", "CRoach"}) writeCreature(tools::demoCreatureOf(c));
  ASSERT_TRUE(breakabletest::cacheEffects({"roachshot.fx"}));
  CTVBat bat;
  snprintf(bat.name, sizeof bat.name, "bat01");
  bat.createStatus = CREATE_ACTIVE;
  char error[256] = "";
  ASSERT_TRUE(bat.setup(error, nullptr)) << error;
  SDamage shot = hit(EDamageType::kBullet, 4);
  bat.onDamage(&shot);
  SDamage again = hit(EDamageType::kBullet, 20);
  bat.onDamage(&again);

  CParasite* parasite = spawn<CParasite>(CVector(-30, 0, -30));
  snprintf(parasite->name, sizeof parasite->name, "parasite01");
  parasite->hitPoints = 0;
  parasite->softBodyState = parasite->appliedSoftBodyState = kSoftBodySettled;
  parasite->poolMe = 1;
  parasite->groundProbeArmed = 1;

  CRoach* roach = spawn<CRoach>(CVector(30, 0, 30));
  snprintf(roach->name, sizeof roach->name, "roach01");
  roach->hitPoints = 0;
  roach->model.setMotionByName("state12", 0);

  inSet({&bat, parasite, roach});
  testutil::LogCapture log;
  reportCreatures();
  EXPECT_EQ(parasite->groundProbeArmed, 1);
  parasite->groundProbeArmed = 0;
  reportCreatures();
  const std::string text = log.text();
  EXPECT_NE(text.find("CREATURE: 'bat01' CTVBat life state 1, hit points 0, hits dealt 0, hits taken 2, corpse none\n"),
            std::string::npos)
      << text;
  const size_t dying = text.find("CREATURE: 'parasite01' CParasite life state 1, hit points 0, hits dealt 0, hits "
                                 "taken 0, corpse registered\n");
  EXPECT_NE(dying, std::string::npos) << text;
  EXPECT_NE(text.find("CREATURE: 'parasite01' CParasite life state 2,", dying), std::string::npos) << text;
  EXPECT_NE(text.find("CREATURE: 'roach01' CRoach life state 2, hit points 0, hits dealt 0, hits taken 0, corpse "
                      "none\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(roach->poolMe, 0);
  EXPECT_TRUE(recorders.scores.empty());
  gOrvexSet.setActorCount = 0;
}

}  // namespace creaturereporttest
