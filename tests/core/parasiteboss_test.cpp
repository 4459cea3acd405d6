// The parasite boss: its collapse, getting up and final death by name (a one-hit kill still
// collapses and gets up first, "<name>Dead" is raised once, at the second dead pose); the caps on
// what a hit takes; the acid's launch speed by height and the splash that hurts only a hero on the
// ground; the lightning pair of which only the first shot counts; a name too long for its event;
// its saved block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "actorfixture.h"
#include "core/creatures/parasiteboss.h"
#include "tests/watch/creaturereport.h"
#include "core/world/orvexset.h"
#include "core/state/eventlist.h"
#include "creaturefixture.h"
#include "mp3support.h"
#include "tools/lib/demobossparasite.h"

namespace parasitebosstest {

using namespace creaturetest;

class ParasiteBoss : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    gEventList.reset();
    EXPECT_TRUE(breakabletest::cacheEffects(
        {"lightningSphereGreen.fx", "ressurect.fx", "SpitAcidParasite.fx", "SpitAcidParasite_splash.fx"}));
    tools::STexImage white;
    white.format = 3;
    white.width = white.height = 4;
    white.colours.assign(16, 0xFFFFFFFFu);
    EXPECT_TRUE(tools::writeTexFile(folder.dir / "art/white.tex", white));
    const tools::SDemoCreature boss = tools::demoParasiteBoss();
    folder.writeSkeleton(boss.name + ".skb", tools::makeParasiteBossSkeleton(boss));
    folder.writeModel(boss.name + ".bfm", tools::makeCreatureModel(boss, (boss.name + ".skl").c_str(), ""));
    // The hero takes sphere tests on a model's parts.
    heroActor.model.setModelName("BOSS_PARASITE.dfm");
    heroActor.model.preCache();
    heroActor.model.computePose();
  }
  void TearDown() override {
    gEventList.reset();
    CreatureFixture::TearDown();
  }

  // A boss of the name, the hero far off so that it never attacks.
  CParasiteBoss* named(const char* name) {
    placeHero(CVector(35, 0, 35));
    CParasiteBoss* b = spawn<CParasiteBoss>(CVector(-10, 0, 4));
    snprintf(b->name, sizeof b->name, "%s", name);
    b->aiTimers[kAttackTimer] = 1000;
    return b;
  }
  bool deadEventSet(const CParasiteBoss* b) { return gEventList.isEventSet((std::string(b->name) + "Dead").c_str()); }
};

// Every name collapses, lies in the dead pose under the glow for a second, gets up and, killed by
// the first hit, dies at once in its final dying motion; a name the table does not know dies in
// the first boss's, once. "<name>Dead" is raised at the second dead pose alone.
TEST_F(ParasiteBoss, AOneHitKillCollapsesGetsUpAndThenDiesOnce) {
  const struct {
    const char* name;
    int collapse, deadPose, getUp, finalDeath, finalPose;
  } cases[] = {
      {"ParasiteBoss0", 7, 8, 9, 7, 8},
      {"ParasiteBoss1", 7, 8, 9, 13, 14},
      {"ParasiteBoss2", 10, 11, 12, 10, 11},
      {"PitMother", 7, 8, 9, 7, 8},
  };
  for (const auto& c : cases) {
    recorders = SRecorders();
    gEventList.reset();
    CParasiteBoss* b = named(c.name);
    step(b);
    SDamage d = hit(EDamageType::kBullet, 2000);
    b->onDamage(&d);
    EXPECT_TRUE(b->resurrectPending) << c.name;
    EXPECT_LE(b->hitPoints, 0.0f) << c.name;
    EXPECT_EQ(b->currentState(), c.collapse) << c.name;
    ASSERT_TRUE(runUntil(b, 60, [&] { return b->deathCount == 1; })) << c.name;
    EXPECT_EQ(b->currentState(), c.deadPose) << c.name;
    EXPECT_FALSE(deadEventSet(b)) << c.name;
    ASSERT_EQ(recorders.effects.size(), 1u) << c.name;
    EXPECT_EQ(recorders.effects[0], "ressurect.fx") << c.name;
    // Up after a second, and straight into the final death.
    int frames = 0;
    bool gotUp = false;
    while (b->deathCount == 1 && frames < 60) {
      step(b);
      frames++;
      gotUp = gotUp || b->currentState() == c.getUp;
    }
    EXPECT_NEAR(frames * kDt, 1.0f, 2.5f * kDt) << c.name;
    EXPECT_EQ(b->deathCount, 2) << c.name;
    ASSERT_TRUE(runUntil(b, 60, [&] { return b->deathCount == 3; })) << c.name;
    EXPECT_TRUE(gotUp || b->currentState() == c.finalPose) << c.name;
    EXPECT_EQ(b->currentState(), c.finalPose) << c.name;
    EXPECT_TRUE(deadEventSet(b)) << c.name;
    // The death has run its course: the dead pose holds, nothing is counted again.
    run(b, 60);
    EXPECT_EQ(b->currentState(), c.finalPose) << c.name;
    EXPECT_EQ(b->deathCount, 3) << c.name;
    EXPECT_EQ(b->getLifeState(), 2) << c.name;
    EXPECT_EQ(recorders.bloodBursts.size(), 2u) << c.name;
    // The level's report reads the same final dead pose.
    gOrvexSet.setActorCount = 1;
    gOrvexSet.setActors[0] = b;
    testutil::LogCapture log;
    reportCreatures();
    gOrvexSet.setActorCount = 0;
    EXPECT_NE(log.text().find(std::string("CREATURE: '") + c.name + "' CParasiteBoss life state 2,"), std::string::npos)
        << log.text();
  }
}

