// The spider boss: the webs tested only in the second key segment of their motion, in turn every
// 0.066 s and hurting the hero once an attack; no attack on a hero beyond 35; the thrown shot cut
// short by a wall and hurting once; bullets that go on through it; its death; its saved block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "actorfixture.h"
#include "core/creatures/spiderboss.h"
#include "creaturefixture.h"
#include "tools/lib/demobossspider.h"

namespace spiderbosstest {

using namespace creaturetest;

class SpiderBoss : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    EXPECT_TRUE(breakabletest::cacheEffects({"fx_web.fx", "SpiderBossProjectile.fx"}));
    tools::STexImage white;
    white.format = 3;
    white.width = white.height = 4;
    white.colours.assign(16, 0xFFFFFFFFu);
    EXPECT_TRUE(tools::writeTexFile(folder.dir / "art/white.tex", white));
    const tools::SDemoCreature boss = tools::demoSpiderBoss();
    folder.writeSkeleton(boss.name + ".skb", tools::makeSpiderBossSkeleton(boss));
    folder.writeModel(boss.name + ".bfm", tools::makeCreatureModel(boss, (boss.name + ".skl").c_str(), ""));
    // The hero takes sphere tests on a model's parts: a demo body that stands as high as the
    // centre of his bounds, where the shot aims.
    heroActor.model.setModelName("BOSS_SPIDER.dfm");
    heroActor.model.preCache();
    heroActor.model.computePose();
  }

  static bool attacking(CSpiderBoss* b) {
    const int m = b->currentState();
    return m == CSpiderBoss::kWebAttack || m == CSpiderBoss::kThrow;
  }

  // A boss facing +x with the hero dx ahead whose first attack, once its timer is out, is the
  // motion wanted; the generator's seed decides the choice, so seeds are tried in turn.
  CSpiderBoss* bossThatChooses(int motion, float dx = 10) {
    const CVector at(-10, 0, 4);
    for (uint32_t seed = 1; seed < 64; seed++) {
      seedRandom(seed);
      placeHero(at + CVector(dx, 0, 0));
      CSpiderBoss* b = spawn<CSpiderBoss>(at);
      b->aiTimers[kAttackTimer] = 0;
      if (runUntil(b, 30, [&] { return attacking(b); }) && b->currentState() == motion) return b;
      room.remove(b);
      gOrvexSet.activeActors[--gOrvexSet.activeActorCount] = nullptr;
    }
    return nullptr;
  }
};

// The webs appear in the first key segment and are tested only in frames whose phases meet
// [1, 2): in turn, every second frame of 1/30 s (0.066 s), the first test no sooner than 0.85 s
// after the choice. Every test carries the attack's swing id, so both webs together hurt the hero once.
TEST_F(SpiderBoss, WebsAreTestedOnlyInTheSecondSegmentAndHurtOnce) {
  CSpiderBoss* b = bossThatChooses(CSpiderBoss::kWebAttack);
  ASSERT_NE(b, nullptr);
  ASSERT_FLOAT_EQ(b->webDelay, 0.65f);
  heroActor.hitTests = 0;
  heroActor.damages.clear();
  std::vector<int> testFrames;
  std::vector<uint8_t> toggles;
  int frame = 0, websSeen = 0;
  float phase = b->model.getMotionPhase();
  while (b->currentState() == CSpiderBoss::kWebAttack && frame < 200) {
    // A frame's test looks at the phases its motion went through in the last advance.
    const float from = phase;
    phase = b->model.getMotionPhase();
    const int before = heroActor.hitTests;
    const uint8_t toggle = b->webToggle;
    step(b);
    frame++;
    if (CSpiderBoss::effectRunning(b->webEffects[0])) websSeen++;
    if (heroActor.hitTests == before) continue;
    EXPECT_GE(phase, 1.0f) << frame;
    EXPECT_LT(from, 2.0f) << frame;
    testFrames.push_back(frame);
    toggles.push_back(toggle);
  }
  EXPECT_GT(websSeen, 0);
  ASSERT_GE(testFrames.size(), 4u);
  // The choice was a frame before the motion began: 0.85 s is 25.5 frames after it.
  EXPECT_GE(testFrames[0] + 1, 26);
  for (size_t i = 1; i < testFrames.size(); i++) {
    EXPECT_EQ(testFrames[i] - testFrames[i - 1], 2) << i;
    EXPECT_NE(toggles[i], toggles[i - 1]) << i;
  }
  ASSERT_GE(heroActor.damages.size(), 2u);
  EXPECT_EQ(heroActor.landedHits(), 1);
  for (const SDamage& d : heroActor.damages) EXPECT_EQ(d.hitId, heroActor.damages[0].hitId);
  EXPECT_EQ(heroActor.damages[0].damageType, EDamageType::kGeneric);
  EXPECT_GE(heroActor.damages[0].amount, 3.0f);
  EXPECT_LE(heroActor.damages[0].amount, 7.0f);
}

