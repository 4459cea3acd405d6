// The roach: which item it goes to feed at and when it lets it go, the breath only after its timer
// and hurting once, the evade point only over ground, and fire that neither knocks it back nor
// makes it flinch.
#include "core/creatures/roach.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/actors/item.h"
#include "creaturefixture.h"
#include "damagetypeprint.h"

namespace roachtest {

using namespace creaturetest;

class CTestRoach : public CRoach {
 public:
  using CRoach::chooseDestination;
  using CRoach::chooseStrike;
  using CRoach::locomote;
};

class Roach : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    writeCreature(tools::demoCreatureOf("CRoach"));
  }
  CItem* item(const CVector& at) {
    items.push_back(std::make_unique<CItem>());
    CItem* i = items.back().get();
    i->createStatus = CREATE_ACTIVE;
    room.place(i, at, 0.5f);
    return i;
  }
  std::vector<std::unique_ptr<CItem>> items;
};

// Within 25 and 3 of its height, of the first ten the sphere query gives, the nearest.
TEST_F(Roach, ChoosesTheNearestOfTheFirstTenItemsInReach) {
  placeHero(CVector(39, 0, 39));
  CRoach* r = spawn<CRoach>(CVector(-20, 0, 4));
  item(CVector(-20, 0, 34));                   // 30 away
  item(CVector(-15, 4, 4));                    // 4 above
  CItem* chosen = item(CVector(-8, 2.5f, 4));  // 12 away, 2.5 above
  CItem* sixteen = item(CVector(-20, 0, 20));  // 16 away
  r->searchItem();
  EXPECT_EQ(r->targetItem.get(), chosen);

  // The query gives the newest first, as a node of the set lists them: these nine, then the one
  // 16 away as the tenth; the nearer chosen one comes eleventh and is never looked at.
  for (int i = 0; i < 9; i++) item(CVector(-20, 0, -16));  // 20 away
  r->searchItem();
  EXPECT_EQ(r->targetItem.get(), sixteen);

  // Nothing in reach: none, and the search runs again.
  CRoach* lonely = spawn<CRoach>(CVector(30, 0, -35));
  lonely->searchItem();
  EXPECT_FALSE(lonely->targetItem);
}

// The chosen item is let go when someone carries it, when it leaves the world and when it is
// deleted; a carried item is not chosen.
TEST_F(Roach, LetsTheItemGoWhenItIsCarriedOrGone) {
  placeHero(CVector(39, 0, 39));
  CRoach* r = spawn<CRoach>(CVector(-20, 0, 4));
  CItem* a = item(CVector(-15, 0, 4));
  r->searchItem();
  ASSERT_EQ(r->targetItem.get(), a);
  a->carriedByActor = &heroActor;
  step(r);
  EXPECT_FALSE(r->targetItem);
  r->searchItem();
  EXPECT_FALSE(r->targetItem);

  a->carriedByActor = nullptr;
  r->searchItem();
  ASSERT_EQ(r->targetItem.get(), a);
  a->createStatus = CREATE_OUT_OF_WORLD;
  step(r);
  EXPECT_FALSE(r->targetItem);

  a->createStatus = CREATE_ACTIVE;
  r->searchItem();
  ASSERT_EQ(r->targetItem.get(), a);
  room.remove(a);
  items.clear();
  EXPECT_FALSE(r->targetItem);
  step(r);
}

// Beyond 4 the breath waits for the "Attack timer"; within 4 the bite comes whatever the timer.
TEST_F(Roach, BreathesOnlyAfterTheAttackTimer) {
  const struct {
    float distance, timer;
    bool bite, breath;
  } cases[] = {{8, 1.0f, false, false},
               {8, 0, false, true},
               {12, 0, false, true},
               {12.5f, 0, false, false},
               {3.5f, 1.0f, true, false}};
  for (const auto& c : cases) {
    placeHero(CVector(-20 + c.distance, 0, 4));
    CTestRoach* r = spawn<CTestRoach>(CVector(-20, 0, 4));
    r->snapVictim = &heroActor;
    r->snapDistance = c.distance;
    r->snapStatus = kVictimFound;
    r->aiTimers[kAttackTimer] = c.timer;
    clearCharacterControls(&r->controls);
    r->chooseStrike();
    EXPECT_EQ(isRequestSet(&r->controls, kBiteRequest), c.bite) << c.distance << " " << c.timer;
    EXPECT_EQ(isRequestSet(&r->controls, kBreathRequest), c.breath) << c.distance << " " << c.timer;
    EXPECT_EQ(r->breathArmed, c.breath ? 1 : 0);
    room.remove(r);
  }
}

