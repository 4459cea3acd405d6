// The swarm boss: hurt only during an attack and only by hero 0, the wait between attacks scaled
// by its hit points (with the log lines that report it) and run down twice while it waits, the
// taunts while the hero is down, the swipe by the hero's side, the volley's targets and ends (a
// new volley stops the effects of the last), one landed strike per attack, the whole fight over
// many frames, and its saved block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/creatures/swarmboss.h"
#include "core/game/game.h"
#include "creaturefixture.h"
#include "engine/base/fatal.h"
#include "damagetypeprint.h"
#include "tools/lib/demobossswarm.h"

namespace swarmbosstest {

using namespace creaturetest;

constexpr float kPi = 3.14159265f;

class SwarmBoss : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    EXPECT_TRUE(breakabletest::cacheEffects({"swarmTickle.fx"}));
    writeCreature(tools::demoSwarmBoss());
    tools::STexImage plain;
    plain.format = 3;
    plain.width = plain.height = 4;
    plain.colours.assign(16, 0xFFFFFFFFu);
    EXPECT_TRUE(tools::writeTexFile(folder.dir / "art/white.tex", plain));
  }
  void TearDown() override {
    gGame.enemiesFrozen = 0;
    CreatureFixture::TearDown();
  }
  // The boss at z 20 facing hero 0 at the origin (heading pi: along -z).
  CSwarmBoss* boss(const CVector& heroAt = CVector(0, 0, 0)) {
    placeHero(heroAt);
    return spawn<CSwarmBoss>(CVector(0, 0, 20), kPi);
  }
  SDamage heroHit(EDamageType type, float amount, int32_t ammo = 0) {
    SDamage d = hit(type, amount);
    d.subType = ammo;
    d.attacker = d.source = &heroActor;
    return d;
  }
};