// Webs whose effects cannot be shown (every effect slot in use) aim and hurt as shown ones do: the
// hero 10 ahead is hurt once by the attack.
TEST_F(SpiderBoss, WebsThatCannotBeShownStillHurtOnce) {
  gCreatureCalls.startEffect = [](const char* name, const CVector&, const CVector&, float) -> uint32_t {
    if (strcmp(name, "fx_web.fx") == 0) return 0;  // no free effect slot
    const uint32_t h = gRecorders->nextHandle++;
    gRecorders->effectLive[h] = true;
    return h;
  };
  CSpiderBoss* b = bossThatChooses(CSpiderBoss::kWebAttack);
  ASSERT_NE(b, nullptr);
  heroActor.damages.clear();
  for (int frame = 0; b->currentState() == CSpiderBoss::kWebAttack && frame < 200; frame++) step(b);
  EXPECT_FALSE(CSpiderBoss::effectRunning(b->webEffects[0]));
  EXPECT_EQ(heroActor.landedHits(), 1);
}

// At each frame time, the first three web attacks (the seed decides the choice) each bring out
// both webs, 0.65 s after the choice while the motion is in its first key segment, and hurt the
// hero 10 ahead once: a long frame that steps over the end of that segment still brings them out.
TEST_F(SpiderBoss, EveryWebAttackBringsOutItsWebsAtEveryFrameRate) {
  const auto webs = [&] { return std::count(recorders.effects.begin(), recorders.effects.end(), std::string("fx_web.fx")); };
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
    int attacks = 0;
    for (uint32_t seed = 1; seed < 64 && attacks < 3; seed++) {
      seedRandom(seed);
      placeHero(CVector(0, 0, 4));
      CSpiderBoss* b = spawn<CSpiderBoss>(CVector(-10, 0, 4));
      for (float t = 0; t < 5 && !attacking(b); t += dt) stepAt(b, dt);
      if (b->currentState() == CSpiderBoss::kWebAttack) {
        attacks++;
        const auto before = webs();
        heroActor.damages.clear();
        for (float t = 0; t < 10 && b->currentState() == CSpiderBoss::kWebAttack; t += dt) stepAt(b, dt);
        EXPECT_EQ(webs() - before, 2) << "seed " << seed;
        EXPECT_EQ(heroActor.landedHits(), 1) << "seed " << seed;
      }
      room.remove(b);
      gOrvexSet.activeActors[--gOrvexSet.activeActorCount] = nullptr;
    }
    EXPECT_EQ(attacks, 3);
  }
}

// A web test outside the web motion answers false and leaves the toggle alone.
TEST_F(SpiderBoss, AWebTestOutsideTheWebMotionMissesAndKeepsTheToggle) {
  placeHero(CVector(0, 0, 4));
  CSpiderBoss* b = spawn<CSpiderBoss>(CVector(-10, 0, 4));
  step(b);
  ASSERT_NE(b->currentState(), CSpiderBoss::kWebAttack);
  heroActor.hitTests = 0;
  EXPECT_FALSE(b->strike(false));
  EXPECT_EQ(b->webToggle, 0);
  EXPECT_EQ(heroActor.hitTests, 0);
}

// A hero 35.01 ahead is never attacked, one 34.99 ahead is; the boss stays where it was placed.
TEST_F(SpiderBoss, AHeroBeyondThirtyFiveIsNeverAttacked) {
  const CVector at(-20, 0, 4);
  for (const float dx : {35.01f, 34.99f}) {
    placeHero(at + CVector(dx, 0, 0));
    CSpiderBoss* b = spawn<CSpiderBoss>(at);
    b->aiTimers[kAttackTimer] = 0;
    bool attacked = false;
    for (int i = 0; i < 150 && !attacked; i++) {
      step(b);
      attacked = attacking(b);
    }
    EXPECT_EQ(attacked, dx < 35.0f) << dx;
    EXPECT_EQ(b->victim, &heroActor) << dx;
    EXPECT_NEAR(b->position.x, at.x, 1e-3f) << dx;
    EXPECT_NEAR(b->position.z, at.z, 1e-3f) << dx;
    room.remove(b);
    gOrvexSet.activeActors[--gOrvexSet.activeActorCount] = nullptr;
  }
}

