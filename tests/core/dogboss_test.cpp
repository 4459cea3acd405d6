// The dog boss: untouchable at its post, the shared boss rule through its own damage handler, five
// projectiles at most and their ends, the beam only while its motion plays, one landed strike per
// attack, the charge that ends after its length along any facing, the guardians and their blasts
// at its death, its saved block in all three layouts, and its attacks as often at every frame rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "core/creatures/dogboss.h"
#include "engine/math/random.h"
#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "creaturefixture.h"
#include "tools/lib/demobossdog.h"

namespace dogbosstest {

using namespace creaturetest;

constexpr float kPi = 3.14159265f;

class DogBoss : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    EXPECT_TRUE(breakabletest::cacheEffects({"dogBossProjectile.fx", "dogBossStar.fx", "dogBossHit.fx"}));
    writeCreature(tools::demoDogBoss());
    // The hit flash's and the beam's textures.
    tools::STexImage plain;
    plain.format = 3;
    plain.width = plain.height = 4;
    plain.colours.assign(16, 0xFFFFFFFFu);
    for (const char* name : {"art/white.tex", "art/lightningScroll.tex"})
      EXPECT_TRUE(tools::writeTexFile(folder.dir / name, plain));
    gFire.logCalls = true;
    gFire.callLog.clear();
    gFire.clearCounts();
  }
  void TearDown() override {
    gFire.logCalls = false;
    gFire.callLog.clear();
    gGame.enemiesFrozen = 0;
    CreatureFixture::TearDown();
  }
  // The boss at its post at z 20 facing hero 0 at the origin (heading pi: along -z).
  CDogBoss* boss(float heading = kPi) {
    placeHero(CVector(0, 0, 0));
    return spawn<CDogBoss>(CVector(0, 0, 20), heading);
  }
  // Attacks a minute over 24 minutes of play, each from its own seed, at the frame time.
  double attacksAMinute(float dt) {
    int chosen = 0;
    double seconds = 0;
    for (uint32_t seed = 1; seed <= 24; seed++) {
      seedRandom(seed);
      CDogBoss* b = boss();
      auto swing = b->swingId;
      for (double played = 0; played < 60; played += dt) {
        stepAt(b, dt);
        seconds += dt;
        chosen += b->swingId != swing ? 1 : 0;
        swing = b->swingId;
      }
      room.remove(b);
    }
    return chosen / (seconds / 60);
  }
  int explosions() const {
    int n = 0;
    for (const CFire::SCall& c : gFire.callLog) n += c.kind == CFire::kExplosion ? 1 : 0;
    return n;
  }
};

// At its post nothing hurts it unless the enemies are frozen; away from it the shared rule takes
// the fixed amounts whatever the hit carries, flashes, and keeps 5 hit points once hero 0 is dead.
TEST_F(DogBoss, UntouchedAtItsPostAndTheBossRuleElsewhere) {
  const struct {
    const char* what;
    int32_t state;
    int frozen;
    EDamageType type;
    int32_t ammo;
    float amount, heroHitPoints, left;
  } cases[] = {
      {"at its post", CDogBoss::kAtPost, 0, EDamageType::kBullet, 0, 12, 1000, 500},
      {"at its post, enemies frozen", CDogBoss::kAtPost, 1, EDamageType::kBullet, 0, 12, 1000, 488},
      {"throwing", CDogBoss::kThrow, 0, EDamageType::kBullet, 0, 12, 1000, 488},
      {"a grenade", CDogBoss::kBeam, 0, EDamageType::kExplosion, 0, 400, 1000, 450},
      {"a rocket", CDogBoss::kCharge, 0, EDamageType::kBullet, 10, 3, 1000, 425},
      {"the sonic wave", CDogBoss::kThrow, 0, EDamageType::kSonic, 0, 1, 1000, 400},
      {"a nail", CDogBoss::kThrow, 0, EDamageType::kStake, 0, 1, 1000, 460},
      {"a killing blow after the hero died", CDogBoss::kThrow, 0, EDamageType::kBullet, 0, 900, 0, 5},
  };
  CDogBoss* b = boss();
  for (const auto& c : cases) {
    b->hitPoints = 500;
    b->hurtFlash = 0;
    b->bossState = c.state;
    gGame.enemiesFrozen = c.frozen;
    heroActor.hitPoints = c.heroHitPoints;
    SDamage d = hit(c.type, c.amount);
    d.subType = c.ammo;
    b->onDamage(&d);
    EXPECT_FLOAT_EQ(b->hitPoints, c.left) << c.what;
    EXPECT_FLOAT_EQ(b->hurtFlash, c.left < 500 ? kBossHitFlashTime : 0.0f) << c.what;
    EXPECT_EQ(b->getLifeState(), 0) << c.what;
  }
}