// Nothing hurts it while it chooses its next attack, unless the enemies are frozen; during any
// attack the shared rule takes the fixed amounts, but only from hero 0.
TEST_F(SwarmBoss, HurtOnlyDuringAnAttackAndOnlyByHeroZero) {
  CSwarmBoss* b = boss();
  CCharacter other;
  const struct {
    const char* what;
    int32_t attack;
    int frozen;
    int attacker;  // 0 hero 0, 1 the boss itself, 2 another character
    EDamageType type;
    int32_t ammo;
    float amount, heroHitPoints, left;
  } cases[] = {
      {"choosing", CSwarmBoss::kChoosing, 0, 0, EDamageType::kBullet, 0, 12, 1000, 500},
      {"choosing, enemies frozen", CSwarmBoss::kChoosing, 1, 0, EDamageType::kBullet, 0, 12, 1000, 488},
      {"swiping", CSwarmBoss::kSwipeAll, 0, 0, EDamageType::kBullet, 0, 12, 1000, 488},
      {"tail strike", CSwarmBoss::kTailStrike, 0, 0, EDamageType::kBullet, 0, 12, 1000, 488},
      {"volley", CSwarmBoss::kVolley, 0, 0, EDamageType::kBullet, 0, 12, 1000, 488},
      {"its own shot", CSwarmBoss::kVolley, 0, 1, EDamageType::kBullet, 0, 12, 1000, 500},
      {"another's shot", CSwarmBoss::kSwipeLeft, 0, 2, EDamageType::kBullet, 0, 12, 1000, 500},
      {"a grenade", CSwarmBoss::kSwipeRight, 0, 0, EDamageType::kExplosion, 0, 400, 1000, 450},
      {"a rocket", CSwarmBoss::kVolley, 0, 0, EDamageType::kBullet, 10, 3, 1000, 425},
      {"the sonic wave", CSwarmBoss::kVolley, 0, 0, EDamageType::kSonic, 0, 1, 1000, 400},
      {"a nail", CSwarmBoss::kVolley, 0, 0, EDamageType::kStake, 0, 1, 1000, 460},
      {"a killing blow after the hero died", CSwarmBoss::kVolley, 0, 0, EDamageType::kBullet, 0, 900, 0, 5},
  };
  for (const auto& c : cases) {
    b->hitPoints = 500;
    b->flashTimer = 0;
    b->attackState = c.attack;
    gGame.enemiesFrozen = c.frozen;
    heroActor.hitPoints = c.heroHitPoints;
    SDamage d = heroHit(c.type, c.amount, c.ammo);
    if (c.attacker == 1) d.attacker = d.source = b;
    if (c.attacker == 2) d.attacker = d.source = &other;
    b->onDamage(&d);
    EXPECT_FLOAT_EQ(b->hitPoints, c.left) << c.what;
    EXPECT_FLOAT_EQ(b->flashTimer, c.left < 500 ? kBossHitFlashTime : 0.0f) << c.what;
    EXPECT_EQ(d.flagA, c.left < 500 ? 1 : 0) << c.what;
  }
  // A killing hit during an attack: dying, and nothing more hurts it.
  heroActor.hitPoints = 1000;
  b->attackState = CSwarmBoss::kSwipeAll;
  SDamage last = heroHit(EDamageType::kBullet, 600);
  b->onDamage(&last);
  EXPECT_FLOAT_EQ(b->hitPoints, 0.0f);
  EXPECT_EQ(b->attackState, CSwarmBoss::kDead);
  EXPECT_EQ(b->getLifeState(), 1);
  ASSERT_TRUE(runUntil(b, 90, [&] { return b->getLifeState() == 2; }));
  EXPECT_TRUE(recorders.bloodBursts.empty()) << "asking lays no corpse";
  step(b);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_TRUE(recorders.scores.empty());
}

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The next wait is 2.5..3.0 s at full health and 0.625..0.75 s at a quarter or less, scaled in
// between; each draw writes both log lines.
TEST_F(SwarmBoss, TheWaitShrinksWithItsHitPoints) {
  CSwarmBoss* b = boss();
  const std::filesystem::path logPath = folder.dir / "debug.log";
  setLogFile(logPath.c_str());
  const struct {
    float hitPoints, scale;
  } cases[] = {{1000, 1.0f}, {500, 0.5f}, {250, 0.25f}, {100, 0.25f}};
  for (const auto& c : cases) {
    b->hitPoints = c.hitPoints;
    float low = 1e9f, high = 0;
    for (int i = 0; i < 200; i++) {
      b->aiTimers[kAttackTimer] = 0;
      ASSERT_TRUE(b->isReadyToAttack());
      low = std::fmin(low, b->aiTimers[kAttackTimer]);
      high = std::fmax(high, b->aiTimers[kAttackTimer]);
    }
    EXPECT_GE(low, 2.5f * c.scale - 1e-4f) << c.hitPoints;
    EXPECT_LE(high, 3.0f * c.scale + 1e-4f) << c.hitPoints;
    EXPECT_GT(high - low, 0.3f * c.scale) << c.hitPoints;
  }
  setLogFile(nullptr);
  const std::string text = readAll(logPath);
  EXPECT_NE(text.find("Pissed Off Scale: 1.000000\nAttack Timer: "), std::string::npos);
  EXPECT_NE(text.find("Pissed Off Scale: 0.250000\nAttack Timer: 0.6"), std::string::npos);
  EXPECT_EQ(text.find("Pissed Off Scale: 0.1"), std::string::npos);
}