// One breath: the effect, the sound, the timer for the next, and one hurt however long it lasts.
// Facing the hero 8 away from the start, the roach breathes in its first frame.
TEST_F(Roach, OneBreathHurtsOnce) {
  placeHero(CVector(-12, 0, 4));
  CTestRoach* r = spawn<CTestRoach>(CVector(-20, 0, 4));
  heroActor.damages.clear();
  step(r);
  EXPECT_EQ(recorders.attackSounds, std::vector<std::string>{"ene_roach-fireattack.wav"});
  EXPECT_GE(r->aiTimers[kAttackTimer], 1.5f);
  EXPECT_EQ(r->evadeAfterAttack, 1);
  ASSERT_TRUE(runUntil(r, 3, [&] { return r->currentState() == CRoach::kStateBreath; }));
  int frames = 0;
  while (r->currentState() == CRoach::kStateBreath && frames++ < 120) step(r);
  EXPECT_EQ(recorders.effects, std::vector<std::string>{"fireBreath.fx"});
  ASSERT_EQ(heroActor.damages.size(), 1u);
  EXPECT_EQ(heroActor.damages[0].damageType, EDamageType::kFire);
  EXPECT_EQ(heroActor.damages[0].subType, 8);
  EXPECT_EQ(r->breathArmed, 0);
}

// Five roaches, each breathing at the hero 8 ahead from its first frame, at each frame time: every
// breath hurts him once. Its first test comes 0.7 s after the breath came into its window, which
// stays open after that however long the frames (their "speed" draws each breath's timing anew).
TEST_F(Roach, EveryBreathHurtsOnceAtEveryFrameRate) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
    for (int i = 0; i < 5; i++) {
      placeHero(CVector(-12, 0, 4));
      CRoach* r = spawn<CRoach>(CVector(-20, 0, 4));
      heroActor.damages.clear();
      bool breathed = false;
      for (float t = 0; t < 4 && (!breathed || r->currentState() == CRoach::kStateBreath); t += dt) {
        stepAt(r, dt);
        breathed = breathed || r->currentState() == CRoach::kStateBreath;
      }
      ASSERT_TRUE(breathed) << "roach " << i;
      EXPECT_EQ(heroActor.landedHits(), 1) << "roach " << i << " at speed " << r->speedFactor;
      room.remove(r);
    }
  }
}

// 10 along x away from hero 0 at the hero's depth, only over ground within 5 below and behind a
// clear line; otherwise where it stands.
TEST_F(Roach, EvadesOnlyOverGround) {
  const struct {
    const char* what;
    CVector at, heroAt;
    float x, z;  // the point expected; at.x: stays
  } cases[] = {
      {"open floor", {-20, 0, 4}, {-10, 0, 4}, -30, 4},
      {"hero aside", {-20, 0, 4}, {-12, 0, 10}, -28, 10},
      {"off the ledge", {23, 6, 4}, {15, 6, 4}, 23, 4},
      {"into the wall", {-35, 0, 4}, {-20, 0, 4}, -35, 4},
  };
  for (const auto& c : cases) {
    placeHero(c.heroAt);
    CTestRoach* r = spawn<CTestRoach>(c.at);
    r->goal = kGoalEvading;
    r->destination = CVector(kNoPoint, kNoPoint, kNoPoint);
    r->chooseDestination();
    EXPECT_NEAR(r->destination.x, c.x, 1e-3f) << c.what;
    EXPECT_NEAR(r->destination.z, c.x == c.at.x ? c.at.z : c.z, 1e-3f) << c.what;
    EXPECT_EQ(r->destination.y, c.at.y) << c.what;
    room.remove(r);
  }
}

