// Powerups: the Power kind's remap by level and saved power level, collection by kind (keys set
// their event without the hero's answer; others need a yes), boss mode's silence, and setup's
// placement and event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/game/herogear.h"
#include "core/game/mission.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/score.h"
#include "core/state/services.h"
#include "core/weapons/powerup.h"
#include "powerupfixture.h"
#include "propmodels.h"

namespace poweruptest {

// One call of the addPowerupMessage hook; the text is copied into a string, with null stored as
// empty.
struct SMessage {
  int kind;
  std::string text;
  COrvexActor* source;
};
std::vector<SMessage> gMessages;
std::vector<int32_t> gAsked;
// What the hero replies when offered a powerup: true uses it up, false leaves it lying.
bool gAnswer = true;

// A hero whose answer to a powerup the test chooses; it notes every kind it is asked to use.
class CAnsweringHero : public CMainCharacter {
 public:
  bool applyPowerup(int32_t kind) override {
    gAsked.push_back(kind);
    return gAnswer;
  }
};

// Fixture that replaces everything a pickup reports to: the hero table holds one answering hero,
// the message hook fills gMessages, and events and score start cleared. A test sets a powerup up
// with make(), then moves the hero against it with touch().
class Powerups : public ::testing::Test {
 protected:
  Powerups() {
    // This second model goes beside the POWERUP crate that the models member has already written,
    // as members are built before this body runs.
    EXPECT_TRUE(tools::writeSmb(models.dir / "models/POWER_ALL_LEVEL.smb", tools::makeCrateModel(1)));
    poweruptest::installPowerupTextures();
    gMessages.clear();
    gAsked.clear();
    gAnswer = true;
    gCoreServices.addPowerupMessage = [](int kind, const char* text, COrvexActor* source) {
      gMessages.push_back({kind, text ? text : "", source});
    };
    gEventList.reset();
    gEventList.persistentEventCount = 0;
    gScore.resetAll();
    gScore.clearParts();
    gMission.rootName[0] = 0;
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    hero.heroMode = kHeroModeNormal;
    // The hero waits 100 units away until touch() moves him.
    hero.position = CVector(100, 0, 0);
  }
  // The table points at the hero member, which dies with the fixture, so it is emptied first.
  ~Powerups() override { gHeroes = SHeroTable(); }
  void make(CPowerup& p, int32_t kind, const CVector& at = CVector(0, 0, 4)) {
    p.kind = kind;
    p.position = at;
    p.createStatus = CREATE_OUT_OF_WORLD;
    char error[256] = {};
    // A failed assertion leaves make() but not the test that called it.
    ASSERT_TRUE(p.setup(error, nullptr)) << error;
  }
  // Hero 0 steps to the distance from the powerup and touches it.
  bool touch(CPowerup& p, float distance) {
    // The offset runs along x alone, so the distance argument is the exact gap between hero and
    // powerup.
    hero.position = p.position.add(CVector(distance, 0, 0));
    return p.collect(nullptr);
  }

  actortest::CPropModels models{"POWERUP"};
  CAnsweringHero hero;
};

TEST(PowerRemap, ByLevelAndSavedPowerLevel) {
  struct SCase {
    int32_t level, saved, expected;
  };
  const SCase cases[] = {
      {-1, 4, kPowerupPower},    {0, 0, kPowerupPower},     {1, 1, kPowerupMaxHealth}, {2, 1, kPowerupPower},
      {3, 2, kPowerupBounce},    {4, 2, kPowerupPower},     {4, 3, kPowerupAbsorb},    {5, 3, kPowerupAbsorb},
      {6, 3, kPowerupPower},     {8, 4, kPowerupBounce},    {9, 4, kPowerupAbsorb},    {9, 3, kPowerupPower},
  };
  // The outcome needs both numbers: at level 4 a saved level of 2 leaves Power as it is, while 3
  // turns it into Absorb. At level 9, saved 3 is no longer enough and 4 is needed.
  for (const SCase& c : cases)
    EXPECT_EQ(remapPowerKind(kPowerupPower, c.level, c.saved), c.expected) << c.level << " " << c.saved;
  EXPECT_EQ(remapPowerKind(kPowerupHealth, 4, 4), kPowerupHealth) << "only Power changes";
}

TEST_F(Powerups, PowerInTheFifthLevelBecomesAbsorbFromSavedLevelThree) {
  // Setup takes the level from the mission's root name and the saved power level from the service
  // hook, then rewrites the powerup's own kind. That is why the kind is compared after make().
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "05_docks");
  gCoreServices.savedWeaponPowerLevel = [] { return int32_t(3); };
  CPowerup p;
  make(p, kPowerupPower);
  EXPECT_EQ(p.kind, kPowerupAbsorb);
  EXPECT_STREQ(p.model.modelName, "POWERUP.SMF");
  EXPECT_EQ(p.colour, 0xFF3C963Cu);
  // The mission name is global, so it is emptied for tests that don't use this fixture.
  gMission.rootName[0] = 0;
}