// The second half of its health: after getting up it fights on and dies when its hit points run
// out, raising the event then.
TEST_F(ParasiteBoss, ItFightsOnAfterGettingUpUntilItsHitPointsRunOut) {
  CParasiteBoss* b = named("ParasiteBoss1");
  step(b);
  SDamage d = hit(EDamageType::kBullet, 340);
  b->onDamage(&d);
  EXPECT_FLOAT_EQ(b->hitPoints, 335.0f);
  EXPECT_EQ(b->currentState(), CParasiteBoss::kDyingA);
  ASSERT_TRUE(runUntil(b, 120, [&] { return b->deathCount == 2; }));
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->currentState() == CParasiteBoss::kStand; }));
  EXPECT_EQ(b->getLifeState(), 0);
  EXPECT_FALSE(deadEventSet(b));
  d = hit(EDamageType::kBullet, 100);
  b->onDamage(&d);
  EXPECT_FLOAT_EQ(b->hitPoints, 235.0f);
  EXPECT_EQ(b->currentState(), CParasiteBoss::kStand);
  d = hit(EDamageType::kBullet, 300);
  b->onDamage(&d);
  EXPECT_EQ(b->hitPoints, 0.0f);
  EXPECT_EQ(b->currentState(), CParasiteBoss::kDyingC);
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->deathCount == 3; }));
  EXPECT_TRUE(deadEventSet(b));
}

// What a hit takes: the fixed amounts, nails at most 30 (4 while getting up), anything at most 4
// while collapsing, nothing while lying in the collapse's dead pose, and 5 kept once the hero is
// dead. Bullets pass through.
TEST_F(ParasiteBoss, TheCapsOnWhatAHitTakes) {
  enum EWhen { kStanding, kGettingUp, kCollapsing, kLying };
  const struct {
    const char* what;
    EWhen when;
    EDamageType type;
    int32_t ammo;
    float amount, hitPoints, heroHitPoints, taken;
  } cases[] = {
      {"bullet", kStanding, EDamageType::kBullet, 0, 12, 600, 1000, 12},
      {"explosion", kStanding, EDamageType::kExplosion, 0, 500, 600, 1000, 50},
      {"rocket", kStanding, EDamageType::kBullet, 10, 3, 600, 1000, 75},
      {"sonic", kStanding, EDamageType::kSonic, 0, 1, 600, 1000, 100},
      {"nail below the cap", kStanding, EDamageType::kStake, 0, 12, 600, 1000, 12},
      {"nail", kStanding, EDamageType::kStake, 0, 90, 600, 1000, 30},
      {"rocket's nail", kStanding, EDamageType::kStake, 10, 1, 600, 1000, 30},
      {"nail getting up", kGettingUp, EDamageType::kStake, 0, 90, 300, 1000, 4},
      {"bullet getting up", kGettingUp, EDamageType::kBullet, 0, 12, 300, 1000, 12},
      {"explosion collapsing", kCollapsing, EDamageType::kExplosion, 0, 1, 300, 1000, 4},
      {"bullet collapsing", kCollapsing, EDamageType::kBullet, 0, 2, 300, 1000, 2},
      {"explosion lying", kLying, EDamageType::kExplosion, 0, 1, 300, 1000, 0},
      {"killing blow after the hero died", kStanding, EDamageType::kBullet, 0, 30, 20, 0, 15},
  };
  for (const auto& c : cases) {
    CParasiteBoss* b = named("ParasiteBoss0");
    step(b);
    if (c.when != kStanding) {
      b->halfHealthPassed = 1;
      b->resurrectPending = c.when == kCollapsing;
      b->deathCount = c.when == kLying ? 1 : c.when == kGettingUp ? 2 : 0;
      b->getUpDelay = 100;
      b->requestState(c.when == kGettingUp ? CParasiteBoss::kGetUpA : c.when == kLying ? CParasiteBoss::kDeadPoseA
                                                                                      : CParasiteBoss::kDyingA);
    }
    b->hitPoints = c.hitPoints;
    b->hurtFlash = 0;
    heroActor.hitPoints = c.heroHitPoints;
    SDamage d = hit(c.type, c.amount);
    d.subType = c.ammo;
    b->onDamage(&d);
    EXPECT_FLOAT_EQ(c.hitPoints - b->hitPoints, c.taken) << c.what;
    EXPECT_FLOAT_EQ(b->hurtFlash, c.when == kLying ? 0.0f : kBossHitFlashTime) << c.what;
    EXPECT_EQ(d.flagA, 0) << c.what;
  }
}

