// The piranha boss: closed armour sparks and stops the shot, the open armour costs the fixed
// amounts and lets it pass; the companions' scale on the attack interval and the ball's speed; the
// attack from the choice through the mouth fire, the throw and the held fire to its end; the ribbons
// of the leap; a ball that flies straight and where it ends; the victim it keeps; its death; its
// saved block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "actorfixture.h"
#include "core/creatures/piranhaboss.h"
#include "core/fx/fire.h"
#include "creaturefixture.h"
#include "tools/lib/demobosspiranha.h"

namespace piranhabosstest {

using namespace creaturetest;

class PiranhaBoss : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    EXPECT_TRUE(breakabletest::cacheEffects({"fireWorm.fx"}));
    tools::STexImage white;
    white.format = 3;
    white.width = white.height = 4;
    white.colours.assign(16, 0xFFFFFFFFu);
    EXPECT_TRUE(tools::writeTexFile(folder.dir / "art/white.tex", white));
    const tools::SDemoCreature boss = tools::demoPiranhaBoss();
    folder.writeSkeleton(boss.name + ".skb", tools::makePiranhaBossSkeleton(boss));
    folder.writeModel(boss.name + ".bfm", tools::makeCreatureModel(boss, (boss.name + ".skl").c_str(), ""));
    gFire.logCalls = true;
    gFire.callLog.clear();
  }
  void TearDown() override {
    gFire.logCalls = false;
    gFire.callLog.clear();
    CreatureFixture::TearDown();
  }

  static bool attacking(CPiranhaBoss* b) {
    const int m = b->currentState();
    return m == CPiranhaBoss::kLeap || m == CPiranhaBoss::kFire;
  }
  void drop(CPiranhaBoss* b) {
    room.remove(b);
    gOrvexSet.activeActors[--gOrvexSet.activeActorCount] = nullptr;
  }
  // A boss facing +x with the hero 20 ahead whose first attack, once its timer is out, is the
  // motion wanted; the generator's seed decides the choice, so seeds are tried in turn.
  CPiranhaBoss* bossThatChooses(int motion) {
    const CVector at(-10, 0, 4);
    for (uint32_t seed = 1; seed < 64; seed++) {
      seedRandom(seed);
      placeHero(at + CVector(20, 0, 0));
      CPiranhaBoss* b = spawn<CPiranhaBoss>(at);
      b->aiTimers[kAttackTimer] = 0;
      if (runUntil(b, 30, [&] { return attacking(b); }) && b->currentState() == motion) return b;
      drop(b);
    }
    return nullptr;
  }
  int count(const char* effect) const {
    return int(std::count(recorders.effects.begin(), recorders.effects.end(), std::string(effect)));
  }
  int sparks() const {
    int n = 0;
    for (const CFire::SCall& c : gFire.callLog) n += c.kind == CFire::kDebris && c.type == 13 ? 1 : 0;
    return n;
  }
};

