// The roach boss: nothing hurts it while its shield rises, stands or falls; hits on the raised
// shield soak into its charge up to 50; the hurt shot and the charged sphere and what each hurts
// by; the shot speed by dead siblings; the waypoint order; the charge only within 30; the fall that
// lands once; and its saved block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "core/creatures/roachboss.h"
#include "core/game/game.h"
#include "creaturefixture.h"
#include "damagetypeprint.h"
#include "tools/lib/demobossroach.h"

namespace roachbosstest {

using namespace creaturetest;

constexpr float kPi = 3.14159265f;

class RoachBoss : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    EXPECT_TRUE(breakabletest::cacheEffects(
        {"lightningSphere.fx", "hurtProjectile.fx", "absorb.fx", "shield.fx", "lightningSphereGreen.fx"}));
    writeCreature(tools::demoRoachBoss());
    folder.writeHero();
    heroActor.model.setModelName("hero");
    heroActor.model.preCache();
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
  // A boss at z 20 facing hero 0 at the origin (heading pi: along -z), so its track runs behind it.
  CRoachBoss* boss(const CVector& at = CVector(0, 0, 20)) {
    placeHero(CVector(0, 0, 0));
    return spawn<CRoachBoss>(at, kPi);
  }
  static void enter(CRoachBoss* b, int state) {
    char name[16];
    snprintf(name, sizeof name, state == 0 ? "stand" : "state%d", state);
    b->model.setMotionByName(name, 0);
    ASSERT_EQ(b->currentState(), state);
  }
  int count(const char* effect) const {
    return int(std::count(recorders.effects.begin(), recorders.effects.end(), std::string(effect)));
  }
};