// A breath whose flame cannot be shown (every effect slot in use) burns as one whose flame shows:
// its first test comes 0.7 s after the breath began, not 0.7 s after the last frame it tried to
// show the flame. At each frame rate the two hurt alike, and at 60 and 30 frames a second once.
TEST_F(Roach, ABreathWithoutItsFlameEffectBurnsAsOneWithIt) {
  struct SGameStep {
    ~SGameStep() { gGame.dt = kDt; }
  } restoreStep;
  const auto recorded = gCreatureCalls.startEffect;
  const auto noFreeSlot = [](const char* name, const CVector&, const CVector&, float) -> uint32_t {
    gRecorders->effects.push_back(name);
    return 0;
  };
  const auto breathHits = [&](float dt) {
    gGame.dt = dt;
    placeHero(CVector(-12, 0, 4));
    CTestRoach* r = spawn<CTestRoach>(CVector(-20, 0, 4));
    r->speedFactor = 1.0f;  // its mission's "speed": both breaths play alike
    step(r);
    clearCharacterControls(&r->controls);
    setRequest(&r->controls, kBreathRequest);
    r->breathArmed = 1;
    r->locomote(0, dt);
    heroActor.damages.clear();
    bool breathed = false;
    for (int frame = 0; frame < 600 && (!breathed || r->currentState() == CRoach::kStateBreath); frame++) {
      gWorldFrame++;
      r->stampFrame();
      r->process(dt);
      breathed = breathed || r->currentState() == CRoach::kStateBreath;
    }
    EXPECT_TRUE(breathed);
    room.remove(r);
    return heroActor.landedHits();
  };
  for (float dt : {1 / 60.0f, kDt, 1 / 8.0f, 1 / 5.0f, 0.25f}) {
    SCOPED_TRACE(testing::Message() << dt << " s frames");
    gCreatureCalls.startEffect = recorded;
    const int withFlame = breathHits(dt);
    gCreatureCalls.startEffect = noFreeSlot;
    EXPECT_EQ(breathHits(dt), withFlame);
    if (dt <= kDt) {
      EXPECT_EQ(withFlame, 1);
    }
  }
}

// Fire lowers its hit points and plays the hurt sound, but neither knocks it back nor makes it
// flinch, and it runs at half speed while alight; a bullet knocks back and makes it flinch.
TEST_F(Roach, FireNeitherKnocksBackNorFlinches) {
  placeHero(CVector(39, 0, 39));
  for (EDamageType type : {EDamageType::kFire, EDamageType::kBullet}) {
    CTestRoach* r = spawn<CTestRoach>(CVector(-20, 0, 4));
    step(r);
    const size_t sounds = recorders.soundSets.size();
    SDamage d = hit(type, 5);
    r->onDamage(&d);
    EXPECT_FLOAT_EQ(r->hitPoints, 70) << type;
    EXPECT_GT(recorders.soundSets.size(), sounds) << type;
    step(r);
    if (type == EDamageType::kFire) {
      EXPECT_EQ(r->knockbackSpeed, 0) << type;
      EXPECT_NE(r->currentState(), CRoach::kStateFlinch) << type;
      EXPECT_TRUE(r->onFire);
      EXPECT_NEAR(r->aiTimers[kWantToEvadeTimer], 10.0f - kDt, 1e-4f);
      r->aiActive = true;
      clearCharacterControls(&r->controls);
      r->locomote(0, kDt);
      EXPECT_EQ(r->controls.forward, 0.5f);
    } else {
      EXPECT_GT(r->knockbackSpeed, 0) << type;
      EXPECT_EQ(r->currentState(), CRoach::kStateFlinch) << type;
    }
    room.remove(r);
  }
}

// Its dying states end in the dead poses 11 to 13; the corpse scores kind 1, once.
TEST_F(Roach, DiesIntoItsDeadPosesAndScoresOnce) {
  placeHero(CVector(39, 0, 39));
  CRoach* r = spawn<CRoach>(CVector(-20, 0, 4));
  step(r);
  SDamage d = hit(EDamageType::kBullet, 1000);
  r->onDamage(&d);
  ASSERT_TRUE(runUntil(r, 90, [&] { return r->getLifeState() == 2; }));
  EXPECT_GE(r->currentState(), 11);
  EXPECT_LE(r->currentState(), 13);
  run(r, 5);
  EXPECT_EQ(recorders.scores, std::vector<int32_t>{1});
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
}

}  // namespace roachtest
