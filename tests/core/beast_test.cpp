// The beast, on which the creature scheme is told: its goal machine, its strikes and its damage
// table, in the creature kit's room against the game's hero.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/actors/breakable.h"
#include "core/actors/elevator.h"
#include "core/creatures/beast.h"
#include "core/game/game.h"
#include "core/physics/collisioninfo.h"
#include "creaturefixture.h"
#include "damagetypeprint.h"

namespace beasttest {

using namespace creaturetest;

class Beast : public CreatureFixture {};

TEST_F(Beast, SetsUpWithItsOwnBonesAndValues) {
  CBeast* b = spawn<CBeast>(CVector(-20, 0, 4));
  EXPECT_EQ(b->hitPoints, 150);
  EXPECT_EQ(b->radius, 1.5f);
  EXPECT_EQ(b->guardDistance, 64);
  EXPECT_EQ(b->pathSearch.getWalkFlags(), 64);
  EXPECT_EQ(b->burnBoneCount, 4);
  // Root first in the demo skeleton, then the table in its order.
  for (int i = 0; i < CBeast::kBoneCount; i++) EXPECT_EQ(b->bones[i], i + 1);
  run(b, 3);
  EXPECT_EQ(b->getLifeState(), 0);
}

// Found close by, the beast attacks, strikes, falls back away from the hero along x, and once
// its evade timer runs out stands Relaxed again.
TEST_F(Beast, AttacksThenFallsBackAndEvadesThenRelaxes) {
  placeHero(CVector(-17.5f, 0, 4));
  CBeast* b = spawn<CBeast>(CVector(-20, 0, 4));
  std::vector<int> goals = {b->goal};  // as set-up leaves it
  bool struck = false;
  float evadeX = 0, fromX = 0;
  for (int i = 0; i < 200; i++) {
    step(b);
    struck = struck || b->currentState() == 4;
    if (goals.empty() || goals.back() != b->goal) {
      goals.push_back(b->goal);
      if (b->goal == kGoalEvading) evadeX = b->destination.x, fromX = b->position.x;
    }
  }
  const std::vector<int> expected = {kGoalRelaxed, kGoalAttack, kGoalEvading, kGoalRelaxed};
  ASSERT_GE(goals.size(), expected.size());
  EXPECT_EQ(std::vector<int>(goals.begin(), goals.begin() + 4), expected);
  EXPECT_TRUE(struck);
  EXPECT_GT(heroActor.landedHits(), 0);
  // Away from the hero (who stands at greater x) by 7 to 10, at z 4.
  EXPECT_LE(evadeX - fromX, -7 + 0.5f);
  EXPECT_GE(evadeX - fromX, -10 - 0.5f);
}

// Each swing keeps one hit id through both of its hands: the hero takes it once however often the
// claws touch, and every new swing can land again.
TEST_F(Beast, OneSwingHurtsOnceAndANewSwingAgain) {
  // Backed against the wall at x -40, it has nowhere to fall back to after a swing, and swings
  // again from where it stands.
  placeHero(CVector(-35, 0, 4));
  CBeast* b = spawn<CBeast>(CVector(-37.5f, 0, 4));
  run(b, 200);
  std::vector<uint32_t> ids;
  for (const SDamage& d : heroActor.damages)
    if (std::find(ids.begin(), ids.end(), d.hitId) == ids.end()) ids.push_back(d.hitId);
  EXPECT_GE(ids.size(), 2u);
  EXPECT_GT(heroActor.damages.size(), ids.size());
  EXPECT_EQ(heroActor.landedHits(), int(ids.size()));
}

// Facing a hero more than 4 above with nothing in the way, the beast leaps whatever the distance.
TEST_F(Beast, LeapsAtAHeroHighAboveAtAnyDistance) {
  const struct {
    float heroY;
    bool leaps;
  } cases[] = {{5.0f, true}, {0.0f, false}};
  for (const auto& c : cases) {
    placeHero(CVector(0, c.heroY, 4));
    CBeast* b = spawn<CBeast>(CVector(-30, 0, 4));
    bool leapt = false;
    for (int i = 0; i < 4; i++) {
      step(b);
      leapt = leapt || b->currentState() == 2;
    }
    EXPECT_EQ(leapt, c.leaps) << c.heroY;
    room.remove(b);
  }
}

// The approach's sweep meets actors only: a door in the way withholds the strike, another
// character does not. Each stands on the line from the beast to the hero 5 ahead, clear of both.
TEST_F(Beast, AnActorInTheSweepBlocksACharacterDoesNot) {
  placeHero(CVector(-15, 0, 4));
  // A solid prop: its sphere answers every query.
  class CDoor : public actortest::CTestActor {
   public:
    bool hitTest(CCollisionInfo* query) override { return hitPlacedSphere(this, query); }
  } door;
  CBeast other;
  for (COrvexActor* between : {static_cast<COrvexActor*>(&door), static_cast<COrvexActor*>(&other)}) {
    room.place(between, CVector(-17.25f, 0.5f, 4), 0.5f);
    CBeast* b = spawn<CBeast>(CVector(-20, 0, 4));
    bool struck = false;
    for (int i = 0; i < 4; i++) {
      step(b);
      struck = struck || b->currentState() == 4;
    }
    EXPECT_EQ(struck, between == &other);
    room.remove(between);
    room.remove(b);
  }
}

// The room, keeping the class expressions of the approach's sweeps (solid, actors only).
class CSweepWatch : public CCreatureRoom {
 public:
  bool sweep(const SProbe& p, SProbeHit* hit) override {
    if (p.queryClass == 0 && p.actorsOnly && p.ignoredClasses) expressions.push_back(p.ignoredClasses);
    return CCreatureRoom::sweep(p, hit);
  }
  std::vector<std::string> expressions;
};

// The approach's sweep as the set takes it, a collision query: its class expression fits the
// query whole (a longer one is fatal there), and the query passes characters, lifts and
// breakables and nothing else.
TEST_F(Beast, TheApproachSweepFitsTheSetsCollisionQuery) {
  placeHero(CVector(-17.5f, 0, 4));
  CBeast* b = spawn<CBeast>(CVector(-20, 0, 4));
  CSweepWatch watch;
  for (COrvexActor* a : room.listedActors()) watch.add(a);
  run(b, 4);
  setWorldQuery(&room);
  ASSERT_FALSE(watch.expressions.empty());
  CElevator lift;
  CBreakable crate;
  CBeast other;
  actortest::CTestActor door;
  for (const std::string& e : watch.expressions) {
    ASSERT_LT(e.size(), size_t(CCollisionInfo::kClassExprSize)) << e;
    CCollisionInfo q;
    q.init();
    q.ignoreClass(e.c_str());
    EXPECT_TRUE(q.isIgnored(&lift) && q.isIgnored(&crate) && q.isIgnored(&other) && q.isIgnored(&heroActor)) << e;
    EXPECT_FALSE(q.isIgnored(&door)) << e;
  }
}

// Frozen enemies without patrol points or a script victim stand still and keep quiet.
TEST_F(Beast, FrozenAndAloneItStandsSilent) {
  gGame.enemiesFrozen = 1;
  placeHero(CVector(-15, 0, 4));
  CBeast* b = spawn<CBeast>(CVector(-20, 0, 4));
  run(b, 30);
  EXPECT_EQ(b->currentState(), 0);
  EXPECT_EQ(b->goal, kGoalRelaxed);
  EXPECT_TRUE(recorders.soundSets.empty());
  EXPECT_TRUE(recorders.attackSounds.empty());
}

// An attacking beast whose victim stands within 2 in x and z but more than 5 above or 3 below
// falls back.
TEST_F(Beast, AVictimOnALedgeSendsItIntoFallBack) {
  const struct {
    const char* what;
    CVector beast, hero;
    bool fallsBack;
  } cases[] = {
      {"hero on the ledge", {18.5f, 0, 4}, {20.0f, 6, 4}, true},
      {"hero below the ledge", {21.0f, 6, 4}, {19.0f, 0, 4}, true},
      {"hero level", {14.5f, 0, 4}, {16.0f, 0, 4}, false},
  };
  for (const auto& c : cases) {
    placeHero(c.hero);
    CBeast* b = spawn<CBeast>(c.beast);
    b->setGoal(kGoalAttack);
    step(b);
    EXPECT_EQ(b->goal == kGoalEvading, c.fallsBack) << c.what;
    room.remove(b);
  }
}

// The evade point lies 7 to 10 along x away from the hero at z 4; a wall in the way keeps the
// beast where it is and halves its evade timer.
TEST_F(Beast, ABlockedEvadePointHalvesTheTimer) {
  const struct {
    const char* what;
    float beastX, heroX;
    bool blocked;
  } cases[] = {{"toward the ledge", 15, 10, true}, {"into the open", 5, 10, false}};
  for (const auto& c : cases) {
    placeHero(CVector(c.heroX, 0, 4));
    CBeast* b = spawn<CBeast>(CVector(c.beastX, 0, 4), -1.5707964f);
    b->setGoal(kGoalFallBack);
    b->aiTimers[kWantToEvadeTimer] = 2.0f;
    step(b);
    EXPECT_EQ(b->goal, kGoalEvading) << c.what;
    if (c.blocked) {
      EXPECT_NEAR(b->aiTimers[kWantToEvadeTimer], (2.0f - kDt) / 2, 1e-4f) << c.what;
      EXPECT_NEAR(b->destination.x, c.beastX, 0.5f) << c.what;
    } else {
      EXPECT_NEAR(b->aiTimers[kWantToEvadeTimer], 2.0f - kDt, 1e-4f) << c.what;
      EXPECT_LE(b->destination.x, c.beastX - 7 + 0.5f) << c.what;
      EXPECT_GE(b->destination.x, c.beastX - 10 - 0.5f) << c.what;
      EXPECT_EQ(b->destination.z, 4.0f) << c.what;
    }
    room.remove(b);
  }
}

// A beast that has lost its victim searches where it was last seen, then searches the area for
// the one draw of 30..60 s, then relaxes.
TEST_F(Beast, SearchThenSearchAreaThenRelaxed) {
  CBeast* b = spawn<CBeast>(CVector(-20, 0, 4));
  gHeroes = SHeroTable();  // nobody to find
  b->setGoal(kGoalSearch);
  b->victimLastPosition = CVector(-18, 0, 4);
  b->destination = CVector(-18, 0, 4);
  step(b);
  EXPECT_EQ(b->goal, kGoalSearchArea);
  const float t = b->aiTimers[kSearchAreaTimer];
  EXPECT_GE(t, 30 - 2 * kDt);
  EXPECT_LE(t, 60.0f);
  EXPECT_EQ(b->searchAreaDuration, b->alertTimer());
  b->aiTimers[kSearchAreaTimer] = kDt / 2;
  run(b, 2);
  EXPECT_EQ(b->goal, kGoalRelaxed);
}

// Outside the view a beast takes only blasts, nails and the sonic wave.
TEST_F(Beast, UndrawnItDropsAllButThreeDamageTypes) {
  const struct {
    EDamageType type;
    bool drawn;
    bool handled;
  } cases[] = {{EDamageType::kBullet, false, false}, {EDamageType::kClaw, false, false}, {EDamageType::kFire, false, false}, {EDamageType::kExplosion, false, true},
               {EDamageType::kStake, false, true},  {EDamageType::kSonic, false, true},  {EDamageType::kBullet, true, true}};
  for (const auto& c : cases) {
    CBeast* b = spawn<CBeast>(CVector(-20, 0, 4));
    run(b, 2, c.drawn);
    SDamage d = hit(c.type, 10);
    b->onDamage(&d);
    const bool handled = c.type == EDamageType::kSonic ? b->stunTimer > 0 : b->hitPoints < 150;
    EXPECT_EQ(handled, c.handled) << c.type << (c.drawn ? " drawn" : " undrawn");
    room.remove(b);
  }
}

// The sonic wave stuns for 3 s, a second wave changes nothing, and the stun ends in death; the
// corpse is registered once, with its blood and a score event of kind 2.
TEST_F(Beast, StunnedByTheSonicWaveThenDeadAndRegisteredOnce) {
  CBeast* b = spawn<CBeast>(CVector(-20, 0, 4));
  gHeroes = SHeroTable();
  SDamage d = hit(EDamageType::kSonic, 10);
  b->onDamage(&d);
  EXPECT_EQ(b->stunTimer, 3.0f);
  step(b);
  EXPECT_EQ(b->currentState(), 8);
  run(b, 30);
  SDamage again = hit(EDamageType::kSonic, 10);
  b->onDamage(&again);
  EXPECT_NEAR(b->stunTimer, 2.0f, 0.05f);
  EXPECT_EQ(b->hitPoints, 150);
  ASSERT_TRUE(runUntil(b, 80, [&] { return b->isDyingState(b->currentState()); }));
  EXPECT_EQ(b->hitPoints, 0);
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->getLifeState() == 2; }));
  run(b, 10);
  EXPECT_EQ(b->getLifeState(), 2);
  EXPECT_EQ(recorders.scores, std::vector<int32_t>{2});
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_EQ(b->poolMe, 1);
}