// A hero behind the boss is turned to first: no attack until he lies straight ahead.
TEST_F(SpiderBoss, AHeroBehindIsTurnedToBeforeAnAttack) {
  placeHero(CVector(-25, 0, 4));
  CSpiderBoss* b = spawn<CSpiderBoss>(CVector(-10, 0, 4));  // facing +x, the hero 15 behind
  b->aiTimers[kAttackTimer] = 0;
  bool turned = false;
  for (int i = 0; i < 10; i++) {
    step(b);
    EXPECT_FALSE(attacking(b)) << i;
    turned = turned || b->currentState() == CSpiderBoss::kTurn;
  }
  EXPECT_TRUE(turned);
  ASSERT_TRUE(runUntil(b, 90, [&] { return attacking(b); }));
  EXPECT_LT(b->forward().x, -0.99f);
}

// The throw: the charge glows at the tail, signal 700 throws the shot, which hurts the hero once
// with 6..12 and goes.
TEST_F(SpiderBoss, TheThrowHitsTheHeroOnce) {
  CSpiderBoss* b = bossThatChooses(CSpiderBoss::kThrow);
  ASSERT_NE(b, nullptr);
  b->aiTimers[kAttackTimer] = 100;  // no second attack
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->shotAlive != 0; }));
  ASSERT_GE(recorders.effects.size(), 2u);
  EXPECT_EQ(recorders.effects[0], "SpiderBossProjectile.fx");  // the charge
  EXPECT_FALSE(CSpiderBoss::effectRunning(b->chargeEffect));
  ASSERT_TRUE(runUntil(b, 60, [&] { return heroActor.landedHits() > 0; }));
  EXPECT_FALSE(b->shotAlive);
  run(b, 30);
  EXPECT_EQ(heroActor.landedHits(), 1);
  EXPECT_EQ(heroActor.damages[0].damageType, EDamageType::kGeneric);
  EXPECT_GE(heroActor.damages[0].amount, 6.0f);
  EXPECT_LE(heroActor.damages[0].amount, 12.0f);
  EXPECT_GT(b->hitsDealt, 0);
}

// A shot launched straight at the hero 20 away reaches him every time, however long the frames:
// it is tested along the path it flew each frame, not only where the frame left it.
TEST_F(SpiderBoss, EveryShotAtTheHeroReachesHimAtEveryFrameRate) {
  placeHero(CVector(10, 0, 4));
  CSpiderBoss* b = spawn<CSpiderBoss>(CVector(-10, 0, 4));
  turnHeroToward(b->position);
  step(b);
  expectEveryShotHitsAtEveryFrameRate(
      [&] {
        b->victim = &heroActor;
        b->launchShot();
      },
      [&](float dt) { b->updateShot(dt); }, [&] { return b->shotAlive != 0; });
}

// A shot whose flight meets the ledge ends there, well before a second, without reaching the
// hero behind it.
TEST_F(SpiderBoss, AShotEndsAtTheFirstWall) {
  placeHero(CVector(32, 0, 4));
  CSpiderBoss* b = spawn<CSpiderBoss>(CVector(0, 0, 4));  // the ledge x 20..26 lies between
  step(b);
  b->victim = &heroActor;
  b->launchShot();
  ASSERT_TRUE(b->shotAlive);
  const float speed = b->shotVelocity.length();
  EXPECT_GE(speed, 35.0f - 1e-3f);
  EXPECT_LE(speed, 40.0f + 1e-3f);
  EXPECT_LT(b->shotLife, 0.75f);
  const int frames = int(b->shotLife / kDt) + 2;
  run(b, frames);
  EXPECT_FALSE(b->shotAlive);
  EXPECT_TRUE(heroActor.damages.empty());
  // Without a victim nothing is thrown.
  b->victim = nullptr;
  b->launchShot();
  EXPECT_FALSE(b->shotAlive);
}