// Half health is passed once: the collapse comes with the first hit that reaches it, never again.
TEST_F(ParasiteBoss, HalfHealthCollapsesItOnce) {
  CParasiteBoss* b = named("ParasiteBoss0");
  step(b);
  SDamage d = hit(EDamageType::kBullet, 337);
  b->onDamage(&d);
  EXPECT_FALSE(b->resurrectPending);
  EXPECT_EQ(b->currentState(), CParasiteBoss::kStand);
  d = hit(EDamageType::kBullet, 1);
  b->onDamage(&d);
  EXPECT_TRUE(b->resurrectPending);
  EXPECT_TRUE(b->halfHealthPassed);
  EXPECT_EQ(b->currentState(), CParasiteBoss::kDyingA);
  EXPECT_EQ(b->getLifeState(), 1);
}

// The acid's launch speed by the height difference along z, and its effect's (40 for 55).
TEST(ParasiteBossSpit, SpeedByTheDistanceAlongZ) {
  const struct {
    float dz, speed, effect;
  } cases[] = {{0, 8, 8}, {14.99f, 8, 8}, {15, 20, 20}, {19.99f, 20, 20},
               {20, 55, 40}, {24.99f, 55, 40}, {25, 0, 0}, {80, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CParasiteBoss::spitSpeedFor(c.dz), c.speed) << c.dz;
    EXPECT_EQ(CParasiteBoss::spitEffectSpeed(CParasiteBoss::spitSpeedFor(c.dz)), c.effect) << c.dz;
  }
}

// A hero 25 or more away along z: the acid drops straight down from the jaw, lands within the
// 1.5 s and burns there; the splash hurts a hero on the ground and not one in the air.
TEST_F(ParasiteBoss, TheAcidDropsStraightDownAndTheSplashHurtsOnlyOnTheGround) {
  CParasiteBoss* b = named("ParasiteBoss0");
  placeHero(CVector(-10, 0, 30));
  step(b);
  b->requestState(CParasiteBoss::kSpit);
  b->spit();
  ASSERT_TRUE(b->splashPending);
  const CVector jaw = b->boneWorldPosition(b->bones[CParasiteBoss::kJaw]);
  EXPECT_NEAR(b->splashPoint.x, jaw.x, 1e-3f);
  EXPECT_NEAR(b->splashPoint.z, jaw.z, 1e-3f);
  EXPECT_NEAR(b->splashPoint.y, 0.0f, 0.05f);
  EXPECT_GT(b->splashLandTimer, 0.0f);
  EXPECT_LE(b->splashLandTimer, 1.5f);
  EXPECT_EQ(recorders.effects.back(), "SpitAcidParasite.fx");
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->splashActive != 0; }));
  EXPECT_EQ(recorders.effects.back(), "SpitAcidParasite_splash.fx");

  // In the air over the splash: untouched. On the ground in it: hurt once for the splash.
  const CVector at = b->splashPoint;
  placeHero(at + CVector(0, 1.5f, 0));
  heroActor.damages.clear();
  run(b, 3);
  EXPECT_TRUE(heroActor.damages.empty());
  placeHero(at);
  run(b, 10);
  ASSERT_FALSE(heroActor.damages.empty());
  EXPECT_EQ(heroActor.landedHits(), 1);
  EXPECT_GE(heroActor.damages[0].amount, 5.0f);
  EXPECT_LE(heroActor.damages[0].amount, 10.0f);
  // It burns for 1.5 s.
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->splashActive == 0; }));
  heroActor.damages.clear();
  run(b, 5);
  EXPECT_TRUE(heroActor.damages.empty());
}

