// The beast boss: the volley's aim points and heights, its three projectiles ending together
// unless one reaches the hero, the leap's ceiling (and height 0 when a mission sets none), the
// strike choice by the hero's height, hits that never make it flinch, and its two saved layouts.
#include "core/creatures/beastboss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/sound/sound.h"
#include "engine/base/kvstream.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndmain.h"
#include "creaturefixture.h"
#include "tools/lib/demobeastboss.h"
#include "tools/lib/samplelistwriter.h"

namespace beastbosstest {

using namespace creaturetest;

class BeastBoss : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    EXPECT_TRUE(breakabletest::cacheEffects({"beastBossProjectile.fx"}));
    writeCreature(tools::demoBeastBoss());
    // The hit flash's texture.
    tools::STexImage white;
    white.format = 3;
    white.width = white.height = 4;
    white.colours.assign(16, 0xFFFFFFFFu);
    EXPECT_TRUE(tools::writeTexFile(folder.dir / "art/white.tex", white));
  }
  // The bosses go first: a volley still flying stops its effects through the recorders.
  void TearDown() override {
    for (const auto& c : creatures) room.remove(c.get());
    creatures.clear();
    CreatureFixture::TearDown();
  }
  // A boss facing +z, so that its local x is the world's.
  CBeastBoss* boss(const CVector& at) { return spawn<CBeastBoss>(at, 0.0f); }
  // The state's motion from its start, asked for as the boss's choice would.
  static void playState(CBeastBoss* b, int state) {
    b->model.setMotionByName(state == 0 ? "stand" : ("state" + std::to_string(state)).c_str(), 0);
    b->requestState(state);
    ASSERT_EQ(b->currentState(), state);
  }
};

// The aim points lie 35 ahead at local x -25, 0 and 50; their height is the victim's centre, moved
// up 45 when the victim stands 3 or more above the boss, and from the ceiling leap up 35 over a
// boss below it or down 45 under a boss above it.
TEST_F(BeastBoss, TheVolleyAimsAtItsThreePointsAndHeights) {
  const struct {
    const char* what;
    int state;
    float bossY, heroCentreY, aimY;
  } cases[] = {
      {"level ground", CBeastBoss::kStateChargedVolley, 0, 2, 2},
      {"the hero 3 above", CBeastBoss::kStateChargedVolley, 0, 3, 48},
      {"at the ceiling over the hero", CBeastBoss::kStateLeapVolley, 20, 3, -42},
      {"the leap below the hero", CBeastBoss::kStateLeapVolley, 2, 8, 43},
  };
  const float localX[] = {-25, 0, 50};
  for (const auto& c : cases) {
    placeHero(CVector(0, 0, 60));
    const CBoundingBox3D body{CVector(-1, 0, -1), CVector(1, 2 * c.heroCentreY, 1)};
    heroActor.setBounds(&body);  // the box's centre is the aim, however tall the hero stands
    CBeastBoss* b = boss(CVector(5, c.bossY, 4));
    playState(b, c.state);
    b->victim = &heroActor;
    b->launchVolley();
    ASSERT_EQ(b->projectilesActive, 1) << c.what;
    for (int i = 0; i < CBeastBoss::kProjectileCount; i++) {
      const SProjectile& p = b->projectiles[i];
      EXPECT_EQ(p.active, 1) << c.what;
      EXPECT_EQ(p.life, 1.0f) << c.what;
      const float speed = p.velocity.length();
      EXPECT_GE(speed, 15.0f - 1e-3f) << c.what;
      EXPECT_LE(speed, 25.0f + 1e-3f) << c.what;
      // Where its line crosses the plane 35 ahead of the boss.
      const float t = (4 + 35 - p.position.z) / p.velocity.z;
      const CVector at = p.position + p.velocity * t;
      EXPECT_NEAR(at.x, 5 + localX[i], 1e-3f) << c.what << " projectile " << i;
      EXPECT_NEAR(at.y, c.aimY, 1e-3f) << c.what << " projectile " << i;
    }
    room.remove(b);
  }
  EXPECT_EQ(recorders.effects.size(), 12u);
}