// Set alight, it burns for 3.5 s and dies of it with type 100 (blood follows); a kill by fire
// burns the body to death and leaves no blood.
TEST_F(Beast, BurningDeathAndDeathByFire) {
  gHeroes = SHeroTable();
  CBeast* burning = spawn<CBeast>(CVector(-20, 0, 4));
  step(burning);
  SDamage alight = hit(EDamageType::kFire, 5);
  burning->onDamage(&alight);
  ASSERT_TRUE(burning->onFire);
  run(burning, 100);
  EXPECT_GT(burning->hitPoints, 0);
  EXPECT_TRUE(runUntil(burning, 10, [&] { return burning->hitPoints == 0; }));
  ASSERT_TRUE(runUntil(burning, 60, [&] { return burning->getLifeState() == 2; }));
  step(burning);  // its own step lays the corpse
  EXPECT_FALSE(burning->burnedToDeath);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);

  CBeast* torched = spawn<CBeast>(CVector(20, 0, -10));
  step(torched);
  SDamage d = hit(EDamageType::kFire, 500);
  torched->onDamage(&d);
  EXPECT_TRUE(torched->burnedToDeath);
  ASSERT_TRUE(runUntil(torched, 60, [&] { return torched->getLifeState() == 2; }));
  step(torched);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_EQ(recorders.scores.size(), 2u);
}

