// The victim chosen each frame, the sight test's angle and the AI timers.
#include <gtest/gtest.h>

#include <cmath>

#include "actorfixture.h"
#include "core/game/game.h"
#include "tests/support/core/boxroom.h"
#include "core/characters/characterentry.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"

namespace chargoalstest {

// A character whose attack range is a plain field, 10 by default, so a test can place a victim
// inside or outside it by distance alone.
class CHunter : public CCharacter {
 public:
  CHunter() { updateMatrix(); }
  SActorType* getActorType() override { return &actortest::gBeastType; }
  float getAttackRange() override { return range; }
  float range = 10;
};

// The hero is the only entry in the hero table, so it is the victim a hunter falls back on. The
// table is emptied in TearDown while the hero it points to still exists.
class CharacterGoals : public ::testing::Test {
 protected:
  void SetUp() override {
    gHeroes = SHeroTable();
    gHeroes.heroes[0] = &hero;
    gHeroes.count = 1;
    gGame.enemiesFrozen = 0;
    gEventList.reset();
  }
  void TearDown() override {
    gHeroes = SHeroTable();
    gEventList.reset();
  }
  CHunter hero;
};

TEST_F(CharacterGoals, HeroBeyondReachAndSightIsJustLostAtItsCurrentPosition) {
  CBoxRoom room;  // its wall at z 10 stands between them, whatever world an earlier test left
  CHunter c;
  c.orientation.heading = 3.14159265f;  // facing away
  c.updateMatrix();
  hero.position = CVector(0, 0, 40);
  c.updateVictim();
  EXPECT_EQ(c.victim, &hero);
  // Status 2 keeps the hero as victim although it is neither seen nor in reach, and the last known
  // position still follows it to z 40.
  EXPECT_EQ(c.victimStatus, 2);
  EXPECT_FLOAT_EQ(c.victimDistance, 40);
  EXPECT_FLOAT_EQ(c.victimLastPosition.z, 40);
  // At distance 5 the hero is inside the range of 10, which gives status 1 even though the hunter
  // still faces away.
  hero.position = CVector(0, 0, 5);  // within the attack range
  c.updateVictim();
  EXPECT_EQ(c.victimStatus, 1);
}

TEST_F(CharacterGoals, TheNoVictimMarkerClearsEvenBesideTheHero) {
  CHunter c;
  hero.position = CVector(0, 0, 1);
  // Set beforehand to show that the marker removes an existing victim, rather than merely
  // preventing a new choice.
  c.victim = &hero;
  c.scriptVictim = kNoVictimMarker;
  c.updateVictim();
  EXPECT_EQ(c.victim, nullptr);
  EXPECT_EQ(c.victimStatus, 0);
  EXPECT_EQ(c.victimDistance, 1e20f);
  EXPECT_FLOAT_EQ(c.victimLastPosition.x, 99999.9f);
}

TEST_F(CharacterGoals, ScriptedVictimWhileAliveThenTheHeroOnceItDies) {
  CHunter c, decoy;
  // The decoy is sqrt(9 + 16) = 5 away and the hero only 2, so the scripted choice wins over the
  // nearer target.
  decoy.position = CVector(3, 0, 4);
  hero.position = CVector(0, 0, 2);
  c.scriptVictim = &decoy;
  c.updateVictim();
  EXPECT_EQ(c.victim, &decoy);
  EXPECT_FLOAT_EQ(c.victimDistance, 5);
  decoy.lifeState = 2;
  c.updateVictim();
  EXPECT_EQ(c.victim, &hero);
  EXPECT_EQ(c.victimStatus, 1);
}

TEST_F(CharacterGoals, FrozenEnemiesAndADeadHeroLeaveNoVictim) {
  CHunter c;
  hero.position = CVector(0, 0, 2);
  gGame.enemiesFrozen = 1;
  c.updateVictim();
  EXPECT_EQ(c.victim, nullptr);
  gGame.enemiesFrozen = 0;
  hero.lifeState = 2;
  // The frozen update left this null, so it is set again to prove that a dead hero is actively
  // dropped.
  c.victim = &hero;
  c.updateVictim();
  EXPECT_EQ(c.victim, nullptr);
}

TEST_F(CharacterGoals, SightHalfAngles) {
  CBoxRoom room;
  CHunter c, target;
  c.position = CVector(-1, 0, -1);
  c.updateMatrix();
  // Offsets are relative to the hunter, which faces along +z. A half angle of 0 accepts only a
  // target dead ahead, so (1, 0, 10), about 6 degrees off, fails. At 45 degrees, (5, 0, 10) passes
  // at about 27 degrees and (10, 0, 0) fails at 90.
  struct {
    CVector at;
    float halfAngle;
    bool sees;
  } cases[] = {
      {CVector(0, 0, 10), 0, true},     {CVector(1, 0, 10), 0, false},  {CVector(0, 0, -10), 360, true},
      {CVector(10, 0, 0), 360, true},   {CVector(10, 0, 0), 45, false}, {CVector(5, 0, 10), 45, true},
  };
  for (const auto& k : cases) {
    // Halving the offsets keeps the targets inside the room, so the walls do not decide these
    // cases.
    target.position = c.position.add(k.at.scaled(0.5f));
    EXPECT_EQ(c.hasLineOfSightTo(&target, k.halfAngle, 0, 0), k.sees) << k.at.x << "," << k.at.z << " " << k.halfAngle;
  }
  EXPECT_FALSE(c.hasLineOfSightTo(nullptr, 360, 0, 0));
  target.position = CVector(12, 0, -1);  // the wall stands between them
  EXPECT_FALSE(c.hasLineOfSightTo(&target, 360, 0, 0));
}

TEST_F(CharacterGoals, TimersStopAtZeroAndBurningStopsAtTen) {
  CHunter c;
  // Less than one step of 0.1, so a timer that did not stop at zero would end at -0.05.
  for (float& t : c.aiTimers) t = 0.05f;
  c.alertTimer() = 3;
  c.ignite();  // set alight: the burn time runs while it is
  updateTimers(&c, 0.1f);
  EXPECT_EQ(c.aiTimers[0], 0.0f);
  EXPECT_EQ(c.aiTimers[kShareVictimTimer], 0.0f);
  EXPECT_FLOAT_EQ(c.alertTimer(), 2.9f);
  // These steps add 20 seconds, twice the limit, so the exact comparison with 10 shows that the
  // burn time is capped.
  for (int i = 0; i < 200; i++) updateTimers(&c, 0.1f);
  EXPECT_EQ(c.burnTime, 10.0f);
}

}  // namespace chargoalstest