// One life for the three: they end in the same frame, effects stopped; one that reaches the hero
// ends at once and hurts it, the other two fly on.
TEST_F(BeastBoss, TheVolleyEndsTogetherUnlessOneHits) {
  for (bool heroInTheWay : {false, true}) {
    SCOPED_TRACE(heroInTheWay ? "hero in the middle one's way" : "no one in the way");
    placeHero(heroInTheWay ? CVector(0, 0, 14) : CVector(-35, 0, -30));
    heroActor.height = 3.0f;  // watched 2 above its feet
    heroActor.damages.clear();
    CBeastBoss* b = boss(CVector(0, 0, 0));
    b->victim = &heroActor;
    b->swingId = nextDamageId();
    b->launchVolley();
    // The volley as if aimed level from the hip at the hero's centre height.
    for (SProjectile& p : b->projectiles) p.velocity.y = 0;
    const uint32_t middleEffect = b->projectiles[1].effect;
    for (int frame = 0; frame < 29; frame++) b->updateProjectiles(kDt);
    EXPECT_EQ(b->projectiles[0].active, 1);
    EXPECT_EQ(b->projectiles[2].active, 1);
    EXPECT_EQ(b->projectiles[1].active, heroInTheWay ? 0 : 1);
    EXPECT_EQ(recorders.effectLive[middleEffect], !heroInTheWay);
    EXPECT_EQ(heroActor.landedHits(), heroInTheWay ? 1 : 0);
    if (heroInTheWay) {
      EXPECT_EQ(heroActor.damages[0].damageType, EDamageType::kGeneric);
      EXPECT_GE(heroActor.damages[0].amount, 6.0f);
      EXPECT_LE(heroActor.damages[0].amount, 14.0f);
    }
    for (int frame = 0; frame < 2; frame++) b->updateProjectiles(kDt);
    EXPECT_EQ(b->projectilesActive, 0);
    for (const SProjectile& p : b->projectiles) {
      EXPECT_EQ(p.active, 0);
      EXPECT_FALSE(recorders.effectLive[p.effect]);
    }
    room.remove(b);
  }
}

// The flight sounds the sound layer started, each on a voice of its own (with a sample, so that a
// stop finds it) that plays until stopped.
int gVoicesTaken = 0;
SfxSample gFlightSample;
uint32_t recordStart(const char*) {
  const int voice = ++gVoicesTaken % kNumSfxSlots;
  gSfxSlots[voice] = SfxSlot();
  gFlightSample.referenceCount++;
  gFlightSample.ownerVoice = -1;
  gSfxSlots[voice].sample = &gFlightSample;
  gSfxSlots[voice].serial = ++gSfxSerial;
  return uint32_t(gSfxSerial) << 6 | uint32_t(voice);
}

// The volley's flight sound follows its middle projectile and ends with it, whether it reaches the
// hero or its life runs out.
TEST_F(BeastBoss, TheVolleysSoundEndsWithTheProjectileItFollows) {
  std::vector<tools::SSampleListEntry> samples;
  for (int i = 4; i <= 8; i++) {
    tools::SSampleListEntry e;
    e.name = "projectile-0" + std::to_string(i);
    e.length = 64;
    samples.push_back(e);
  }
  std::string table = tools::buildSampleList(samples);
  CInStreamMemory in(table.data(), int(table.size()));
  loadSampleTableStream(&in, "samplelist.txt");
  gSound.engineStart = recordStart;
  gVoicesTaken = 0;
  // The sound layer as it was, whatever the test's end.
  struct SRestore {
    ~SRestore() {
      gSound.engineStart = startSfx;
      for (int voice = 1; voice <= gVoicesTaken && voice < kNumSfxSlots; voice++) gSfxSlots[voice] = SfxSlot();
      freeSampleTable();
    }
  } restore;
  for (bool heroInTheWay : {true, false}) {
    SCOPED_TRACE(heroInTheWay ? "the middle one reaches the hero" : "its life runs out");
    placeHero(heroInTheWay ? CVector(0, 0, 14) : CVector(-35, 0, -30));
    heroActor.height = 3.0f;
    CBeastBoss* b = boss(CVector(0, 0, 0));
    b->victim = &heroActor;
    b->swingId = nextDamageId();
    b->launchVolley();
    for (SProjectile& p : b->projectiles) p.velocity.y = 0;
    ASSERT_TRUE(gSound.isPlaying(b->volleySound));
    int frames = 0;
    while (b->projectiles[1].active && frames++ < 40) b->updateProjectiles(kDt);
    ASSERT_EQ(b->projectiles[1].active, 0);
    EXPECT_EQ(b->projectiles[0].active, heroInTheWay ? 1 : 0);
    EXPECT_FALSE(gSound.isPlaying(b->volleySound));
    room.remove(b);
  }
}

