// A character's soft-body states over a recording simulation: which switches bind, reapply or only
// set the fields, the pushes a hit gives by type, and the dead fall settling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/characters/charsoftbody.h"
#include "core/game/game.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "breakablefixture.h"
#include "skeletalfixture.h"
#include "softbodyrecorder.h"

namespace charsoftbodytest {

namespace rec = softbodyrecorder;

// Drives a character's soft-body states over a simulation that records its calls, so each test
// reads the effect of a state change as text. rec::take() returns the calls logged since the last
// take, which is why tests often call it once just before the step they measure. Two fields carry
// the state: softBodyState is the state asked for and appliedSoftBodyState the one last acted on.
// Tests write both by hand to start from a chosen state, then go in through setSoftBodyState(),
// applySoftBodyHit(), updateSoftBody() or syncSoftBodyState().
class CBody : public CCharacter {
 public:
  explicit CBody(const char* set) : setName(set) {
    strcpy(name, "body");
    // Looking up a list needs a model name; an empty one ends in the fatal error tested further
    // down.
    model.setModelName("body");
    softBody = new CSoftBSimList;
    softBodyState = appliedSoftBodyState = 0;
    updateMatrix();
  }
  ~CBody() override { delete softBody; }
  const char* getSoftBodySetName() override { return setName; }
  float collisionProbe() override { return 0; }
  const char* setName;
};

// init() runs before the type, push, point and sub-kind are written, so nothing it sets in those
// fields can replace the values a test asks for.
SDamage hit(EDamageType type, const CVector& push, const CVector& point = CVector(0, 0, 0), int32_t subKind = 0) {
  SDamage d;
  d.amount = 10;
  d.init();
  d.damageType = type;
  d.vectorA = push;
  d.hitPointLocal = point;
  d.subType = subKind;
  return d;
}

class SoftBody : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::install();
    gHeroes = SHeroTable();
    gGame.dt = 1.0f / 30.0f;
  }
  void TearDown() override { gHeroes = SHeroTable(); }
};

// A failed bind is recorded as -1, but it does not lock the body: the later requests for 3 and 0
// on the same character still bind.
TEST_F(SoftBody, NoSetOrNoListLeavesTheFailedState) {
  CBody none("NULL");
  SDamage d = hit(EDamageType::kBullet, CVector(1, 0, 0));
  none.applySoftBodyHit(2, &d);
  EXPECT_EQ(none.softBodyState, -1);
  EXPECT_EQ(none.appliedSoftBodyState, -1);

  CBody missing("missing.sbs");
  EXPECT_FALSE(missing.setSoftBodyState(2, false));
  EXPECT_EQ(missing.softBodyState, -1);
  EXPECT_EQ(missing.getSoftBodyValuesList(7), nullptr);
  rec::take();
  EXPECT_TRUE(missing.setSoftBodyState(3, false));  // a list that is there still binds
  EXPECT_EQ(rec::take(), "bind dead\n");
  EXPECT_TRUE(missing.setSoftBodyState(0, false));  // none: the set's first list
  EXPECT_EQ(rec::take(), "bind default\n");
}

TEST_F(SoftBody, WithoutAModelAskingForAListIsFatal) {
  CBody c("hero.sbs");
  c.model.setModelName("");
  EXPECT_DEATH(c.getSoftBodyValuesList(2), "Invalid character model");
}

// State 6 is where a dead fall comes to rest. From there 5 is only written into the two fields and
// logs nothing, while 2 binds its list again.
TEST_F(SoftBody, AfterSettlingOnlyHarpoonHurtOrDeadTouchTheBody) {
  CBody c("hero.sbs");
  c.softBodyState = c.appliedSoftBodyState = 6;
  EXPECT_TRUE(c.setSoftBodyState(5, false));
  EXPECT_EQ(c.softBodyState, 5);
  EXPECT_EQ(c.appliedSoftBodyState, 5);
  EXPECT_EQ(rec::take(), "");

  c.softBodyState = c.appliedSoftBodyState = 6;
  EXPECT_TRUE(c.setSoftBodyState(2, false));
  EXPECT_EQ(rec::take(), "bind hurt\n");
  // Hurt written over a running dead fall only reapplies the list.
  c.softBodyState = 2;
  // The fields disagree on purpose: 2 is asked for while 3 is the state last applied. The
  // simulation already runs, so the log shows new values and no second bind.
  c.appliedSoftBodyState = 3;
  EXPECT_TRUE(c.setSoftBodyState(2, false));
  EXPECT_EQ(rec::take(), "values hurt\n");
}

TEST_F(SoftBody, HarpoonHoldsTheBodyAtTheHerosHoldPoint) {
  CBody c("hero.sbs");
  CCharacter hero;
  hero.position = CVector(5, 0, 0);
  gHeroes.heroes[0] = &hero;
  // An occupied constraint slot from an earlier hold. It must be released and go back to -1, and
  // the log shows that this happens after the new hold is made.
  c.constraints[0].index = 1;
  EXPECT_TRUE(c.setSoftBodyState(1, false));
  EXPECT_EQ(rec::take(), "bind harpoon\nhold 3\nrelease 1\n");
  EXPECT_EQ(c.constraints[0].index, -1);
  gHeroes = SHeroTable();
  EXPECT_TRUE(c.setSoftBodyState(4, false));  // grabbed by no one: nothing holds it
  EXPECT_EQ(rec::take(), "bind grabbed\n");
  // Harpooned with no hero: the hold stays where it was.
  c.holdTarget = CVector(7, 7, 7);
  EXPECT_TRUE(c.setSoftBodyState(1, false));
  c.updateSoftBody(0.1f);
  EXPECT_EQ(c.holdTarget.x, 7.0f);
}