// A projectile thrown at the hero 20 away reaches him every time, however long the frames: it is
// tested along the path it flew each frame, not only where the frame left it.
TEST_F(DogBoss, EveryProjectileAtTheHeroReachesHimAtEveryFrameRate) {
  CDogBoss* b = boss();
  expectEveryShotHitsAtEveryFrameRate(
      [&] {
        b->swingId = nextDamageId();
        b->throwProjectile(true);
      },
      [&](float dt) { b->stepProjectiles(dt); }, [&] { return b->flyingCount() > 0; });
}

// Five fly at most; a projectile that reaches hero 0 hurts once and ends in the next frame; one
// whose path meets the level ends at that hit's time, else after 1.5 s.
TEST_F(DogBoss, FiveProjectilesAtMostAndTheirEnds) {
  CDogBoss* b = boss();
  for (int i = 0; i < 5; i++) b->throwProjectile(i % 2 == 0);
  EXPECT_EQ(b->flyingCount(), 5);
  b->throwProjectile(true);
  EXPECT_EQ(b->flyingCount(), 5);
  EXPECT_EQ(recorders.effects.size(), 5u);
  for (const SDogBossProjectile& p : b->projectiles) EXPECT_LE(p.life, 1.5f);

  // Hero 0 beyond the wall at z -40: the flight ends where it meets the wall; a wall far off ends
  // it after 1.5 s.
  for (const float bossZ : {-20.0f, 38.0f}) {
    placeHero(CVector(0, 0, -60));
    CDogBoss* walled = spawn<CDogBoss>(CVector(0, 0, bossZ), kPi);
    walled->throwProjectile(true);
    const SDogBossProjectile& w = walled->projectiles[0];
    const float wallTime = (-CCreatureRoom::kHalf - w.position.z) / w.velocity.z;
    EXPECT_NEAR(w.life, std::fmin(1.5f, wallTime), 1e-3f) << bossZ;
    room.remove(walled);
  }

  // Reaching hero 0: hurt once, ended in the next frame.
  placeHero(CVector(0, 0, 0));
  heroActor.damages.clear();
  CDogBoss* thrower = spawn<CDogBoss>(CVector(0, 0, 20), kPi);
  thrower->swingId = nextDamageId();
  thrower->throwProjectile(true);
  SDogBossProjectile& p = thrower->projectiles[0];
  ASSERT_TRUE(runUntil(thrower, 45, [&] { return !heroActor.damages.empty(); }));
  EXPECT_EQ(p.alive, 1);
  EXPECT_FLOAT_EQ(p.life, -1.0f);
  EXPECT_EQ(heroActor.landedHits(), 1);
  EXPECT_EQ(heroActor.damages[0].damageType, EDamageType::kGeneric);
  EXPECT_GE(heroActor.damages[0].amount, 10.0f);
  EXPECT_LE(heroActor.damages[0].amount, 15.0f);
  step(thrower);
  EXPECT_EQ(p.alive, 0);
  EXPECT_EQ(heroActor.damages.size(), 1u);
}

// The beam starts at the tail motion's signal, hurts hero 0 while that motion plays, and both of
// its effects stop once the motion is left.
TEST_F(DogBoss, TheBeamOnlyInItsMotion) {
  CDogBoss* b = boss();
  b->victim = &heroActor;
  b->bossState = CDogBoss::kBeam;
  b->requestState(CDogBoss::kTailBeam);
  ASSERT_TRUE(runUntil(b, 30, [&] { return CDogBoss::effectRunning(b->beamEffect); }));
  EXPECT_EQ(b->currentState(), CDogBoss::kTailBeam);
  EXPECT_FLOAT_EQ(b->beamEnd.z, -2.0f);
  // The beam ends at hero 0's feet; the demo hero's body takes segments at its chest.
  b->beamEnd.y = 5.0f;
  size_t during = 0;
  while (b->currentState() == CDogBoss::kTailBeam && during < 100) {
    step(b);
    during++;
  }
  EXPECT_GT(heroActor.damages.size(), 0u);
  step(b);
  EXPECT_EQ(b->bossState, CDogBoss::kAtPost);
  EXPECT_FALSE(CDogBoss::effectRunning(b->beamEffect));
  EXPECT_FALSE(CDogBoss::effectRunning(b->beamHitEffect));
  const size_t after = heroActor.damages.size();
  run(b, 10);
  EXPECT_EQ(heroActor.damages.size(), after);
}