// A volley launched while the last one still flies takes its place, and a boss that goes leaves no
// projectile glowing behind it.
TEST_F(BeastBoss, NoProjectileOutlivesItsVolleyOrItsBoss) {
  placeHero(CVector(0, 0, 60));
  CBeastBoss* b = boss(CVector(0, 0, 0));
  b->victim = &heroActor;
  b->launchVolley();
  uint32_t first[CBeastBoss::kProjectileCount];
  for (int i = 0; i < CBeastBoss::kProjectileCount; i++) first[i] = b->projectiles[i].effect;
  b->updateProjectiles(kDt);
  b->launchVolley();
  for (int i = 0; i < CBeastBoss::kProjectileCount; i++) {
    EXPECT_FALSE(recorders.effectLive[first[i]]);
    EXPECT_TRUE(recorders.effectLive[b->projectiles[i].effect]);
  }
  uint32_t second[CBeastBoss::kProjectileCount];
  for (int i = 0; i < CBeastBoss::kProjectileCount; i++) second[i] = b->projectiles[i].effect;
  room.remove(b);
  creatures.clear();
  for (uint32_t effect : second) EXPECT_FALSE(recorders.effectLive[effect]);
}

// After the 0.15 s delay the leap rises at 80 less gravity and stops at the ceiling, where it
// hangs; a mission without a ceiling leaves it at 0, so the first rising frame puts the boss there,
// and a boss standing at height 0 under it never rises.
TEST_F(BeastBoss, TheLeapStopsAtTheCeiling) {
  const struct {
    const char* what;
    float startY, ceiling;
  } cases[] = {{"ceiling 12", 0, 12}, {"no ceiling, from the floor", 0, 0}, {"no ceiling, from above", 5, 0}};
  for (const auto& c : cases) {
    CBeastBoss* b = boss(CVector(0, c.startY, 0));
    b->ceilingYPos = c.ceiling;
    b->leapVelocity = CVector(0, 80, 0);
    b->leapDelay = 0.15f;
    b->updateLeap(kDt);
    EXPECT_EQ(b->position.y, c.startY) << c.what << ": still waiting";
    b->leapDelay = 0;
    float highest = b->position.y;
    for (int frame = 0; frame < 30; frame++) {
      b->updateLeap(kDt);
      highest = std::fmax(highest, b->position.y);
    }
    EXPECT_EQ(b->position.y, c.ceiling) << c.what;
    EXPECT_EQ(highest, std::fmax(c.ceiling, c.startY)) << c.what;
    // A boss standing at its ceiling does not rise at all.
    EXPECT_EQ(b->leapVelocity.y, c.startY == c.ceiling ? 80.0f : 0.0f) << c.what;
    room.remove(b);
  }
}

