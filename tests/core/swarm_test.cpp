// The swarm: hits drop members one at a time (all at once for a blast or the stun's end), blood
// only where the hit carries gore, the jump and its pause, the member boxes that characters on
// its ignore list pass through and that turn with it, the burning death, and its saved block in
// both layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/creatures/swarm.h"
#include "core/fx/gore.h"
#include "core/game/game.h"
#include "core/physics/collisioninfo.h"
#include "creaturefixture.h"
#include "damagetypeprint.h"
#include "tools/lib/files.h"

namespace swarmtest {

using namespace creaturetest;

class CTestSwarm : public CSwarm {
 public:
  using CSwarm::locomote;
};

class Swarm : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    writeCreature(tools::demoCreatureOf("CSwarm"));
    gGame.dt = kDt;
    gGame.bloodFlag = 1;
    CGore::reset();
  }
  void TearDown() override {
    CGore::reset();
    gCurrentActor = nullptr;
    CreatureFixture::TearDown();
  }
  static int fallen(const CSwarm* s) { return CSwarm::kMemberCount - s->flyingCount(); }
  static int flyingDrops() {
    int n = 0;
    for (int i = 0; i < CGore::kDrops; i++) n += CGore::drops()[i].life > 0.0f;
    return n;
  }
  int hurtSounds() const {
    int n = 0;
    for (const std::string& s : recorders.soundSets) n += s.find("hurt") != std::string::npos ? 1 : 0;
    return n;
  }
  // A segment query along x through the point, as a shot would come.
  static CCollisionInfo shotThrough(const CVector& at) {
    CCollisionInfo q;
    q.setSegment(at - CVector(5, 0, 0), at + CVector(5, 0, 0));
    q.queryClass = 5;
    return q;
  }
};

// Each ordinary hit drops the first flying member and plays the hurt sound; the eighth kills.
TEST_F(Swarm, EightHitsKill) {
  placeHero(CVector(200, 0, 200));
  CSwarm* s = spawn<CSwarm>(CVector(0, 0, 0));
  step(s);
  for (int i = 1; i <= 8; i++) {
    SDamage d = hit(EDamageType::kBullet, 1);
    s->onDamage(&d);
    EXPECT_EQ(fallen(s), i);
    EXPECT_EQ(s->members[i - 1].state, SFlock::kFalling);
    if (i < 8) {
      EXPECT_EQ(s->getLifeState(), 0) << i;
    }
  }
  EXPECT_EQ(hurtSounds(), 7);
  EXPECT_EQ(recorders.scores, std::vector<int32_t>{0});
  run(s, 3);
  EXPECT_EQ(s->getLifeState(), 2);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_EQ(recorders.scores.size(), 1u);
  // The fallen members lie still once their 5 s are over.
  run(s, 160);
  for (const SFlock& f : s->members) EXPECT_EQ(f.state, SFlock::kLying);
}

// A blast drops every member at once; so does the end of the stun a sonic hit starts, and the
// stunned death is a burned one (no blood burst).
TEST_F(Swarm, ABlastOrTheStunsEndDropsAll) {
  for (EDamageType type : {EDamageType::kExplosion, EDamageType::kSonic}) {
    recorders = SRecorders();
    placeHero(CVector(200, 0, 200));
    CSwarm* s = spawn<CSwarm>(CVector(0, 0, 0));
    step(s);
    SDamage d = hit(type, 1);
    s->onDamage(&d);
    if (type == EDamageType::kSonic) {
      EXPECT_EQ(fallen(s), 0);
      EXPECT_GE(s->stunTimer, 1.5f);
      EXPECT_LE(s->stunTimer, 2.0f);
      ASSERT_TRUE(runUntil(s, 90, [&] { return fallen(s) == CSwarm::kMemberCount; }));
    }
    EXPECT_EQ(fallen(s), CSwarm::kMemberCount) << type;
    run(s, 3);
    EXPECT_EQ(s->getLifeState(), 2) << type;
    EXPECT_EQ(recorders.scores, std::vector<int32_t>{0}) << type;
    EXPECT_EQ(recorders.bloodBursts.size(), type == EDamageType::kSonic ? 0u : 1u) << type;
    room.remove(s);
  }
}

// A hit that carries gore sprays blood where the member falls; one without gore sprays none.
TEST_F(Swarm, BloodOnlyWithGore) {
  placeHero(CVector(200, 0, 200));
  CSwarm* s = spawn<CSwarm>(CVector(0, 0, 0));
  step(s);
  SDamage clean = hit(EDamageType::kBullet, 1);
  clean.pushScale = 0;
  s->onDamage(&clean);
  EXPECT_EQ(fallen(s), 1);
  EXPECT_EQ(flyingDrops(), 0);
  SDamage bloody = hit(EDamageType::kBullet, 1);
  bloody.pushScale = 0.4f;
  s->onDamage(&bloody);
  EXPECT_EQ(fallen(s), 2);
  EXPECT_GT(flyingDrops(), 0);
}