// A hit knocks the beast back at 10..20 units a second, losing 60 a second; it flinches in
// state 6 while moving and 7 otherwise.
TEST_F(Beast, KnockBackDecaysAndTheFlinchFollowsThePosture) {
  gHeroes = SHeroTable();
  for (int moving : {1, 0}) {
    CBeast* b = spawn<CBeast>(CVector(-20, 0, 4));
    step(b);
    b->model.setMotion(moving, 0);
    SDamage d = hit(EDamageType::kBullet, 5, CVector(1, 0, 0));
    b->onDamage(&d);
    EXPECT_EQ(b->model.desiredState, moving ? 6 : 7);
    const float k = b->knockbackSpeed;
    EXPECT_GE(k, 10.0f);
    EXPECT_LE(k, 20.0f);
    step(b);
    EXPECT_NEAR(b->knockbackSpeed, k - 60 * kDt, 1e-4f);
    EXPECT_NEAR(b->knockbackDirection.length(), b->knockbackSpeed, 1e-3f);
    room.remove(b);
  }
}

// The burn overlay covers a burning body only in a frame it was drawn in.
TEST_F(Beast, TheBurnOverlayOnlyOverADrawnBody) {
  CBeast* b = spawn<CBeast>(CVector(-20, 0, 4));
  b->onFire = true;
  b->burnTime = 5;
  testutil::ModelCallRecorder calls;
  gWorldFrame++;
  b->stampFrame();
  b->renderSecondPass();
  ASSERT_EQ(calls.packetDraws.size(), 1u);
  EXPECT_EQ(calls.packetDraws[0].material, &b->burnMaterial);
  gWorldFrame++;
  b->renderSecondPass();
  EXPECT_EQ(calls.packetDraws.size(), 1u);
}

}  // namespace beasttest