// The beam burns hero 0 for as long as it shows, at 18 to 20 hit points a second whatever the frame
// rate: every frame of it lands.
TEST_F(DogBoss, TheBeamBurnsForAsLongAsItShowsAtEveryFrameRate) {
  for (float dt : {1 / 60.0f, 1 / 30.0f, 1 / 8.0f, 1 / 5.0f, 0.25f}) {
    SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
    CDogBoss* b = boss();
    b->victim = &heroActor;
    b->bossState = CDogBoss::kBeam;
    b->requestState(CDogBoss::kTailBeam);
    for (int i = 0; i < 30 && !CDogBoss::effectRunning(b->beamEffect); i++) {
      b->stampFrame();
      b->process(dt);
    }
    ASSERT_TRUE(CDogBoss::effectRunning(b->beamEffect));
    b->beamEnd.y = 5.0f;  // the demo hero's body takes segments at its chest
    heroActor.damages.clear();
    heroActor.hitPoints = heroActor.maxHitPoints;
    int ticks = 0;
    for (; ticks < 8 && CDogBoss::effectRunning(b->beamEffect); ticks++) {
      b->stampFrame();
      b->process(dt);
    }
    ASSERT_EQ(heroActor.damages.size(), size_t(ticks));
    EXPECT_EQ(heroActor.landedHits(), ticks);
    EXPECT_NEAR(heroActor.maxHitPoints - heroActor.hitPoints, 19.0f * dt * float(ticks), 1.0f * dt * float(ticks));
    room.remove(b);
  }
}

// From its post it attacks every so often and comes back: thrown projectiles fly, the beam's star
// shows, a charge ends in a strike and the back-off, and each attack after the first is chosen
// back at its post (a return and the next choice can fall in one frame).
TEST_F(DogBoss, AttacksFromItsPostAndComesBack) {
  CDogBoss* b = boss();
  const CVector post = b->position;
  bool seen[CDogBoss::kDead + 1] = {};
  int thrown = 0, returns = 0;
  auto swing = b->swingId;
  bool first = true;
  for (int frame = 0; frame < 900; frame++) {
    const CVector before = b->position;
    step(b);
    seen[b->bossState] = true;
    thrown = std::max(thrown, b->flyingCount());
    if (b->swingId != swing) {
      // Chosen at the post: within reach of it where the frame began, or a back-off's last
      // stretch (at most 15 a second) from it.
      EXPECT_LE(std::fmax(std::fabs(before.x - post.x), std::fabs(before.z - post.z)), 2.0f + 15.0f / 30) << frame;
      returns += first ? 0 : 1;
      first = false;
      swing = b->swingId;
    }
  }
  EXPECT_TRUE(seen[CDogBoss::kThrow]);
  EXPECT_GT(thrown, 0);
  EXPECT_TRUE(seen[CDogBoss::kBeam] || seen[CDogBoss::kCharge]);
  EXPECT_GE(returns, 3);
  EXPECT_FALSE(seen[CDogBoss::kDead]);
}

// A charge ends on arrival within 2 of its end; a boss that faces along x never arrives there, and
// its charge ends once it has run the length measured when it set out.
TEST_F(DogBoss, TheChargeEndsAfterItsLengthAlongAnyFacing) {
  for (const float heading : {kPi, kPi / 2}) {
    SCOPED_TRACE(heading);
    CDogBoss* b = boss(heading);
    b->victim = &heroActor;
    b->startCharge();
    const CVector start = b->position;
    ASSERT_FLOAT_EQ(b->chargeDistance, 13.0f);
    ASSERT_TRUE(runUntil(b, 60, [&] { return b->bossState != CDogBoss::kCharge; }));
    EXPECT_GE(b->bossState, CDogBoss::kClawStrike);
    EXPECT_LE(b->bossState, CDogBoss::kTailStrike);
    const float run = (b->position - start).length();
    // Arrived within 2 of its end, or ran its length.
    EXPECT_NEAR(run, heading == kPi ? 11.0f : 13.0f, 0.6f);
    room.remove(b);
  }
}