// A hero high in the air draws a leap, which carries the boss to its ceiling; a hero on the ground
// draws a tail sweep, a head strike or a charged volley. Each choice waits 1.0 to 1.5 s for the next.
TEST_F(BeastBoss, TheStrikeFollowsTheHerosHeight) {
  for (bool heroHigh : {true, false}) {
    SCOPED_TRACE(heroHigh ? "hero in the air" : "hero on the ground");
    placeHero(CVector(12, heroHigh ? 9.0f : 0.0f, 4));
    heroActor.invalidateGroundCache();
    CBeastBoss* b = spawn<CBeastBoss>(CVector(0, 0, 4));
    b->ceilingYPos = 10;
    b->aiTimers[kAttackTimer] = 0;
    ASSERT_TRUE(runUntil(b, 90, [&] { return b->aiTimers[kAttackTimer] > 0; }));
    EXPECT_LE(b->aiTimers[kAttackTimer], 1.5f);
    step(b);
    const int m = b->currentState();
    if (heroHigh) {
      EXPECT_TRUE(m == CBeastBoss::kStateLeapVolley || m == CBeastBoss::kStateLeapBite) << m;
      EXPECT_TRUE(runUntil(b, 30, [&] { return b->position.y == 10.0f; }));
    } else {
      EXPECT_TRUE(m == CBeastBoss::kStateTailSweep || m == CBeastBoss::kStateHeadStrike ||
                  m == CBeastBoss::kStateChargedVolley)
          << m;
      EXPECT_EQ(b->position.y, 0.0f);
    }
    EXPECT_NEAR(b->position.x, 0.0f, 1e-3f);
    room.remove(b);
  }
}

// The charged volley glows from the start of its motion and fires on its signal; the tail sweep
// leaves a trail that any other motion empties.
TEST_F(BeastBoss, TheChargeGlowsBeforeTheVolleyAndTheSweepLeavesATrail) {
  placeHero(CVector(0, 0, 20));
  CBeastBoss* b = boss(CVector(0, 0, 0));
  step(b);
  b->victim = b->snapVictim = &heroActor;
  playState(b, CBeastBoss::kStateChargedVolley);
  b->chargeDelay = 0;
  step(b);
  ASSERT_EQ(recorders.effects.size(), 1u);
  EXPECT_TRUE(recorders.effectLive[b->chargeEffect]);
  ASSERT_TRUE(runUntil(b, 20, [&] { return b->projectilesActive != 0; }));
  EXPECT_EQ(recorders.effects.size(), 4u);
  playState(b, CBeastBoss::kStateTailSweep);
  step(b);
  step(b);
  EXPECT_GE(b->tailTrail.count, 4);
  playState(b, CBeastBoss::kStateStand);
  step(b);
  EXPECT_EQ(b->tailTrail.count, 0);
}

// A minute of fight with the hero 15 ahead, at each frame time: the boss fires charged volleys,
// and each of them glows at the hip before it leaves (the glow dies out after its second).
TEST_F(BeastBoss, EveryVolleyGlowsBeforeItLeavesAtEveryFrameRate) {
  static double now;
  static std::map<uint32_t, double> ends;
  now = 0;
  ends.clear();
  gCreatureCalls.startEffect = [](const char* name, const CVector&, const CVector&, float limit) -> uint32_t {
    gRecorders->effects.push_back(name);
    const uint32_t h = gRecorders->nextHandle++;
    gRecorders->effectLive[h] = true;
    if (limit > 0) ends[h] = now + limit;
    return h;
  };
  gCreatureCalls.isEffectActive = [](uint32_t h) {
    return h && gRecorders->effectLive[h] && (!ends.count(h) || now < ends[h]);
  };
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
    placeHero(CVector(0, 0, 15));
    CBeastBoss* b = boss(CVector(0, 0, 0));
    int volleys = 0, glowed = 0, state = -1;
    uint32_t glow = 0, volley = 0;
    bool glowing = false;
    for (float t = 0; t < 60; t += dt) {
      heroActor.hitPoints = heroActor.maxHitPoints;  // he stands the whole minute
      now += dt;
      stepAt(b, dt);
      if (b->currentState() != state) {
        state = b->currentState();
        glowing = false;  // a new motion, whose glow is still to come
      }
      if (b->chargeEffect != glow) {
        glow = b->chargeEffect;
        glowing = true;
      }
      if (b->projectilesActive && b->projectiles[0].effect != volley) {
        volley = b->projectiles[0].effect;
        volleys++;
        glowed += glowing ? 1 : 0;
      }
    }
    EXPECT_GE(volleys, 3);
    EXPECT_EQ(glowed, volleys);
    room.remove(b);
  }
}