// Facing a victim beyond its reach but within three times it, the swarm jumps straight up at 16
// and not again for 2 s.
TEST_F(Swarm, JumpsWithinThreeTimesItsReachEveryTwoSeconds) {
  placeHero(CVector(10, 0, 0));
  CSwarm* s = spawn<CSwarm>(CVector(0, 0, 0));
  int jumps = 0, last = -1000;
  for (int frame = 0; frame < 120; frame++) {
    const int before = s->currentState();
    step(s);
    if (s->currentState() == 5 && before != 5) {
      EXPECT_GE(frame - last, 59) << frame;
      EXPECT_GT(s->snapDistance, 4.0f) << frame;
      EXPECT_LE(s->snapDistance, 12.0f) << frame;
      last = frame;
      jumps++;
    }
  }
  EXPECT_GE(jumps, 1);

  CTestSwarm* jumper = spawn<CTestSwarm>(CVector(0, 0, 20));
  setRequest(&jumper->controls, kLeapRequest);
  jumper->locomote(0, kDt);
  EXPECT_EQ(jumper->velocity.y, 16.0f);
  EXPECT_EQ(jumper->velocity.x, 0.0f);
  EXPECT_EQ(jumper->jumpCooldown, 2.0f);
}

// A hero standing still inside the swarm's attack range but beyond the reach of its claw: the
// swarm swipes once, hurts nothing, and backs off past its attack range as after a hit; it comes
// back and hurts him, never swiping the air again where it stood. At every frame rate.
TEST_F(Swarm, AClawThatHurtNothingSendsItBack) {
  const CVector heroAt(-12, 0, 4);
  for (float dt : {1.0f / 60, 1.0f / 30, 1.0f / 8, 1.0f / 5}) {
    recorders = SRecorders();
    seedRandom(1234);
    placeHero(heroAt);
    CSwarm* s = spawn<CSwarm>(heroAt + CVector(-3.8f, 0, 0));
    turnHeroToward(s->position);
    const int hitsBefore = heroActor.landedHits();
    int swipes = 0, swipesFromTheSpot = 0, last = s->currentState();
    bool backedOff = false;
    for (float t = 0; t < 20; t += dt) {
      stepAt(s, dt);
      heroActor.hitPoints = heroActor.maxHitPoints;
      const float away = std::hypot(s->position.x - heroAt.x, s->position.z - heroAt.z);
      if (s->currentState() == 6 && last != 6) {
        swipes++;
        if (!backedOff && swipes > 1) swipesFromTheSpot++;
      }
      if (swipes > 0 && away > s->getAttackRange()) backedOff = true;
      last = s->currentState();
    }
    EXPECT_GE(swipes, 1) << dt;
    EXPECT_TRUE(backedOff) << dt;
    EXPECT_EQ(swipesFromTheSpot, 0) << dt;
    EXPECT_GT(heroActor.landedHits(), hitsBefore) << dt;
    room.remove(s);
  }
}