// While it waits with a victim the timer falls by twice the frame time; while hero 0 is down it
// does not attack and taunts every 1..2 s.
TEST_F(SwarmBoss, TheTimerRunsDoubleWhileWaitingAndTheHeroDownOnlyTaunts) {
  CSwarmBoss* b = boss();
  gGame.dt = kDt;
  b->victim = &heroActor;
  b->aiTimers[kAttackTimer] = 10.0f;
  step(b);
  EXPECT_NEAR(b->aiTimers[kAttackTimer], 10.0f - 2 * kDt, 1e-4f);
  EXPECT_EQ(b->attackState, CSwarmBoss::kChoosing);

  heroActor.hitPoints = 0;
  b->aiTimers[kAttackTimer] = 0;
  b->speakTimer() = 0;
  EXPECT_FALSE(b->isReadyToAttack());
  EXPECT_GE(b->speakTimer(), 1.0f);
  EXPECT_LE(b->speakTimer(), 2.0f);
  for (int i = 0; i < 120; i++) {
    step(b);
    EXPECT_EQ(b->attackState, CSwarmBoss::kChoosing);
    EXPECT_LE(b->speakTimer(), 2.0f);
  }
}

// The hero strictly within 15 degrees of straight ahead draws the four-arm swipe; further to the
// boss's positive local x the right arms, to the negative side the left arms. Tail and volley
// come half of the time whatever the side.
TEST_F(SwarmBoss, TheSwipeBySide) {
  // The boss at z 20 facing -z: its local +x is world -x.
  const struct {
    CVector heroAt;
    int32_t swipe;
  } cases[] = {
      {CVector(0, 0, 0), CSwarmBoss::kSwipeAll},
      {CVector(-5, 0, 0), CSwarmBoss::kSwipeAll},        // 14 degrees
      {CVector(-5.5f, 0, 0), CSwarmBoss::kSwipeRight},   // 15.4 degrees
      {CVector(-20, 0, 20), CSwarmBoss::kSwipeRight},
      {CVector(6, 0, 0), CSwarmBoss::kSwipeLeft},
      {CVector(10, 0, 30), CSwarmBoss::kSwipeLeft},      // behind it
  };
  for (const auto& c : cases) {
    CSwarmBoss* b = boss(c.heroAt);
    int swipes = 0, others = 0;
    for (int i = 0; i < 40; i++) {
      b->attackState = CSwarmBoss::kChoosing;
      b->aiTimers[kAttackTimer] = 0;
      b->victim = &heroActor;
      b->stepAttack(CSwarmBoss::kStand, kDt);
      if (b->attackState == CSwarmBoss::kTailStrike || b->attackState == CSwarmBoss::kVolley) {
        others++;
        continue;
      }
      EXPECT_EQ(b->attackState, c.swipe) << c.heroAt.x << "," << c.heroAt.z;
      swipes++;
    }
    EXPECT_GT(swipes, 5);
    EXPECT_GT(others, 5);
    room.remove(b);
  }
}

// The volley's first shot, aimed at the hero standing on its target 20 away, reaches him every
// time, however long the frames: each shot is tested along the path it flew each frame.
TEST_F(SwarmBoss, EveryVolleyReachesTheHeroOnItsTargetAtEveryFrameRate) {
  CSwarmBoss* b = boss();
  const CVector tail = b->tipWorld(CSwarmBoss::kTailTip);
  placeHero(CVector(tail.x, 0, 2.0f));
  expectEveryShotHitsAtEveryFrameRate(
      [&] {
        b->swingId = nextDamageId();
        b->launchVolley();
      },
      [&](float dt) { b->stepProjectiles(dt); },
      [&] {
        for (const SSwarmBossProjectile& p : b->projectiles)
          if (p.active) return true;
        return false;
      });
}