// A spit that cannot land within 1.5 s makes no splash; the boss hangs where it was placed, for
// it never falls.
TEST_F(ParasiteBoss, AcidThatLandsTooLateMakesNoSplash) {
  CParasiteBoss* b = named("ParasiteBoss0");
  step(b);
  b->position.y = 200;  // far above the floor: the fall outlasts 1.5 s
  b->spit();
  EXPECT_FALSE(b->splashPending);
  run(b, 30);
  EXPECT_EQ(b->position.y, 200.0f);
}

// The snap bites with the mouth: a hero within 3 of it is hurt once for the swing.
TEST_F(ParasiteBoss, TheSnapBitesAHeroAtTheMouth) {
  CParasiteBoss* b = named("ParasiteBoss0");
  step(b);
  placeHero(b->boneWorldPosition(b->bones[CParasiteBoss::kMouth]) - CVector(0, 2, 0));
  b->swingId = nextDamageId();
  b->requestState(CParasiteBoss::kSnap);
  run(b, 5);
  ASSERT_FALSE(heroActor.damages.empty());
  EXPECT_EQ(heroActor.landedHits(), 1);
  EXPECT_GE(heroActor.damages[0].amount, 5.0f);
  EXPECT_LE(heroActor.damages[0].amount, 10.0f);
}

// The lightning shots launched at the hero 20 away, facing the boss, reach him every time, however long the frames:
// the first is tested along the path it flew each frame, not only where the frame left it.
TEST_F(ParasiteBoss, EveryVolleyAtTheHeroReachesHimAtEveryFrameRate) {
  CParasiteBoss* b = named("ParasiteBoss0");
  placeHero(CVector(10, 0, 4));
  turnHeroToward(b->position);
  step(b);
  expectEveryShotHitsAtEveryFrameRate(
      [&] {
        b->victim = &heroActor;
        b->swingId = nextDamageId();
        b->launchProjectiles();
      },
      [&](float dt) { b->updateProjectiles(dt); }, [&] { return b->projectilesFlying != 0; });
}

// Only the first shot's sphere is tested: the second on the hero does nothing, the first hurts
// him once and ends both; the flight of both ends with the first one's time.
TEST_F(ParasiteBoss, OnlyTheFirstLightningShotCounts) {
  CParasiteBoss* b = named("ParasiteBoss0");
  placeHero(CVector(10, 0, 4));
  step(b);
  b->victim = &heroActor;
  b->swingId = nextDamageId();
  b->launchProjectiles();
  ASSERT_TRUE(b->projectilesFlying);
  for (const auto& p : b->projectiles) {
    const float speed = p.velocity.length();
    EXPECT_GE(speed, 20.0f - 1e-3f);
    EXPECT_LE(speed, 35.0f + 1e-3f);
  }
  // The second shot on the hero, the first far off.
  b->projectiles[1].position = heroActor.position + CVector(0, 2, 0);
  b->projectiles[0].position = CVector(-30, 10, -30);
  b->projectiles[0].life = 1.0f;
  for (auto& p : b->projectiles) p.velocity = CVector(0, 0, 0);
  heroActor.damages.clear();
  b->updateProjectiles(kDt);
  EXPECT_TRUE(heroActor.damages.empty());
  EXPECT_TRUE(b->projectilesFlying);
  // The first on him.
  b->projectiles[0].position = heroActor.position + CVector(0, 1, 0);
  b->updateProjectiles(kDt);
  EXPECT_FALSE(b->projectilesFlying);
  ASSERT_EQ(heroActor.damages.size(), 1u);
  EXPECT_GE(heroActor.damages[0].amount, 6.0f);
  EXPECT_LE(heroActor.damages[0].amount, 13.0f);
  // A new pair whose first shot's time runs out ends both, whatever the second's.
  b->launchProjectiles();
  b->projectiles[0].life = 0.01f;
  b->projectiles[1].life = 5.0f;
  b->updateProjectiles(kDt);
  EXPECT_FALSE(b->projectilesFlying);
  // Without a victim nothing is launched.
  b->victim = nullptr;
  b->launchProjectiles();
  EXPECT_FALSE(b->projectilesFlying);
}