// A swarm that sees the hero just inside its claw's facing cone jumps while it still turns toward
// him, and lands beside him facing him, whatever the frame rate, also when the jump starts in one
// frame of 0.25 s. Played on through its cycle (evade, return, jump again), none of its landings
// falls outside the cone, and each jump begun in the chase is followed by its claw (a jump begun
// in the attack has started the evade that the landing then follows).
TEST_F(Swarm, LandsFacingTheHeroAtEveryFrameRate) {
  struct SRate {
    const char* name;
    float first, rest;
  };
  const SRate rates[] = {{"1/60 s", 1.0f / 60, 1.0f / 60},
                         {"1/30 s", kDt, kDt},
                         {"1/8 s", 1.0f / 8, 1.0f / 8},
                         {"1/5 s", 1.0f / 5, 1.0f / 5},
                         {"a 0.25 s frame", 0.25f, kDt}};
  constexpr float kDegree = 3.14159265f / 180;
  const CVector heroAt(-25, 0, 28);
  for (const SRate& rate : rates) {
    for (float offDegrees : {-4.5f, -2.5f, 3.0f, 4.5f}) {
      SCOPED_TRACE(std::string(rate.name) + ", turned " + std::to_string(offDegrees) + " degrees off");
      seedRandom(1234);
      placeHero(heroAt);
      const CVector at = heroAt + CVector(6.0f, 0, -6.0f);
      CSwarm* s = spawn<CSwarm>(at, std::atan2(heroAt.x - at.x, heroAt.z - at.z) + offDegrees * kDegree);
      turnHeroToward(s->position);
      int landings = 0, outside = 0, chaseLandings = 0, clawed = 0, last = s->currentState();
      bool jumpFromChase = false, awaitingClaw = false;
      float worst = 0, dt = rate.first;
      for (float t = 0; t < 8; t += dt, dt = rate.rest) {
        stepAt(s, dt);
        heroActor.hitPoints = heroActor.maxHitPoints;
        const int now = s->currentState();
        if (now == 5 && last != 5) jumpFromChase = s->goal == kGoalChase;
        if (last == 5 && now != 5) {
          CVector local;
          s->matrix.transformTransposed(local, heroAt - s->position);
          const float off = std::fabs(std::atan2(local.x, local.z));
          worst = std::max(worst, off / kDegree);
          landings++;
          outside += off > 5 * kDegree ? 1 : 0;
          chaseLandings += jumpFromChase ? 1 : 0;
          awaitingClaw = jumpFromChase;
        } else if (awaitingClaw && now == 6) {
          clawed++;
          awaitingClaw = false;
        } else if (now == 1) {
          awaitingClaw = false;  // ran off without clawing
        }
        last = now;
      }
      EXPECT_GE(landings, 2);
      EXPECT_EQ(outside, 0) << "the worst landing " << worst << " degrees off";
      EXPECT_GE(chaseLandings, 1);
      EXPECT_EQ(clawed, chaseLandings);
      room.remove(s);
      gOrvexSet.activeActorCount = 0;
      gOrvexSet.activeActors[0] = nullptr;
    }
  }
}

// The jump's claw reaches the hero about as often at every frame rate: a long frame that steps
// over the strike window tests the claw where it was within the window, not where the frame
// ends (past the window, nearer the hero where the jump lands). Over sixteen seeds of 30 s each,
// the share of jumps that hurt the hero stays within 0.1 of its share at 1/30 s (about 0.28);
// tested where the frame ended it was 0.5 at 1/8 s and 0.41 with a 0.25 s frame. That frame
// comes once in each jump, where it carries the motion past the window's end.
TEST_F(Swarm, ItsJumpsHurtAsOftenAtEveryFrameRate) {
  struct SRate {
    const char* name;
    float dt;
    bool longOverTheWindow;
  };
  const SRate rates[] = {{"1/30 s", kDt, false},
                         {"1/60 s", 1.0f / 60, false},
                         {"1/8 s", 1.0f / 8, false},
                         {"1/5 s", 1.0f / 5, false},
                         {"a 0.25 s frame over each window", kDt, true}};
  const CVector heroAt(-25, 0, 28);
  double atThirty = -1;
  for (const SRate& rate : rates) {
    int jumps = 0, hurting = 0;
    for (uint32_t seed = 1; seed <= 16; seed++) {
      seedRandom(seed);
      placeHero(heroAt);
      CSwarm* s = spawn<CSwarm>(heroAt + CVector(-8, 0, 0));
      turnHeroToward(s->position);
      std::vector<uint32_t> jumpSwings;
      int last = s->currentState();
      uint32_t longFor = 0;
      for (float t = 0; t < 30;) {
        float dt = rate.dt;
        if (rate.longOverTheWindow && last == 5 && longFor != s->swingId && s->model.getMotionPhase() > 1.1f) {
          dt = 0.25f;
          longFor = s->swingId;
        }
        stepAt(s, dt);
        t += dt;
        heroActor.hitPoints = heroActor.maxHitPoints;
        const int now = s->currentState();
        if (now == 5 && last != 5) jumpSwings.push_back(s->swingId);
        last = now;
      }
      for (uint32_t swing : jumpSwings) {
        jumps++;
        hurting += std::any_of(heroActor.damages.begin(), heroActor.damages.end(), [&](const SDamage& d) {
          return d.hitId == swing && d.damageType != EDamageType::kIgnored;
        });
      }
      heroActor.damages.clear();
      room.remove(s);
      gOrvexSet.activeActorCount = 0;
      gOrvexSet.activeActors[0] = nullptr;
    }
    ASSERT_GE(jumps, 80) << rate.name;
    const double share = double(hurting) / jumps;
    if (atThirty < 0) atThirty = share;
    EXPECT_NEAR(share, atThirty, 0.1) << rate.name << ": " << hurting << " of " << jumps << " jumps hurt";
  }
}