// While the shield rises (5), stands (6) or falls (7) no hit takes hit points; on the raised shield
// with its clock running the fixed amount soaks into the charge, at most 50, with "absorb.fx"; the
// flash shows after every hit. With the shield down a hit costs hit points, resets the charge and
// starts the 5 s shield clock.
TEST_F(RoachBoss, TheShieldTakesNoDamageAndSoaksUpToFifty) {
  const struct {
    const char* what;
    int state;
    float cooldown;
    EDamageType type;
    float amount, chargeBefore, hitPoints, charge, cooldownAfter;
    int absorbs;
  } cases[] = {
      {"rising", CRoachBoss::kShieldRaise, 2.0f, EDamageType::kBullet, 12, 1, 600, 1, 2.0f, 0},
      {"up: soaked", CRoachBoss::kShieldUp, 2.0f, EDamageType::kBullet, 12, 1, 600, 13, 2.0f, 1},
      {"up: a grenade soaks 50 to the cap", CRoachBoss::kShieldUp, 2.0f, EDamageType::kExplosion, 400, 20, 600, 50, 2.0f, 1},
      {"up, its clock run out: nothing", CRoachBoss::kShieldUp, 0.0f, EDamageType::kBullet, 12, 7, 600, 7, 0.0f, 0},
      {"falling", CRoachBoss::kShieldDown, 2.0f, EDamageType::kBullet, 12, 30, 600, 30, 2.0f, 0},
      {"down: hurt, the charge back to 1", CRoachBoss::kStand, 0.0f, EDamageType::kStake, 1, 30, 560, 1, 5.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRoachBoss* b = boss();
    enter(b, c.state);
    b->hurtCooldown() = c.cooldown;
    b->charge = c.chargeBefore;
    const int absorbsBefore = count("absorb.fx");
    SDamage d = hit(c.type, c.amount);
    b->onDamage(&d);
    EXPECT_FLOAT_EQ(b->hitPoints, c.hitPoints);
    EXPECT_FLOAT_EQ(b->charge, c.charge);
    EXPECT_FLOAT_EQ(b->hurtCooldown(), c.cooldownAfter);
    EXPECT_EQ(count("absorb.fx") - absorbsBefore, c.absorbs);
    EXPECT_FLOAT_EQ(b->flashTimer, 0.3f);
    EXPECT_EQ(d.flagA, 1);
    room.remove(b);
  }
}

// A hurt boss raises its shield when it attacks; the glow sets the clock to 2.5 s; when it runs out
// the shield falls (7) and that motion throws the hurt shot from the tail with the soaked charge:
// at the cap 56..62 on hero 0.
TEST_F(RoachBoss, TheShieldCycleThrowsTheSoakedCharge) {
  CRoachBoss* b = boss(CVector(0, 0, 10));
  SDamage first = hit(EDamageType::kBullet, 10);
  b->onDamage(&first);
  ASSERT_FLOAT_EQ(b->hurtCooldown(), 5.0f);
  ASSERT_TRUE(runUntil(b, 120, [&] { return b->currentState() == CRoachBoss::kShieldUp; }));
  ASSERT_TRUE(runUntil(b, 30, [&] { return CRoachBoss::effectLive(b->shieldEffect); }));
  EXPECT_NEAR(b->hurtCooldown(), 2.5f, 0.05f);
  EXPECT_EQ(count("lightningSphereGreen.fx"), 1);
  SDamage soak = hit(EDamageType::kExplosion, 1);
  b->onDamage(&soak);
  b->onDamage(&soak);
  EXPECT_FLOAT_EQ(b->charge, 50.0f);
  EXPECT_FLOAT_EQ(b->hitPoints, 590.0f);
  ASSERT_TRUE(runUntil(b, 120, [&] { return b->shotAlive == 1; }));
  EXPECT_EQ(b->currentState(), CRoachBoss::kShieldDown);
  EXPECT_FALSE(CRoachBoss::effectLive(b->shieldEffect));
  EXPECT_EQ(count("hurtProjectile.fx"), 1);
  EXPECT_FLOAT_EQ(b->charge, 50.0f);
  ASSERT_TRUE(runUntil(b, 90, [&] { return !heroActor.damages.empty(); }));
  EXPECT_GE(heroActor.damages[0].amount, 56.0f);
  EXPECT_LE(heroActor.damages[0].amount, 62.0f);
  EXPECT_EQ(heroActor.damages[0].damageType, EDamageType::kGeneric);
  EXPECT_EQ(b->shotAlive, 0);
}

// The shield's clock runs once per raise, whatever becomes of its glow: with the effect slots all
// taken (the glow never starts) or with a glow that dies out early, a hurt boss still lowers its
// shield within the 5 s of its clock, throws, and can be hurt again; over a minute it does so
// again and again.
TEST_F(RoachBoss, TheShieldFallsWhenItsGlowCannotStartOrDiesEarly) {
  for (const bool glowStarts : {false, true}) {
    SCOPED_TRACE(glowStarts ? "a glow over as soon as it starts" : "no free effect slot");
    if (glowStarts)
      gCreatureCalls.startEffect = [](const char* name, const CVector&, const CVector&, float) -> uint32_t {
        const uint32_t h = gRecorders->nextHandle++;
        // The glow is over as soon as it starts; every other effect runs on.
        gRecorders->effectLive[h] = strcmp(name, "lightningSphereGreen.fx") != 0;
        return h;
      };
    else
      gCreatureCalls.startEffect = [](const char* name, const CVector&, const CVector&, float) -> uint32_t {
        if (strcmp(name, "lightningSphereGreen.fx") == 0) return 0;  // the set's effects are all in use
        const uint32_t h = gRecorders->nextHandle++;
        gRecorders->effectLive[h] = true;
        return h;
      };
    CRoachBoss* b = boss(CVector(0, 0, 10));
    int falls = 0, raises = 0;
    int last = b->currentState();
    for (int frame = 0; frame < 60 * 30; frame++) {
      // The player keeps shooting it: each hit with its shield down starts the clock again.
      if (frame % 30 == 0) {
        SDamage d = hit(EDamageType::kBullet, 1);
        b->onDamage(&d);
      }
      heroActor.hitPoints = heroActor.maxHitPoints;
      step(b);
      const int m = b->currentState();
      if (m != last && m == CRoachBoss::kShieldUp) raises++;
      if (m != last && m == CRoachBoss::kShieldDown) falls++;
      last = m;
    }
    EXPECT_GE(raises, 3);
    EXPECT_GE(falls, raises - 1);
    EXPECT_LT(b->hitPoints, 600.0f - 3);
    room.remove(b);
  }
}

// A charged sphere lands; hurt with its shield down (as the player keeps shooting it), the boss
// raises the shield, and the hurt shot it throws at the hero, who has come up close, lands too: a
// new hit, not the sphere's again.
TEST_F(RoachBoss, TheHurtShotAfterALandedSphereStillHurts) {
  CRoachBoss* b = boss(CVector(0, 0, 10));
  ASSERT_TRUE(runUntil(b, 150, [&] { return heroActor.landedHits() == 1; }));
  auto shieldMoving = [&] {
    const int m = b->currentState();
    return m == CRoachBoss::kShieldRaise || m == CRoachBoss::kShieldUp || m == CRoachBoss::kShieldDown;
  };
  ASSERT_TRUE(runUntil(b, 300, [&] {
    if (!shieldMoving() && b->hurtCooldown() < 1.0f) {
      SDamage shot = hit(EDamageType::kBullet, 10);
      b->onDamage(&shot);
    }
    return b->currentState() == CRoachBoss::kShieldUp;
  }));
  ASSERT_EQ(heroActor.landedHits(), 1) << "no sphere since";
  moveHero(b->position + CVector(0, 0, -4));
  ASSERT_TRUE(runUntil(b, 150, [&] { return b->shotAlive == 1 && b->currentState() == CRoachBoss::kShieldDown; }));
  ASSERT_TRUE(runUntil(b, 90, [&] { return b->shotAlive == 0; }));
  EXPECT_EQ(heroActor.landedHits(), 2);
}

// A hurt shot still in flight when the boss begins its next charge keeps the hit of its own throw:
// it lands, and the charged sphere thrown after it lands too, however the frames fall.
TEST_F(RoachBoss, AHurtShotInFlightLeavesTheNextSphereItsOwnHit) {
  for (const float dt : kFrameTimes) {
    SCOPED_TRACE(dt);
    CRoachBoss* b = boss();
    const int before = heroActor.landedHits();
    // Shot before it reaches its first waypoint (27 from the hero), it raises its shield there.
    SDamage shot = hit(EDamageType::kBullet, 10);
    b->onDamage(&shot);
    auto runUntilAt = [&](float seconds, auto done) {
      for (float t = 0; t < seconds; t += dt) {
        if (done()) return true;
        stepAt(b, dt);
      }
      return bool(done());
    };
    ASSERT_TRUE(runUntilAt(10, [&] { return b->shotAlive && b->currentState() == CRoachBoss::kShieldDown; }));
    ASSERT_TRUE(runUntilAt(3, [&] { return b->currentState() == CRoachBoss::kChargeStart; }));
    ASSERT_TRUE(b->shotAlive) << "the hurt shot still flies as the charge begins";
    ASSERT_TRUE(runUntilAt(3, [&] { return !b->shotAlive; }));
    EXPECT_EQ(heroActor.landedHits(), before + 1);
    ASSERT_TRUE(runUntilAt(5, [&] { return b->shotAlive && b->currentState() == CRoachBoss::kChargeThrow; }));
    ASSERT_TRUE(runUntilAt(5, [&] { return !b->shotAlive; }));
    EXPECT_EQ(heroActor.landedHits(), before + 2) << "the sphere lands with a hit of its own";
    room.remove(b);
  }
}

// Unhurt with hero 0 within 30 it charges, holds and throws the sphere from its body, the charge
// back to 1: 7..13 on the hero. At 30.01 it stands at its waypoint in Attack and never charges.
TEST_F(RoachBoss, ChargesWithinThirtyAndStandsBeyond) {
  CRoachBoss* b = boss(CVector(0, 0, 10));
  b->charge = 20.0f;
  ASSERT_TRUE(runUntil(b, 150, [&] { return b->shotAlive == 1; }));
  EXPECT_EQ(b->currentState(), CRoachBoss::kChargeThrow);
  EXPECT_FLOAT_EQ(b->charge, 1.0f);
  EXPECT_GE(count("lightningSphere.fx"), 2);  // the charge glow, then the sphere in flight
  ASSERT_TRUE(runUntil(b, 90, [&] { return !heroActor.damages.empty(); }));
  EXPECT_GE(heroActor.damages[0].amount, 7.0f);
  EXPECT_LE(heroActor.damages[0].amount, 13.0f);
  EXPECT_EQ(b->hitsDealt, 1);
  room.remove(b);

  // Hero 0 30.01 beyond the boss's waypoint.
  placeHero(CVector(0, 0, 0));
  CRoachBoss* far = spawn<CRoachBoss>(CVector(0, 0, 30.01f), kPi);
  far->setGoal(kGoalAttack);
  far->setDestination(far->position);
  far->victim = &heroActor;
  for (int i = 0; i < 90; i++) {
    step(far);
    ASSERT_NE(far->currentState(), CRoachBoss::kChargeStart);
    far->setGoal(kGoalAttack);
    far->moveOn = 0;
  }
  EXPECT_EQ(far->shotAlive, 0);
  EXPECT_EQ(far->currentState(), CRoachBoss::kStand);
}

// The track from the start P: P, P+7z, P+14z, P+7z, taken in the order 1, 2, 3, 0, 1 ...; it walks
// backward to 1 and 2 and forward to 3 and 0, never turning.
TEST_F(RoachBoss, TheWaypointOrderAndItsFacing) {
  CRoachBoss* b = boss(CVector(0, 0, 10));
  const float z[4] = {10, 17, 24, 17};
  for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(b->waypoints[i].z, z[i]);
  const CEulerAngles facing = b->orientation;
  const int order[6] = {1, 2, 3, 0, 1, 2};
  for (int k = 0; k < 6; k++) {
    b->moveOn = 1;
    b->moveTimer = 0;
    b->chooseDestination();
    EXPECT_EQ(b->waypointIndex, order[k]);
    EXPECT_FLOAT_EQ(b->destination.z, z[order[k]]);
    EXPECT_EQ(b->goal, kGoalChase);
    b->locomote(b->currentState(), kDt);
    EXPECT_FLOAT_EQ(b->walkStep.z, (order[k] == 1 || order[k] == 2 ? -2.85f : 2.85f) * kDt) << k;
    b->walkStep = CVector(0, 0, 0);
  }
  // The next waypoint waits for the attack's pause.
  b->moveOn = 1;
  b->moveTimer = 1.0f;
  b->chooseDestination();
  EXPECT_EQ(b->waypointIndex, 2);
  // Walking the track for a while: it reaches waypoints and never turns.
  b->waypointIndex = 0;
  b->moveTimer = 0;
  b->setGoal(kGoalRelaxed);
  float farthest = 0;
  for (int i = 0; i < 300; i++) {
    step(b);
    farthest = std::max(farthest, b->position.z);
  }
  EXPECT_GT(farthest, 16.0f);
  EXPECT_FLOAT_EQ(b->orientation.heading, facing.heading);
}

// Siblings within 100 are found; the shot speed factor is 1.0 with none dead, 1.25 with one, 1.5
// with two; a boss alone keeps 1.0; a deleted sibling reads empty and is sought again.
TEST_F(RoachBoss, ShotSpeedBySiblingsDead) {
  CRoachBoss* a = boss(CVector(0, 0, 10));
  CRoachBoss* alone = spawn<CRoachBoss>(CVector(-30, 0, 10), kPi);
  step(a);
  EXPECT_FLOAT_EQ(a->shotSpeedFactor, 1.0f);
  room.remove(alone);
  CRoachBoss* b = spawn<CRoachBoss>(CVector(10, 0, 10), kPi);
  CRoachBoss* c = spawn<CRoachBoss>(CVector(-10, 0, 10), kPi);
  step(a);
  ASSERT_TRUE(a->siblings[0] && a->siblings[1]);
  EXPECT_NE(a->siblings[0].get(), a);
  EXPECT_NE(a->siblings[1].get(), a);
  const struct {
    float bHp, cHp, factor;
  } cases[] = {{600, 600, 1.0f}, {0, 600, 1.25f}, {0, 0, 1.5f}};
  for (const auto& k : cases) {
    b->hitPoints = k.bHp;
    c->hitPoints = k.cHp;
    step(a);
    EXPECT_FLOAT_EQ(a->shotSpeedFactor, k.factor);
  }
  a->launchShot();
  a->victim = &heroActor;
  a->launchShot();
  const float speed = a->shotVelocity.length();
  EXPECT_GE(speed, 18.0f * 1.5f - 0.01f);
  EXPECT_LE(speed, 23.0f * 1.5f + 0.01f);
  a->siblings[1].clear();
  a->updateSiblings();
  EXPECT_FLOAT_EQ(a->shotSpeedFactor, 1.0f);
  EXPECT_TRUE(a->siblings[0] && a->siblings[1]);
}

// A shot launched straight at the hero 20 away reaches him every time, however long the frames:
// it is tested along the path it flew each frame, not only where the frame left it.
TEST_F(RoachBoss, EveryShotAtTheHeroReachesHimAtEveryFrameRate) {
  CRoachBoss* b = boss();
  expectEveryShotHitsAtEveryFrameRate(
      [&] {
        b->victim = &heroActor;
        b->launchShot();
      },
      [&](float dt) { b->updateShot(dt); }, [&] { return b->shotAlive != 0; });
}

// The charge glow lives as long as the hold: one glow a charge, however the frames fall, and none
// lit again as the throw begins to hang over it. Effects end with their time, as the game's do.
TEST_F(RoachBoss, OneChargeGlowAThrowAtEveryFrameRate) {
  static float now;
  static std::map<uint32_t, float> ends;
  gCreatureCalls.startEffect = [](const char* name, const CVector&, const CVector&, float limit) -> uint32_t {
    gRecorders->effects.push_back(name);
    const uint32_t h = gRecorders->nextHandle++;
    ends[h] = now + (limit > 0 ? limit : 2.0f);
    return h;
  };
  gCreatureCalls.isEffectActive = [](uint32_t h) { return ends.count(h) && now < ends[h]; };
  gCreatureCalls.stopEffect = [](uint32_t h) { ends[h] = 0; };
  // Steady rates, then 1/30 s with one 0.25 s frame as the hold ends.
  const struct {
    float dt;
    bool hitch;
  } columns[] = {{1 / 60.0f, false}, {1 / 30.0f, false}, {1 / 15.0f, false}, {1 / 8.0f, false},
                 {1 / 5.0f, false},  {1 / 30.0f, true}};
  for (const auto& column : columns) {
    SCOPED_TRACE(testing::Message() << "frames of " << column.dt << (column.hitch ? " with a hitch" : ""));
    now = 0;
    ends.clear();
    recorders.effects.clear();
    CRoachBoss* b = boss(CVector(-15, 0, 5));
    placeHero(CVector(-15, 0, -15));
    bool hitchDone = false;
    int frames = 0;
    while (b->shotAlive == 0 && frames++ < 600) {
      float dt = column.dt;
      if (column.hitch && !hitchDone && b->currentState() == CRoachBoss::kChargeHold && b->holdTimer < 0.2f) {
        dt = 0.25f;
        hitchDone = true;
      }
      now += dt;
      heroActor.hitPoints = heroActor.maxHitPoints;
      stepAt(b, dt);
    }
    ASSERT_EQ(b->shotAlive, 1);
    EXPECT_EQ(b->currentState(), CRoachBoss::kChargeThrow);
    // The glow of the charge, then the sphere in flight.
    EXPECT_EQ(count("lightningSphere.fx"), 2);
    room.remove(b);
  }
}

// A launch without a victim leaves the shot in flight untouched; a new launch replaces it; a shot
// whose path meets the set ends at that time; a charged sphere in flight hurts by the charge at
// the moment it reaches the hero.
TEST_F(RoachBoss, TheShotLaunchAndItsEnds) {
  CRoachBoss* b = boss();
  b->victim = nullptr;
  b->launchShot();
  EXPECT_EQ(b->shotAlive, 0);
  b->victim = &heroActor;
  b->launchShot();
  ASSERT_EQ(b->shotAlive, 1);
  const CVector first = b->shotPosition;
  b->victim = nullptr;
  b->launchShot();
  EXPECT_FLOAT_EQ(b->shotPosition.z, first.z);
  EXPECT_GE(b->shotLife, 2.0f);
  EXPECT_LE(b->shotLife, 3.0f);

  // Hero 0 beyond the wall at z -40: the shot ends where it meets it.
  placeHero(CVector(0, 0, -60));
  CRoachBoss* walled = spawn<CRoachBoss>(CVector(0, 0, -30), kPi);
  walled->victim = &heroActor;
  walled->launchShot();
  const float wallTime = (-CCreatureRoom::kHalf - walled->shotPosition.z) / walled->shotVelocity.z;
  EXPECT_NEAR(walled->shotLife, wallTime, 1e-3f);
  room.remove(walled);

  placeHero(CVector(0, 0, 0));
  b->victim = &heroActor;
  b->swingId = nextDamageId();
  b->launchShot();
  b->charge = 40.0f;  // soaked while the sphere flies
  ASSERT_TRUE(runUntil(b, 90, [&] { return !heroActor.damages.empty(); }));
  EXPECT_GE(heroActor.damages[0].amount, 46.0f);
  EXPECT_LE(heroActor.damages[0].amount, 52.0f);
  EXPECT_EQ(b->shotAlive, 0);
}

// A killing hit asks for the dying motion; the model leads on to the fall and the dead pose; the
// boss falls under gravity by velocity x dt once a frame and comes to rest on the floor; the
// corpse is registered once, with no score event. With hero 0 dead a killing hit leaves 5.
TEST_F(RoachBoss, TheFallLandsOnceAndTheCorpse) {
  CRoachBoss* b = boss(CVector(0, 6, 20));
  ASSERT_GT(b->position.y, 5.0f);
  heroActor.hitPoints = 0;
  SDamage kill = hit(EDamageType::kBullet, 900);
  b->onDamage(&kill);
  EXPECT_FLOAT_EQ(b->hitPoints, 5.0f);
  heroActor.hitPoints = 1000;
  SDamage second = hit(EDamageType::kBullet, 900);
  b->onDamage(&second);
  EXPECT_FLOAT_EQ(b->hitPoints, 0.0f);
  // Dying high above the floor: from the kill on it only goes down, never through the floor, and
  // lands once.
  float lastY = b->position.y;
  int landings = 0;
  bool fell = false, dropping = false;
  for (int i = 0; i < 180; i++) {
    step(b);
    fell = fell || b->getPostureClass() == 2;
    EXPECT_LE(b->position.y, lastY + 1e-4f) << i;
    if (lastY - b->position.y > 1e-4f) {
      dropping = true;
    } else if (dropping) {
      landings++;
      dropping = false;
    }
    EXPECT_GE(b->position.y, -0.01f);
    lastY = b->position.y;
  }
  EXPECT_TRUE(fell);
  EXPECT_EQ(landings, 1);
  EXPECT_NEAR(b->position.y, 0.0f, 0.05f);
  EXPECT_EQ(b->currentState(), CRoachBoss::kDeadPose);
  EXPECT_EQ(b->getLifeState(), 2);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_TRUE(recorders.scores.empty());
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

// The pattern's block: the character's properties, then the model's name; it loads and saves the
// same.
TEST_F(RoachBoss, TheGoldenBlock) {
  if (updating()) {
    const std::string v1 = tools::buildCreatureBlock("CRoachBoss", "roachBoss01", 0, 0, 20, "BOSS_ROACH.dfm");
    EXPECT_TRUE(tools::writeFile(QUELMAR_TEST_DATA "/creatures/roachboss-v1.txt", v1));
  }
  const std::string block = golden("roachboss-v1.txt");
  ASSERT_FALSE(block.empty());
  CRoachBoss b;
  actortest::loadBlockAt(&b, gRoachBossType.loadVersion, kRoachBossLatestVersion, block, 1);
  EXPECT_STREQ(b.name, "roachBoss01");
  EXPECT_STREQ(b.model.modelName, "BOSS_ROACH.dfm");
  EXPECT_STREQ(b.shotModel.modelName, "roach_bullet.smf");
  EXPECT_EQ(actortest::saveBlock(&b), block);
}

}  // namespace roachbosstest