// Closed armour: any hit, whatever its kind, costs nothing, throws one spark (kind 13, life 5,
// length 10) from the hit point and stops the shot. Open (between signals 900 and 950): the fixed
// amounts, the flash, and the shot goes on.
TEST_F(PiranhaBoss, ArmourSparksAndStopsTheShotUntilItOpens) {
  placeHero(CVector(60, 0, 4));
  CPiranhaBoss* b = spawn<CPiranhaBoss>(CVector(-10, 0, 4));
  step(b);
  const struct {
    const char* what;
    uint8_t open;
    EDamageType type;
    int32_t ammo;
    float amount, left;
  } cases[] = {
      {"closed: bullet", 0, EDamageType::kBullet, 0, 12, 200},
      {"closed: explosion", 0, EDamageType::kExplosion, 0, 500, 200},
      {"closed: sonic", 0, EDamageType::kSonic, 0, 1, 200},
      {"open: bullet keeps its amount", 1, EDamageType::kBullet, 0, 12, 188},
      {"open: explosion", 1, EDamageType::kExplosion, 0, 500, 150},
      {"open: a rocket whatever its type", 1, EDamageType::kBullet, 10, 3, 125},
      {"open: sonic", 1, EDamageType::kSonic, 0, 1, 100},
      {"open: nail", 1, EDamageType::kStake, 0, 1, 160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    b->hitPoints = 200;
    b->flashTimer = 0;
    b->vulnerable = c.open;
    gFire.callLog.clear();
    SDamage d = hit(c.type, c.amount);
    d.subType = c.ammo;
    d.hitPointLocal = CVector(0, 2, 1);
    d.hitPosition = b->position + CVector(30, 2, 0);
    b->onDamage(&d);
    EXPECT_FLOAT_EQ(b->hitPoints, c.left);
    EXPECT_EQ(d.flagA, c.open ? 0 : 1);
    EXPECT_FLOAT_EQ(b->flashTimer, c.open ? kBossHitFlashTime : 0.0f);
    EXPECT_EQ(sparks(), c.open ? 0 : 1);
    if (c.open) continue;
    const CFire::SCall& spark = gFire.callLog.back();
    // The hit point in the boss's frame (facing +x: its z axis is world x) carried into the world.
    EXPECT_NEAR(spark.position.x, -10 + 1, 1e-4f);
    EXPECT_NEAR(spark.position.y, 2, 1e-4f);
    EXPECT_NEAR(spark.other.length(), 10.0f, 1e-3f);
    EXPECT_EQ(spark.colour, 0xFFFFE6BEu);
  }
  // Its own hits and type 127 are no hits at all.
  b->vulnerable = 0;
  gFire.callLog.clear();
  SDamage own = hit(EDamageType::kBullet, 10);
  own.source = b;
  b->onDamage(&own);
  EXPECT_EQ(sparks(), 0);
}

// With two living companions the interval is doubled and the ball flies at half speed; one dead:
// 1x and 0.75x; both dead: 1x and full speed. A companion deleted reads empty: the boss searches
// again and the scale is 1.0 until both slots are full. Bosses beyond 100 are no companions.
TEST_F(PiranhaBoss, CompanionsScaleTheIntervalAndTheBall) {
  placeHero(CVector(30, 0, 4));
  CPiranhaBoss* a = spawn<CPiranhaBoss>(CVector(0, 0, 4));
  CPiranhaBoss* far = spawn<CPiranhaBoss>(CVector(-110, 0, 4));
  step(a);
  EXPECT_FALSE(a->companions[0]);
  EXPECT_FLOAT_EQ(a->companionScale, 1.0f);
  drop(far);
  CPiranhaBoss* b = spawn<CPiranhaBoss>(CVector(0, 0, 14));
  CPiranhaBoss* c = spawn<CPiranhaBoss>(CVector(0, 0, -6));
  step(a);
  ASSERT_TRUE(a->companions[0] && a->companions[1]);
  const struct {
    float bHp, cHp, scale, k;
  } cases[] = {{200, 200, 0.5f, 2}, {0, 200, 0.75f, 1}, {0, 0, 1.0f, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.scale);
    b->hitPoints = k.bHp;
    c->hitPoints = k.cHp;
    a->updateCompanions();
    ASSERT_FLOAT_EQ(a->companionScale, k.scale);
    for (int attack = 0; attack < 12; attack++) {
      a->victim = &heroActor;
      a->victimStatus = kVictimFound;
      a->setGoal(kGoalAttack);
      a->aiTimers[kAttackTimer] = 0;
      a->approachVictim();
      const bool fire = isRequestSet(&a->controls, kSpecialRequest);
      ASSERT_TRUE(fire || isRequestSet(&a->controls, kLeapRequest));
      EXPECT_GE(a->aiTimers[kAttackTimer], k.k * 2.0f - 1e-4f);
      EXPECT_LE(a->aiTimers[kAttackTimer], k.k * (fire ? 4.0f : 3.5f) + 1e-4f);
      a->fireBall(fire ? CPiranhaBoss::kFire : CPiranhaBoss::kLeap);
      const float speed = a->ballVelocity.length();
      EXPECT_GE(speed, 35.0f * k.scale + (fire ? 0 : 5) - 1e-3f);
      EXPECT_LE(speed, 50.0f * k.scale + (fire ? 0 : 10) + 1e-3f);
    }
  }
  b->hitPoints = c->hitPoints = 200;
  drop(c);
  creatures.erase(std::find_if(creatures.begin(), creatures.end(), [&](auto& p) { return p.get() == c; }));
  EXPECT_FALSE(a->companions[0] && a->companions[1]);
  a->updateCompanions();
  EXPECT_FLOAT_EQ(a->companionScale, 1.0f);
  EXPECT_EQ(a->companions[0].get(), b);
  EXPECT_FALSE(a->companions[1]);
}

// The fire attack: the choice sets the worm's 0.2 s delay and the 1.5 s fire time; the mouth fire
// starts after the delay; signal 700 ends it and throws the ball, which hits the hero once for
// 8..15; the held fire ends in motion 6 only once 1.5 s have passed since the choice.
TEST_F(PiranhaBoss, TheFireAttackFromTheChoiceToItsEnd) {
  CPiranhaBoss* b = bossThatChooses(CPiranhaBoss::kFire);
  ASSERT_NE(b, nullptr);
  b->aiTimers[kAttackTimer] = 100;  // no second attack
  EXPECT_NEAR(b->fireTimer, 1.5f, 0.05f);
  EXPECT_EQ(count("fireWorm.fx"), 0);
  ASSERT_TRUE(runUntil(b, 30, [&] { return count("fireWorm.fx") == 1; }));
  EXPECT_GE(1.5f - b->fireTimer, 0.2f - 1e-3f);
  EXPECT_TRUE(CPiranhaBoss::effectLive(b->wormEffect));
  ASSERT_TRUE(runUntil(b, 30, [&] { return b->ballAlive != 0; }));
  EXPECT_FALSE(CPiranhaBoss::effectLive(b->wormEffect));
  EXPECT_EQ(count("fireWorm.fx"), 2);  // the ball's own
  ASSERT_TRUE(runUntil(b, 60, [&] { return heroActor.landedHits() > 0; }));
  EXPECT_EQ(b->ballAlive, 0);
  EXPECT_FALSE(CPiranhaBoss::effectLive(b->ballEffect));
  const SDamage& d = heroActor.damages[0];
  EXPECT_EQ(d.damageType, EDamageType::kGeneric);
  EXPECT_GE(d.amount, 8.0f);
  EXPECT_LE(d.amount, 15.0f);
  EXPECT_FLOAT_EQ(d.pushScale, 1.0f);
  EXPECT_GT(b->hitsDealt, 0);
  ASSERT_TRUE(runUntil(b, 90, [&] { return b->currentState() == CPiranhaBoss::kFireEnd; }));
  EXPECT_LE(b->fireTimer, 0.0f);
  run(b, 60);
  EXPECT_EQ(heroActor.landedHits(), 1);
  EXPECT_EQ(count("fireWorm.fx"), 2);
}

// The leap draws the three ribbons while it plays and its ball flies 5..10 faster; once it is
// over the ribbons are emptied.
TEST_F(PiranhaBoss, TheLeapDrawsThreeRibbons) {
  CPiranhaBoss* b = bossThatChooses(CPiranhaBoss::kLeap);
  ASSERT_NE(b, nullptr);
  b->aiTimers[kAttackTimer] = 100;
  run(b, 3);
  for (const CMotionBlurStrip& s : b->blurStrips) {
    EXPECT_GE(s.count, 4);
    EXPECT_EQ(s.colour, 0xDF6B21u);
  }
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->currentState() != CPiranhaBoss::kLeap; }));
  step(b);
  for (const CMotionBlurStrip& s : b->blurStrips) EXPECT_EQ(s.count, 0);
}