// The frame that starts the jump is flown at the jump's speed, whatever its length: a long one
// carries the swarm as far as the frames of 1/30 s that cover the same time.
TEST_F(Swarm, TheJumpsFirstFrameFliesAtTheJumpsSpeed) {
  placeHero(CVector(200, 0, 200));
  for (float dt : {1.0f / 30, 0.25f}) {
    CTestSwarm* jumper = spawn<CTestSwarm>(CVector(-40, 0, 20));
    jumper->walkStep = CVector(0, 0, 0);
    jumper->controls.forward = 1;
    setRequest(&jumper->controls, kLeapRequest);
    jumper->locomote(0, dt);
    EXPECT_NEAR(std::hypot(jumper->walkStep.x, jumper->walkStep.z), 12.0f * dt, 1e-4f) << dt;
    room.remove(jumper);
  }
}

// A character moving with the swarm on its ignore list passes through the members; a query of
// class 9 never hits.
TEST_F(Swarm, CharactersOnItsIgnoreListPassThrough) {
  placeHero(CVector(200, 0, 200));
  CSwarm* s = spawn<CSwarm>(CVector(0, 0, 0));
  const CVector member = s->position + s->members[0].offset;
  CCollisionInfo q = shotThrough(member);
  EXPECT_TRUE(s->hitTest(&q));
  EXPECT_EQ(q.actor, s);
  CCharacter walker;
  gCurrentActor = &walker;
  q = shotThrough(member);
  EXPECT_TRUE(s->hitTest(&q));
  walker.addIgnoredActor(s);
  q = shotThrough(member);
  EXPECT_FALSE(s->hitTest(&q));
  gCurrentActor = nullptr;
  q = shotThrough(member);
  q.queryClass = 9;
  EXPECT_FALSE(s->hitTest(&q));
}

// A turned swarm is hit where its members are drawn: at its position plus their offsets in world
// axes, not at the offsets turned with it.
TEST_F(Swarm, ATurnedSwarmIsHitWhereItsMembersAreDrawn) {
  placeHero(CVector(200, 0, 200));
  CSwarm* s = spawn<CSwarm>(CVector(0, 0, 0), 1.5707964f);
  for (SFlock& f : s->members) {
    f.state = SFlock::kLying;
    f.offset = CVector(0, 0, 0);
  }
  SFlock& m = s->members[3];
  m.state = SFlock::kFlying;
  m.offset = CVector(0, 2, 2);
  CVector turned;
  s->matrix.transform(turned, m.offset);
  ASSERT_GT(std::fabs(turned.x - m.offset.x), 1.5f);
  CCollisionInfo drawn = shotThrough(s->position + m.offset);
  EXPECT_TRUE(s->hitTest(&drawn));
  CCollisionInfo beside = shotThrough(s->position + turned + CVector(0, 0, 0));
  EXPECT_FALSE(s->hitTest(&beside));
}

// A swarm burning for 7 s dies with its members still flying.
TEST_F(Swarm, BurnsToDeathWithItsMembersFlying) {
  placeHero(CVector(200, 0, 200));
  CSwarm* s = spawn<CSwarm>(CVector(0, 0, 0));
  step(s);
  s->burnTime = 7.0f;  // what 7 s of fire leave
  ASSERT_TRUE(runUntil(s, 30, [&] { return s->getLifeState() != 0; }));
  EXPECT_EQ(s->flyingCount(), CSwarm::kMemberCount);
  EXPECT_EQ(recorders.scores, std::vector<int32_t>{0});
}

std::string golden(const char* name) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(tools::readFile(std::string(QUELMAR_TEST_DATA "/creatures/") + name, bytes));
  return std::string(bytes.begin(), bytes.end());
}

// The second layout carries the motion state; the first loads without it and saves as the second.
TEST_F(Swarm, TheGoldenBlocksOfBothLayouts) {
  const std::string v2 = golden("swarm-v2.txt"), v1 = golden("swarm-v1.txt");
  ASSERT_FALSE(v2.empty());
  ASSERT_FALSE(v1.empty());
  CSwarm latest;
  actortest::loadBlock(&latest, v2);
  EXPECT_STREQ(latest.name, "swarm");
  EXPECT_STREQ(latest.model.modelName, "enemy_swarm");
  EXPECT_EQ(actortest::saveBlock(&latest), v2);
  CSwarm first;
  actortest::loadBlockAt(&first, gSwarmType.loadVersion, kSwarmLatestVersion, v1, 1);
  EXPECT_EQ(actortest::saveBlock(&first), v2);
}

}  // namespace swarmtest