// Bullets pass: the hit hurts and flashes the boss but the record is not marked as taken, so the
// bullet flies on. The fixed amounts and the 5 kept after the hero's death are the boss rule.
TEST_F(SpiderBoss, BulletsPassThroughAndTheBossRuleHolds) {
  placeHero(CVector(60, 0, 4));
  CSpiderBoss* b = spawn<CSpiderBoss>(CVector(-10, 0, 4));
  step(b, false);
  const struct {
    const char* what;
    EDamageType type;
    int32_t ammo;
    float amount, heroHitPoints, hitPoints, left;
  } cases[] = {
      {"bullet, not drawn", EDamageType::kBullet, 0, 12, 1000, 600, 588},
      {"explosion", EDamageType::kExplosion, 0, 500, 1000, 600, 550},
      {"rocket", EDamageType::kBullet, 10, 3, 1000, 600, 525},
      {"sonic", EDamageType::kSonic, 0, 1, 1000, 600, 500},
      {"nail", EDamageType::kStake, 0, 1, 1000, 600, 560},
      {"killing blow after the hero died", EDamageType::kBullet, 0, 30, 0, 20, 5},
  };
  for (const auto& c : cases) {
    b->hitPoints = c.hitPoints;
    b->flashTimer = 0;
    heroActor.hitPoints = c.heroHitPoints;
    SDamage d = hit(c.type, c.amount);
    d.subType = c.ammo;
    b->onDamage(&d);
    EXPECT_FLOAT_EQ(b->hitPoints, c.left) << c.what;
    EXPECT_FLOAT_EQ(d.dealtAmount, c.hitPoints - c.left) << c.what;
    EXPECT_FLOAT_EQ(b->flashTimer, kBossHitFlashTime) << c.what;
    EXPECT_EQ(d.flagA, 0) << c.what;
  }
  EXPECT_EQ(b->currentState(), CSpiderBoss::kStand);
}

// A killing hit plays the dying motion; its dead pose registers the corpse once, with a blood
// burst and no score event.
TEST_F(SpiderBoss, DiesIntoItsDeadPoseWithoutAScore) {
  placeHero(CVector(60, 0, 4));
  CSpiderBoss* b = spawn<CSpiderBoss>(CVector(-10, 0, 4));
  step(b);
  SDamage d = hit(EDamageType::kBullet, 2000);
  b->onDamage(&d);
  EXPECT_EQ(b->hitPoints, 0.0f);
  EXPECT_EQ(b->getLifeState(), 1);
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->getLifeState() == 2; }));
  run(b, 10);
  EXPECT_EQ(b->currentState(), CSpiderBoss::kDeadPose);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_TRUE(recorders.scores.empty());
}

// --- The saved block ------------------------------------------------------------------------

std::string goldenPath(const char* name) { return std::string(QUELMAR_TEST_DATA "/creatures/") + name; }

bool updating() {
  const char* v = getenv("QUELMAR_GOLDEN_UPDATE");
  return v && *v && strcmp(v, "0") != 0;
}

TEST(SpiderBossBlock, TheGoldenBlock) {
  if (updating()) {
    CSpiderBoss boss;
    actortest::loadBlock(&boss, tools::buildCreatureBlock("CSpiderBoss", "spiderBoss01", 90, 0, 30, "BOSS_SPIDER.dfm"));
    boss.hitPoints = boss.maxHitPoints = 600;
    boss.evasiveness = 0.625f, boss.courage = 0.75f, boss.marksmanship = 0.875f;
    boss.awareness = 1, boss.perception = 0.9375f, boss.intelligence = 0.5625f, boss.aggression = 0.6875f;
    EXPECT_TRUE(tools::writeFile(goldenPath("spiderboss-v1.txt"), actortest::saveBlock(&boss)));
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile(goldenPath("spiderboss-v1.txt"), bytes));
  const std::string v1(bytes.begin(), bytes.end());
  CSpiderBoss boss;
  actortest::loadBlock(&boss, v1);
  EXPECT_STREQ(boss.name, "spiderBoss01");
  EXPECT_STREQ(boss.model.modelName, "BOSS_SPIDER.dfm");
  EXPECT_EQ(boss.position.x, 90.0f);
  EXPECT_EQ(actortest::saveBlock(&boss), v1);
}

}  // namespace spiderbosstest