// The ball flies straight at constant speed, never falling, for its 2..2.5 s life; one whose path
// takes it below z -25 is gone at the next frame's step.
TEST_F(PiranhaBoss, TheBallFliesStraightAndWhereItEnds) {
  const struct {
    const char* what;
    CVector hero;
    float minLife, maxLife;
  } cases[] = {
      {"its life runs out", CVector(0, 30, 200), 2.0f, 2.5f + kDt},
      {"past z -25", CVector(0, 0, -200), 0.5f, 0.9f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    placeHero(c.hero);
    room.remove(&heroActor);  // out of reach: nothing stops the ball
    CPiranhaBoss* b = spawn<CPiranhaBoss>(CVector(0, 0, 0));
    b->victim = &heroActor;
    b->fireBall(CPiranhaBoss::kFire);
    ASSERT_EQ(b->ballAlive, 1);
    EXPECT_GE(b->ballLife, 2.0f);
    EXPECT_LE(b->ballLife, 2.5f);
    const CVector start = b->ballPosition, velocity = b->ballVelocity;
    const CVector direction = unit(velocity);
    float flown = 0;
    while (b->ballAlive && flown < 5) {
      b->updateBall(kDt);
      flown += kDt;
      if (!b->ballAlive) break;
      const CVector off = b->ballPosition - start;
      EXPECT_NEAR(off.length(), velocity.length() * flown, 1e-2f * flown * velocity.length() + 1e-3f);
      EXPECT_NEAR(dot(unit(off), direction), 1.0f, 1e-4f);
    }
    EXPECT_GE(flown, c.minLife);
    EXPECT_LE(flown, c.maxLife);
    drop(b);
  }
  // Without a victim nothing is thrown.
  CPiranhaBoss* b = spawn<CPiranhaBoss>(CVector(0, 0, 0));
  b->victim = nullptr;
  b->fireBall(CPiranhaBoss::kFire);
  EXPECT_EQ(b->ballAlive, 0);
}

// A ball thrown straight at the hero 20 away, facing the boss, reaches him every time, however long the frames: it
// is tested along the path it flew each frame, not only where the frame left it.
TEST_F(PiranhaBoss, EveryBallThrownAtTheHeroReachesHimAtEveryFrameRate) {
  placeHero(CVector(0, 0, 4));
  CPiranhaBoss* b = spawn<CPiranhaBoss>(CVector(0, 0, -16), 0);
  expectEveryShotHitsAtEveryFrameRate(
      [&] {
        b->victim = &heroActor;
        b->swingId = nextDamageId();  // as each attack's choice takes one
        b->fireBall(CPiranhaBoss::kFire);
      },
      [&](float dt) { b->updateBall(dt); }, [&] { return b->ballAlive != 0; });
}

// A hero within 50 is taken and kept at any distance after (66 here); attacks come beyond the
// attack range of 35. A hero at 55 is never taken.
TEST_F(PiranhaBoss, TheVictimWithinFiftyIsKeptAndAttackedBeyondRange) {
  placeHero(CVector(25, 0, 4));
  CPiranhaBoss* b = spawn<CPiranhaBoss>(CVector(-30, 0, 4));
  run(b, 30);
  EXPECT_EQ(b->victim, nullptr);
  moveHero(CVector(15, 0, 4));
  run(b, 10);
  ASSERT_EQ(b->victim, &heroActor);
  moveHero(CVector(36, 0, 4));
  b->aiTimers[kAttackTimer] = 0;
  ASSERT_TRUE(runUntil(b, 30, [&] { return attacking(b); }));
  EXPECT_EQ(b->victim, &heroActor);
  EXPECT_EQ(b->goal, kGoalAttack);
  EXPECT_NEAR(b->position.x, -30.0f, 1e-3f);
}

// With hero 0 dead a killing hit leaves 5; after his return a killing hit plays the dying motion,
// whose dead pose registers the corpse once, with a blood burst and no score event.
TEST_F(PiranhaBoss, DiesIntoItsDeadPoseWithoutAScore) {
  placeHero(CVector(60, 0, 4));
  CPiranhaBoss* b = spawn<CPiranhaBoss>(CVector(-10, 0, 4));
  step(b);
  b->vulnerable = 1;
  heroActor.hitPoints = 0;
  SDamage first = hit(EDamageType::kBullet, 2000);
  b->onDamage(&first);
  EXPECT_FLOAT_EQ(b->hitPoints, 5.0f);
  heroActor.hitPoints = 1000;
  SDamage d = hit(EDamageType::kBullet, 2000);
  b->onDamage(&d);
  EXPECT_EQ(b->hitPoints, 0.0f);
  EXPECT_EQ(b->getLifeState(), 1);
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->getLifeState() == 2; }));
  run(b, 10);
  EXPECT_EQ(b->currentState(), CPiranhaBoss::kDeadPose);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_TRUE(recorders.scores.empty());
}