// Each attack lands one strike at most: the claw that hit does not hit again in that swing.
TEST_F(DogBoss, OneLandedStrikePerAttack) {
  CDogBoss* b = boss();
  b->bossState = CDogBoss::kClawStrike;
  b->swingId = nextDamageId();
  b->strikeLanded = 0;
  moveHero(b->boneWorldPosition(b->bones[CDogBoss::kLeftHand]) - CVector(0, 3, 0));
  const int before = heroActor.hitTests;
  b->strike(CDogBoss::kLeftClaw);
  ASSERT_EQ(b->strikeLanded, 1);
  EXPECT_EQ(heroActor.landedHits(), 1);
  b->strike(CDogBoss::kLeftClaw);
  EXPECT_EQ(heroActor.hitTests, before + 1);
  EXPECT_EQ(heroActor.damages.size(), 1u);
}

// At its death each guardian still there comes back into the world with a blast of size 4; one
// deleted before the death is skipped, and none set makes no blast.
TEST_F(DogBoss, GuardiansReturnWithBlastsAtItsDeath) {
  CDogBoss* b = boss();
  actortest::CTestActor kept;
  kept.createStatus = CREATE_OUT_OF_WORLD;
  kept.position = CVector(10, 0, 30);
  auto deleted = std::make_unique<actortest::CTestActor>();
  deleted->createStatus = CREATE_OUT_OF_WORLD;
  b->guardian1 = deleted.get();
  b->guardian2 = &kept;
  deleted.reset();
  EXPECT_FALSE(b->guardian1);
  b->bossState = CDogBoss::kThrow;
  SDamage d = hit(EDamageType::kBullet, 1000);
  b->onDamage(&d);
  EXPECT_EQ(b->bossState, CDogBoss::kDead);
  EXPECT_EQ(kept.createStatus, CREATE_ACTIVE);
  ASSERT_EQ(explosions(), 1);
  EXPECT_FLOAT_EQ(gFire.callLog[0].position.z, 30.0f);
  EXPECT_FLOAT_EQ(gFire.callLog[0].size, 4.0f);
  ASSERT_TRUE(runUntil(b, 90, [&] { return b->getLifeState() == 2; }));
  step(b);  // its own step lays the corpse
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_TRUE(recorders.scores.empty());

  gFire.callLog.clear();
  CDogBoss* alone = spawn<CDogBoss>(CVector(-10, 0, 20), kPi);
  alone->bossState = CDogBoss::kThrow;
  SDamage again = hit(EDamageType::kBullet, 1000);
  alone->onDamage(&again);
  EXPECT_EQ(explosions(), 0);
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

// Two guardians named in the mission's actor list while the test runs.
class CGuardians {
 public:
  CGuardians() : saved_(gMission.actorList) {
    const char* names[2] = {"guard01", "guard02"};
    for (int i = 0; i < 2; i++) {
      snprintf(guards[i].name, sizeof guards[i].name, "%s", names[i]);
      guards[i].createStatus = CREATE_OUT_OF_WORLD;
    }
    gMission.actorList = nullptr;
    for (actortest::CTestActor& g : guards) g.appendToList(&gMission.actorList);
    gMission.nameIndexCount = -1;
  }
  ~CGuardians() {
    for (actortest::CTestActor& g : guards) g.unlinkFromList();
    gMission.actorList = saved_;
    gMission.nameIndexCount = -1;
  }
  actortest::CTestActor guards[2];

 private:
  COrvexActor* saved_;
};

// Version 1 has no guardian, version 2 the first, version 3 both; each loads and saves as the
// latest.
TEST_F(DogBoss, TheGoldenBlocksOfTheThreeLayouts) {
  CGuardians guardians;
  if (updating()) {
    const std::string v1 = tools::buildCreatureBlock("CDogBoss", "dogBoss01", 0, 0, 20, "BOSS_DOG.dfm");
    EXPECT_TRUE(tools::writeFile(QUELMAR_TEST_DATA "/creatures/dogboss-v1.txt", v1));
    CDogBoss full;
    actortest::loadBlockAt(&full, gDogBossType.loadVersion, kDogBossLatestVersion, v1, 1);
    full.guardian1 = &guardians.guards[0];
    full.guardian2 = &guardians.guards[1];
    std::string v3 = actortest::saveBlock(&full);
    EXPECT_TRUE(tools::writeFile(QUELMAR_TEST_DATA "/creatures/dogboss-v3.txt", v3));
    const std::string second = "\t\"guard02\"\t\t// guardian #2\n";
    const size_t at = v3.find(second);
    ASSERT_NE(at, std::string::npos);
    EXPECT_TRUE(tools::writeFile(QUELMAR_TEST_DATA "/creatures/dogboss-v2.txt", v3.erase(at, second.size())));
  }
  const struct {
    const char* file;
    int version;
    bool first, second;
  } layouts[] = {{"dogboss-v1.txt", 1, false, false}, {"dogboss-v2.txt", 2, true, false}, {"dogboss-v3.txt", 3, true, true}};
  const std::string latest = golden("dogboss-v3.txt");
  ASSERT_FALSE(latest.empty());
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.file);
    CDogBoss b;
    actortest::loadBlockAt(&b, gDogBossType.loadVersion, kDogBossLatestVersion, golden(l.file), l.version);
    EXPECT_STREQ(b.name, "dogBoss01");
    EXPECT_STREQ(b.model.modelName, "BOSS_DOG.dfm");
    EXPECT_EQ(b.guardian1.get(), l.first ? &guardians.guards[0] : nullptr);
    EXPECT_EQ(b.guardian2.get(), l.second ? &guardians.guards[1] : nullptr);
    if (l.version == 3) {
      EXPECT_EQ(actortest::saveBlock(&b), latest);
    }
  }
}

}  // namespace dogbosstest