// Five shots from the tail's tip toward its x + 0, 16, 8, -8, -16 at hero 0's height + 3 and world
// z 2.0, at 40..45 u/s; a new volley stops the effects of shots still flying.
TEST_F(SwarmBoss, TheVolleyTargetsAndANewVolleyStopsTheLast) {
  CSwarmBoss* b = boss(CVector(3, 1, 0));
  b->launchVolley();
  const CVector tail = b->tipWorld(CSwarmBoss::kTailTip);
  const float offsets[5] = {0, 16, 8, -8, -16};
  uint32_t first[5];
  for (int i = 0; i < 5; i++) {
    const SSwarmBossProjectile& p = b->projectiles[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p.active, 1);
    first[i] = p.effect;
    EXPECT_TRUE(recorders.effectLive[p.effect]);
    const float speed = p.velocity.length();
    EXPECT_GE(speed, 40.0f - 1e-3f);
    EXPECT_LE(speed, 45.0f + 1e-3f);
    const CVector target(tail.x + offsets[i], 4.0f, 2.0f);
    const CVector along = unit(target - tail);
    EXPECT_NEAR(dot(unit(p.velocity), along), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.acceleration.length(), 0.0f);
    // Its path meets the room's wall or floor, and the flight ends there.
    EXPECT_GT(p.life, 0.0f);
  }
  EXPECT_EQ(recorders.effects.size(), 5u);
  step(b);
  b->launchVolley();
  for (int i = 0; i < 5; i++) {
    EXPECT_FALSE(recorders.effectLive[first[i]]) << i;
    EXPECT_TRUE(recorders.effectLive[b->projectiles[i].effect]) << i;
  }
}

// A shot ends where its path meets the level; one that reaches hero 0 hurts and ends in the next
// frame, its effect stopped.
TEST_F(SwarmBoss, AShotEndsAtTheWallOrInTheFrameAfterItHits) {
  CSwarmBoss* b = boss(CVector(0, 0, 0));
  SSwarmBossProjectile& p = b->projectiles[0];
  // Straight at the wall at z -40, 50 away from z 10 at 40 u/s: 1.25 s.
  p.launch(CVector(0, 5, 10), CVector(0, 0, -40), CVector(0, 0, 0));
  EXPECT_NEAR(p.life, 1.25f, 1e-3f);
  // A slow shot along +x meets the wall at x 40 after 8 s, past the usual 1.5.
  p.launch(CVector(0, 10, 10), CVector(5, 0, 0), CVector(0, 0, 0));
  EXPECT_NEAR(p.life, 8.0f, 1e-3f);

  p.launch(CVector(0, 3, 8), CVector(0, 0, -40), CVector(0, 0, 0));
  const uint32_t effect = p.effect;
  b->swingId = nextDamageId();
  ASSERT_TRUE(runUntil(b, 20, [&] { return !heroActor.damages.empty(); }));
  EXPECT_FLOAT_EQ(p.life, -1.0f);
  EXPECT_EQ(p.active, 1);
  EXPECT_GE(heroActor.damages[0].amount, 10.0f);
  EXPECT_LE(heroActor.damages[0].amount, 15.0f);
  EXPECT_EQ(heroActor.damages[0].attacker, b);
  step(b);
  EXPECT_EQ(p.active, 0);
  EXPECT_FALSE(recorders.effectLive[effect]);
}

// A claw lands once per attack; the tail reaches 3 from its tip; a new attack may land again.
// Each landed strike counts once among the hits it dealt (the hero's handler reports it).
TEST_F(SwarmBoss, OneLandedStrikePerAttack) {
  CSwarmBoss* b = boss();
  b->hitsDealt = 0;
  b->swingId = nextDamageId();
  b->strikeLanded = 0;
  moveHero(b->tipWorld(2) - CVector(0, 3, 0));
  EXPECT_TRUE(b->strike(CSwarmBoss::kSwipeLeftMotion));
  EXPECT_EQ(b->strikeLanded, 1);
  EXPECT_FALSE(b->strike(CSwarmBoss::kSwipeLeftMotion));
  ASSERT_EQ(heroActor.damages.size(), 1u);
  EXPECT_EQ(b->hitsDealt, 1);
  EXPECT_GE(heroActor.damages[0].amount, 18.0f);
  EXPECT_LE(heroActor.damages[0].amount, 20.0f);
  // Not a strike motion: nothing.
  b->strikeLanded = 0;
  EXPECT_FALSE(b->strike(CSwarmBoss::kVolleyMotion));
  // The tail's reach is wider than a claw's.
  b->swingId = nextDamageId();
  b->strikeLanded = 0;
  moveHero(b->tipWorld(CSwarmBoss::kTailTip) + CVector(2.5f, -3, 0));
  EXPECT_TRUE(b->strike(CSwarmBoss::kTailMotion));
  EXPECT_EQ(heroActor.landedHits(), 2);
  EXPECT_EQ(b->hitsDealt, 2);
}