// The lightning attack as the AI plays it: the charge at the toe, the pair launched by the motion,
// one hurt, and the attack's end 1.3 s after the choice. The boss never moves.
TEST_F(ParasiteBoss, TheLightningAttackHurtsOnceAndEnds) {
  const CVector at(-10, 0, 4);
  CParasiteBoss* b = nullptr;
  for (uint32_t seed = 1; seed < 64 && !b; seed++) {
    seedRandom(seed);
    placeHero(CVector(5, 0, 4));
    b = spawn<CParasiteBoss>(at);
    b->aiTimers[kAttackTimer] = 0;
    if (runUntil(b, 5, [&] { return b->currentState() != CParasiteBoss::kStand; }) &&
        b->currentState() == CParasiteBoss::kLightning)
      break;
    room.remove(b);
    gOrvexSet.activeActors[--gOrvexSet.activeActorCount] = nullptr;
    b = nullptr;
  }
  ASSERT_NE(b, nullptr);
  b->aiTimers[kAttackTimer] = 100;  // no second attack
  ASSERT_FLOAT_EQ(b->lightningDelay, 0.1f);
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->projectilesFlying != 0; }));
  EXPECT_EQ(recorders.effects[0], "lightningSphereGreen.fx");
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->currentState() == CParasiteBoss::kLightningEnd; }));
  ASSERT_TRUE(runUntil(b, 60, [&] { return !b->projectilesFlying; }));
  EXPECT_EQ(heroActor.landedHits(), 1);
  EXPECT_FALSE(recorders.lights.empty());
  EXPECT_EQ(b->position.x, at.x);
  EXPECT_EQ(b->position.z, at.z);
}

// The final death's event must fit a 31-character name: a longer boss name fails setup with a
// clear text instead of a cut event at its death.
TEST_F(ParasiteBoss, ANameTooLongForItsEventFailsSetup) {
  for (const size_t length : {27u, 28u}) {
    CParasiteBoss boss;
    const std::string name(length, 'p');
    snprintf(boss.name, sizeof boss.name, "%s", name.c_str());
    boss.createStatus = CREATE_ACTIVE;
    char error[256] = "";
    EXPECT_EQ(boss.setup(error, nullptr), length == 27u) << length;
    if (length == 28u) {
      EXPECT_NE(strstr(error, "too long"), nullptr) << error;
    } else {
      EXPECT_STREQ(error, "");
    }
  }
}

// --- The saved block ------------------------------------------------------------------------

std::string goldenPath(const char* name) { return std::string(QUELMAR_TEST_DATA "/creatures/") + name; }

bool updating() {
  const char* v = getenv("QUELMAR_GOLDEN_UPDATE");
  return v && *v && strcmp(v, "0") != 0;
}

TEST(ParasiteBossBlock, TheGoldenBlock) {
  if (updating()) {
    CParasiteBoss boss;
    actortest::loadBlock(&boss,
                         tools::buildCreatureBlock("CParasiteBoss", "ParasiteBoss0", 60, 0, 40, "BOSS_PARASITE.dfm"));
    boss.hitPoints = boss.maxHitPoints = 675;
    boss.evasiveness = 0.625f, boss.courage = 0.75f, boss.marksmanship = 0.875f;
    boss.awareness = 1, boss.perception = 0.9375f, boss.intelligence = 0.5625f, boss.aggression = 0.6875f;
    EXPECT_TRUE(tools::writeFile(goldenPath("parasiteboss-v1.txt"), actortest::saveBlock(&boss)));
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile(goldenPath("parasiteboss-v1.txt"), bytes));
  const std::string v1(bytes.begin(), bytes.end());
  CParasiteBoss boss;
  actortest::loadBlock(&boss, v1);
  EXPECT_STREQ(boss.name, "ParasiteBoss0");
  EXPECT_STREQ(boss.model.modelName, "BOSS_PARASITE.dfm");
  EXPECT_EQ(boss.position.x, 60.0f);
  EXPECT_EQ(boss.hitPoints, 675.0f);
  EXPECT_EQ(actortest::saveBlock(&boss), v1);
}

}  // namespace parasitebosstest