namespace dogbosstest {

// The boss attacks as often at every frame rate: a return to its post, the attack it then chooses
// and the first stretch of a run each fall in the frame that brings them, and what follows an
// attack motion starts where that motion ended, so a long frame adds no wait to its cycle.
TEST_F(DogBoss, AttacksAsOftenAtEveryFrameRate) {
  const double reference = attacksAMinute(1 / 30.0f);
  for (float dt : {1 / 60.0f, 1 / 8.0f, 1 / 5.0f}) {
    SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
    EXPECT_NEAR(attacksAMinute(dt), reference, reference * 0.1);
  }
}

// A long frame that follows a throw's end brings the boss back to its post and, its timer run
// out in that frame, to its next attack in the same frame.
TEST_F(DogBoss, ChoosesItsNextAttackInTheLongFrameAfterAThrow) {
  seedRandom(3);
  CDogBoss* b = boss();
  int throws = 0;
  for (int frame = 0; frame < 3000 && throws < 3; frame++) {
    const bool throwing = b->bossState == CDogBoss::kThrow;
    stepAt(b, 1 / 30.0f);
    if (!throwing || b->bossState != CDogBoss::kThrow || b->currentState() == CDogBoss::kRightThrow ||
        b->currentState() == CDogBoss::kLeftThrow)
      continue;
    // The throw's motion ended in this frame; the next is a long one.
    const auto swing = b->swingId;
    stepAt(b, 0.25f);
    EXPECT_NE(b->swingId, swing) << "throw " << throws;
    EXPECT_NE(b->bossState, CDogBoss::kAtPost);
    throws++;
  }
  EXPECT_EQ(throws, 3);
}

// What follows a throw in the next frame starts where the throw's motion ended within the frame
// before, not at the frame's start: at 8 frames a second a throw of about 0.8 s ends some 0.07 s
// into its seventh frame, and the next attack's motion has played that much more in its first.
TEST_F(DogBoss, TheNextAttackStartsWhereAThrowEnded) {
  seedRandom(3);
  CDogBoss* b = boss();
  const float dt = 1 / 8.0f;
  // When the current motion began, from the game time at the end of the frame (the boss plays its
  // motions at its own speed).
  auto rate = [&] { return b->model.getCurrentMotion()->rate * b->speedFactor; };
  auto motionStart = [&](double now) { return now - b->model.currentFrame / rate(); };
  double now = 0, throwStart = -1, throwLength = 0;
  int checked = 0;
  auto swing = b->swingId;
  bool endedLastFrame = false;
  for (int frame = 0; frame < 2000 && checked < 3; frame++) {
    const bool throwing = b->currentState() == CDogBoss::kRightThrow || b->currentState() == CDogBoss::kLeftThrow;
    stepAt(b, dt);
    now += dt;
    const bool chosen = b->swingId != swing;
    swing = b->swingId;
    if (chosen && throwStart >= 0 && endedLastFrame) {
      EXPECT_NEAR(motionStart(now), throwStart + throwLength, 1e-3) << "after throw " << checked ;
      checked++;
    }
    endedLastFrame = throwing && b->currentState() != CDogBoss::kRightThrow && b->currentState() != CDogBoss::kLeftThrow;
    if (chosen) throwStart = -1;
    if (chosen && b->bossState == CDogBoss::kThrow) {
      throwStart = motionStart(now);
      throwLength = b->model.getCurrentMotion()->endFrame / rate();
    }
  }
  EXPECT_EQ(checked, 3);
}

}  // namespace dogbosstest