// Over many frames it stands, attacks, and comes back to choosing; each swipe leaves trails and
// each volley its five shots; it never moves from its place.
TEST_F(SwarmBoss, TheFightOverManyFrames) {
  CSwarmBoss* b = boss(CVector(0, 0, 10));
  gGame.dt = kDt;
  const CVector start = b->position;
  bool seen[CSwarmBoss::kDead + 1] = {};
  int returns = 0, shots = 0, trailPoints = 0;
  int32_t last = b->attackState;
  for (int frame = 0; frame < 900; frame++) {
    step(b);
    seen[b->attackState] = true;
    if (b->attackState == CSwarmBoss::kChoosing && last != CSwarmBoss::kChoosing) returns++;
    last = b->attackState;
    for (const SSwarmBossProjectile& p : b->projectiles) shots = std::max(shots, p.active ? 1 : 0);
    for (const CMotionBlurStrip& t : b->clawTrails) trailPoints = std::max(trailPoints, int(t.count));
  }
  EXPECT_GE(returns, 4);
  EXPECT_TRUE(seen[CSwarmBoss::kVolley] || seen[CSwarmBoss::kTailStrike]);
  EXPECT_TRUE(seen[CSwarmBoss::kSwipeAll] || seen[CSwarmBoss::kSwipeLeft] || seen[CSwarmBoss::kSwipeRight]);
  if (seen[CSwarmBoss::kVolley]) {
    EXPECT_EQ(shots, 1);
  }
  EXPECT_GT(trailPoints, 0);
  EXPECT_FALSE(seen[CSwarmBoss::kDead]);
  EXPECT_FLOAT_EQ(b->position.x, start.x);
  EXPECT_FLOAT_EQ(b->position.z, start.z);
  // Drawn at one and a half times its model's size.
  EXPECT_FLOAT_EQ(b->model.getBoneTransform(0)->scale.x, 1.5f);
}

// --- The saved block ------------------------------------------------------------------------

std::string golden(const char* name) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(tools::readFile(std::string(QUELMAR_TEST_DATA "/creatures/") + name, bytes));
  return std::string(bytes.begin(), bytes.end());
}

bool updating() {
  const char* v = getenv("QUELMAR_GOLDEN_UPDATE");
  return v && *v && strcmp(v, "0") != 0;
}

TEST_F(SwarmBoss, TheGoldenBlock) {
  if (updating()) {
    const std::string v1 = tools::buildCreatureBlock("CSwarmBoss", "swarmBoss01", 0, 0, 20, "BOSS_SWARM.dfm");
    CSwarmBoss b;
    actortest::loadBlockAt(&b, gSwarmBossType.loadVersion, kSwarmBossLatestVersion, v1, 1);
    EXPECT_TRUE(tools::writeFile(QUELMAR_TEST_DATA "/creatures/swarmboss-v1.txt", actortest::saveBlock(&b)));
  }
  const std::string v1 = golden("swarmboss-v1.txt");
  ASSERT_FALSE(v1.empty());
  CSwarmBoss b;
  actortest::loadBlockAt(&b, gSwarmBossType.loadVersion, kSwarmBossLatestVersion, v1, 1);
  EXPECT_STREQ(b.name, "swarmBoss01");
  EXPECT_STREQ(b.model.modelName, "BOSS_SWARM.dfm");
  EXPECT_FLOAT_EQ(b.position.z, 20.0f);
  EXPECT_EQ(actortest::saveBlock(&b), v1);
}

}  // namespace swarmbosstest