// A push of length 2 separates the capped cases from the uncapped ones: plain bullets come out at
// 0.45, sub-kind 14 keeps its 2. Sub-kind 14 also swaps the kind of push, exploding a living body
// and hitting a dead one. The explosion's point (1, 2, 0) reaches the simulation with its y
// negated.
TEST_F(SoftBody, PushesByDamageType) {
  struct {
    const char* what;
    int32_t stateBefore;
    int state;
    SDamage d;
    const char* push;
  } cases[] = {
      {"bullet on a dead body", 3, 3, hit(EDamageType::kBullet, CVector(2, 0, 0)), "explode (0,0,0) 0.45\n"},
      {"bullet on a living body", 0, 2, hit(EDamageType::kBullet, CVector(0, 2, 0)), "hit (0,0,0) (0,0.45,0)\n"},
      {"bullet of sub-kind 14", 2, 2, hit(EDamageType::kBullet, CVector(0, 0, 2), CVector(0, 0, 0), 14), "explode (0,0,0) 2\n"},
      {"sub-kind 14 on a dead body", 3, 3, hit(EDamageType::kBullet, CVector(0, 0, 2), CVector(0, 0, 0), 14), "hit (0,0,0) (0,0,2)\n"},
      {"explosion above the origin", 2, 2, hit(EDamageType::kExplosion, CVector(0, 0, 0), CVector(1, 2, 0)), "explode (1,-2,0) 0\n"},
  };
  for (auto& k : cases) {
    CBody c("hero.sbs");
    c.softBodyState = c.appliedSoftBodyState = k.stateBefore;
    rec::take();
    c.applySoftBodyHit(k.state, &k.d);
    std::string calls = rec::take();
    // Searched for inside the log and not compared whole, because a change of state such as 0 to 2
    // can log calls of its own beside the push.
    EXPECT_NE(calls.find(k.push), std::string::npos) << k.what << ":\n" << calls;
  }
  // A zero push stays zero under the cap.
  const CVector zero = capSoftBodyPush(CVector(0, 0, 0), kSoftBodyPushLimit);
  EXPECT_EQ(zero.x, 0);
  // Scaling a vector by limit over length would divide zero by zero here and give NaN.
  EXPECT_FALSE(std::isnan(zero.y));
}

// While the simulation still moves, an update carries the character along (y goes from 0 to -1)
// and keeps state 3. The first update after it settles moves both fields to 6, marks the death
// done and takes the hit points from 20 to 0.
TEST_F(SoftBody, TheDeadFallSettlesOnceWithItsBlood) {
  CBody c("hero.sbs");
  c.softBodyState = c.appliedSoftBodyState = 3;
  c.hitPoints = 20;
  rec::gStepOffset = CVector(0, -1, 0);
  c.updateSoftBody(0.1f);
  EXPECT_EQ(c.softBodyState, 3);
  EXPECT_EQ(c.limp, 1);
  EXPECT_EQ(c.position.y, -1);
  rec::gSettled = true;
  c.updateSoftBody(0.1f);
  EXPECT_EQ(c.softBodyState, 6);
  EXPECT_EQ(c.appliedSoftBodyState, 6);
  EXPECT_EQ(c.deathDone, 1);
  EXPECT_EQ(c.hitPoints, 0);
  // Hurt and get-up end at rest.
  c.softBodyState = 2;
  // gSettled is still true from above, so a single update is enough to end the state.
  c.updateSoftBody(0.1f);
  EXPECT_EQ(c.softBodyState, 0);
}

// A mission reset sets the character up again: a body left in its dead fall starts afresh.
TEST_F(SoftBody, SetUpAgainResetsABodyThatStillRuns) {
  testutil::SkeletalFolder folder;
  folder.writeHero();
  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));
  CBody c("hero.sbs");
  c.model.setModelName("hero");
  char error[256] = "";
  ASSERT_TRUE(c.setup(error, nullptr)) << error;
  SDamage d = hit(EDamageType::kBullet, CVector(1, 0, 0));
  c.applySoftBodyHit(3, &d);
  ASSERT_EQ(c.softBodyState, 3);
  // Drops the calls made by the hit, so the next take holds only what the second setup() did.
  rec::take();
  ASSERT_TRUE(c.setup(error, nullptr)) << error;
  EXPECT_EQ(rec::take(), "reset\n");
  EXPECT_EQ(c.softBodyState, 0);
  EXPECT_EQ(c.appliedSoftBodyState, 0);
  c.model.freeMemory();
}

TEST_F(SoftBody, SyncAppliesStatesWrittenStraightIn) {
  CBody c("hero.sbs");
  c.softBodyState = 3;  // onto a body that does not run yet: bound, not reapplied
  c.syncSoftBodyState();
  EXPECT_EQ(c.appliedSoftBodyState, 3);
  EXPECT_EQ(rec::take(), "bind dead\n");
  c.softBodyState = 4;  // grabbed is copied, not applied
  c.syncSoftBodyState();
  EXPECT_EQ(c.appliedSoftBodyState, 4);
  EXPECT_EQ(rec::take(), "");
}

}  // namespace charsoftbodytest