// --- The saved block ------------------------------------------------------------------------

std::string goldenPath(const char* name) { return std::string(QUELMAR_TEST_DATA "/creatures/") + name; }

bool updating() {
  const char* v = getenv("QUELMAR_GOLDEN_UPDATE");
  return v && *v && strcmp(v, "0") != 0;
}

// The hit points a mission gives it stay through its set-up.
TEST_F(PiranhaBoss, SetUpKeepsTheHitPointsTheMissionGave) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile(goldenPath("piranhaboss-v1.txt"), bytes));
  std::string block(bytes.begin(), bytes.end());
  for (const char* key : {"\t100    // hitPoints\n", "\t100    // maxHitPoints\n"}) {
    const size_t at = block.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    block.replace(at + 1, 3, "350");
  }
  CPiranhaBoss boss;
  actortest::loadBlockAt(&boss, gPiranhaBossType.loadVersion, kPiranhaBossLatestVersion, block, 1);
  boss.createStatus = CREATE_ACTIVE;
  char error[256] = "";
  ASSERT_TRUE(boss.setup(error, nullptr)) << error;
  EXPECT_EQ(boss.hitPoints, 350.0f);
  EXPECT_EQ(boss.maxHitPoints, 350.0f);
}

// The pattern's block: the character's properties, then the model's name; it loads and saves the
// same, and the ball's model is the class's own.
TEST(PiranhaBossBlock, TheGoldenBlock) {
  if (updating()) {
    const std::string v1 = tools::buildCreatureBlock("CPiranhaBoss", "piranhaBoss01", 70, 0, 20, "BOSS_PIRANHA.dfm");
    EXPECT_TRUE(tools::writeFile(goldenPath("piranhaboss-v1.txt"), v1));
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile(goldenPath("piranhaboss-v1.txt"), bytes));
  const std::string v1(bytes.begin(), bytes.end());
  CPiranhaBoss boss;
  actortest::loadBlockAt(&boss, gPiranhaBossType.loadVersion, kPiranhaBossLatestVersion, v1, 1);
  EXPECT_STREQ(boss.name, "piranhaBoss01");
  EXPECT_STREQ(boss.model.modelName, "BOSS_PIRANHA.dfm");
  EXPECT_STREQ(boss.ballModel.modelName, "SPIKED_BALL.SMF");
  EXPECT_EQ(boss.position.x, 70.0f);
  EXPECT_EQ(actortest::saveBlock(&boss), v1);
}

}  // namespace piranhabosstest