TEST_F(Powerups, SetupPlacesItAtZFourWithItsKindsEventAndSound) {
  CPowerup health;
  snprintf(health.pickupEvent, sizeof health.pickupEvent, "%s", "someAction");
  // The z of -7 is given on purpose: setup replaces it with 4, while the event loaded beforehand
  // is replaced by the kind's own, which is empty for health.
  make(health, kPowerupHealth, CVector(3, 1, -7));
  EXPECT_EQ(health.position.z, 4.0f);
  EXPECT_EQ(health.activeDistance, 48.0f);
  EXPECT_EQ(health.localBoxMin.y, 0.0f);
  EXPECT_EQ(health.localBoxMax.y, 4.0f);
  EXPECT_STREQ(health.pickupEvent, "") << "the loaded event gives way to the kind's";
  EXPECT_STREQ(health.pickupSound, "powerup_health.wav @ 4.0");
  EXPECT_STREQ(health.icon.name, "powerup_health.tif");

  // The mission name also changes the pickup sound: the same health kind gets 2.0 here instead of
  // 4.0.
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "11_credits");
  CPowerup credits;
  make(credits, kPowerupHealth);
  EXPECT_STREQ(credits.pickupSound, "powerup_health.wav @ 2.0");
  gMission.rootName[0] = 0;

  CPowerup key;
  make(key, kPowerupKeyBlue);
  EXPECT_STREQ(key.pickupEvent, "HasBlueKey");
  CPowerup odd;
  // A kind without an entry of its own still sets up, with white colour and the white icon.
  make(odd, 42);
  EXPECT_EQ(odd.colour, 0xFFFFFFFFu);
  EXPECT_STREQ(odd.icon.name, "white.tif");
}

TEST_F(Powerups, HealthAtFullStaysUntilTheHeroHasUseForIt) {
  CPowerup p;
  make(p, kPowerupHealth);
  // A gap of 1.6 is too far to collect and 1.0 below is close enough, so the reach lies between
  // them. The result is false even when a powerup is collected, so later checks look at the active
  // flag.
  EXPECT_FALSE(touch(p, 1.6f)) << "never a hit";
  EXPECT_TRUE(gAsked.empty()) << "out of reach";
  gAnswer = false;
  // The hero is asked but declines, so the powerup stays active, with no message and no score.
  touch(p, 1.0f);
  EXPECT_EQ(gAsked, std::vector<int32_t>{kPowerupHealth});
  EXPECT_EQ(p.active, 1);
  EXPECT_TRUE(gMessages.empty());
  EXPECT_EQ(gScore.itemScore, 0.0f);

  gAnswer = true;
  touch(p, 1.0f);
  EXPECT_EQ(p.active, 0);
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0].kind, 1);
  EXPECT_EQ(gMessages[0].text, "Full Health Restored");
  EXPECT_EQ(gMessages[0].source, &p);
  EXPECT_GT(gScore.itemScore, 0.0f);
  // The count of 2 is the refusal and the acceptance; an inactive powerup doesn't ask again.
  touch(p, 0.5f);
  EXPECT_EQ(gAsked.size(), 2u) << "collected once";
}

TEST_F(Powerups, KeysSetTheirEventWithoutTheHeroOrTheScore) {
  CPowerup key;
  make(key, kPowerupKeyRed);
  // A key skips the hero's answer and the item score, but its message is still shown outside boss
  // mode.
  touch(key, 0.5f);
  EXPECT_EQ(key.active, 0);
  EXPECT_TRUE(gAsked.empty());
  EXPECT_TRUE(gEventList.isEventSet("HasRedKey"));
  EXPECT_EQ(gScore.itemScore, 0.0f);
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0].text, "RED Key Obtained");
}

TEST_F(Powerups, BossModeTakesThemSilently) {
  hero.heroMode = kHeroModeBoss;
  CPowerup speed, key;
  make(speed, kPowerupSpeed);
  make(key, kPowerupKeyGreen, CVector(20, 0, 4));
  touch(speed, 0.5f);
  EXPECT_EQ(speed.active, 0);
  // The key hasn't been touched yet, so this list holds the speed powerup alone.
  EXPECT_EQ(gAsked, std::vector<int32_t>{kPowerupSpeed}) << "the hero decides what boss mode does with it";
  EXPECT_GT(gScore.itemScore, 0.0f);
  touch(key, 0.5f);
  EXPECT_EQ(key.active, 0);
  EXPECT_TRUE(gEventList.isEventSet("HasGreenKey"));
  // Checked after both pickups: score and event still changed, and just the messages were held
  // back.
  EXPECT_TRUE(gMessages.empty());
}

TEST(PowerupCheckpoint, TheQuickSaveReadsAndClearsTheActiveByte) {
  CPowerup p;
  actortest::CTestActor other;
  EXPECT_TRUE(isPowerup(&p));
  EXPECT_FALSE(isPowerup(&other));
  // A newly built powerup counts as available even before setup.
  EXPECT_TRUE(isPowerupAvailable(&p));
  setPowerupAvailable(&p, false);
  EXPECT_EQ(p.active, 0);
  EXPECT_FALSE(isPowerupAvailable(&p));
}

}  // namespace poweruptest