// Hits take the boss rule's amounts and flash it, and never make it flinch, recoil or burn.
TEST_F(BeastBoss, HitsNeitherFlinchNorBurn) {
  CBeastBoss* b = boss(CVector(0, 0, 0));
  step(b);
  const int before = b->currentState();
  SDamage d = hit(EDamageType::kExplosion, 300.0f);
  b->onDamage(&d);
  EXPECT_EQ(b->hitPoints, 1150.0f);
  EXPECT_EQ(b->hitFlash, 0.4f);
  EXPECT_EQ(d.flagA, 1);
  EXPECT_FALSE(b->onFire);
  EXPECT_EQ(b->knockbackSpeed, 0.0f);
  step(b);
  EXPECT_EQ(b->currentState(), before);
  d = hit(EDamageType::kSonic, 1.0f);
  b->onDamage(&d);
  EXPECT_EQ(b->hitPoints, 1050.0f);
  d = hit(EDamageType::kBullet, 2000.0f);
  b->onDamage(&d);
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->getLifeState() == 2; }));
  EXPECT_EQ(b->currentState(), CBeastBoss::kStateDead);
  step(b);  // its own step lays the corpse
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_TRUE(recorders.scores.empty());
}

// At the level's start the boss stands relaxed: with the hero 40 away, beyond its guard distance
// of 30, it calls out from its first frame and keeps calling through ten seconds of its own steps.
TEST_F(BeastBoss, IdleAtTheStartItCallsOut) {
  placeHero(CVector(40, 0, 4));
  auto* b = spawn<CListened<CBeastBoss>>(CVector(0, 0, 4));
  EXPECT_EQ(b->goal, kGoalRelaxed);
  step(b);
  EXPECT_EQ(std::count(b->kinds.begin(), b->kinds.end(), int(kSoundAmbient)), 1);
  run(b, 299);
  EXPECT_EQ(b->goal, kGoalRelaxed);
  EXPECT_EQ(std::count(b->kinds.begin(), b->kinds.end(), int(kSoundAmbient)), 300);
  EXPECT_EQ(b->victim, nullptr);
}

// --- The saved block --------------------------------------------------------------------------

std::string golden(const char* name) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(tools::readFile(std::string(QUELMAR_TEST_DATA "/creatures/") + name, bytes));
  return std::string(bytes.begin(), bytes.end());
}

bool updating() {
  const char* v = getenv("QUELMAR_GOLDEN_UPDATE");
  return v && *v && strcmp(v, "0") != 0;
}

// The second layout adds the motion state and the ceiling; the first loads with the ceiling at 0
// and saves as the second.
TEST(BeastBossBlock, TheGoldenBlocksOfBothLayouts) {
  const std::string dir = QUELMAR_TEST_DATA "/creatures/";
  if (updating()) {
    const std::string v1 = tools::buildCreatureBlock("CBeastBoss", "beastboss", 30, 0, 4, "BOSS_BEAST_MUTANT.dfm");
    EXPECT_TRUE(tools::writeFile(dir + "beastboss-v1.txt", v1));
    CBeastBoss b;
    actortest::loadBlockAt(&b, gBeastBossType.loadVersion, kBeastBossLatestVersion, v1, 1);
    b.ceilingYPos = 14.5f;
    EXPECT_TRUE(tools::writeFile(dir + "beastboss-v2.txt", actortest::saveBlock(&b)));
  }
  const std::string v2 = golden("beastboss-v2.txt"), v1 = golden("beastboss-v1.txt");
  ASSERT_FALSE(v2.empty());
  ASSERT_FALSE(v1.empty());
  CBeastBoss latest;
  actortest::loadBlock(&latest, v2);
  EXPECT_STREQ(latest.name, "beastboss");
  EXPECT_STREQ(latest.model.modelName, "BOSS_BEAST_MUTANT.dfm");
  EXPECT_EQ(latest.ceilingYPos, 14.5f);
  EXPECT_EQ(actortest::saveBlock(&latest), v2);
  CBeastBoss first;
  actortest::loadBlockAt(&first, gBeastBossType.loadVersion, kBeastBossLatestVersion, v1, 1);
  EXPECT_EQ(first.ceilingYPos, 0.0f);
  std::string expected = v2;
  const size_t at = expected.find("14.5");
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, 4, "0");
  EXPECT_EQ(actortest::saveBlock(&first), expected);
}

}  // namespace beastbosstest
