// Patrol points, search points among allies, reach, the line of fire and the victim handed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "actorfixture.h"
#include "core/characters/character.h"
#include "core/world/orvexset.h"
#include "engine/base/scratch.h"
#include "scenefixture.h"

namespace alliestest {

constexpr float kUnset = 99999.9f;

class CGrunt : public CCharacter {
 public:
  CGrunt() { updateMatrix(); }
  SActorType* getActorType() override { return &actortest::gBeastType; }
  int getRelationTo(COrvexActor*) override { return relation; }
  bool answersSoundCues() override { return cues; }
  void placeAt(const CVector& at) {
    position = at;
    updateMatrix();
  }
  int relation = 100;
  bool cues = false;
};

class Allies : public ::testing::Test {
 protected:
  void SetUp() override {
    initScratchMemory();
    std::fill(std::begin(gOrvexSet.activeActors), std::end(gOrvexSet.activeActors), nullptr);
    gOrvexSet.activeActorCount = 0;
  }
  void TearDown() override {
    std::fill(std::begin(gOrvexSet.activeActors), std::end(gOrvexSet.activeActors), nullptr);
    gOrvexSet.activeActorCount = 0;
    killScratchMemory();
  }
  static void setActive(std::vector<COrvexActor*> actors) {
    for (size_t i = 0; i < actors.size(); i++) gOrvexSet.activeActors[i] = actors[i];
    gOrvexSet.activeActorCount = int32_t(actors.size());
  }
  // An open floor with path nodes on the +x axis at the given distances from the origin.
  static void loadNodes(std::vector<float> distances) {
    tools::SBstSet set = setfix::floorSet(0);
    for (float d : distances) {
      tools::SBstPathNode n;
      n.position = CVector(d, 0, 0);
      n.flags = 0x40;
      set.pathNodes.push_back(n);
    }
    setfix::loadSet(set);
  }
};

TEST_F(Allies, PatrolPointsFollowInOrderAndWrapAtTheFirstUnset) {
  const struct {
    int count;
    std::vector<int> expected;
  } cases[] = {{10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}}, {3, {1, 2, 0, 1}}};
  for (const auto& c : cases) {
    CGrunt g;
    for (int i = 0; i < c.count; i++) g.patrolPoints[i] = CVector(float(i), 0, 0);
    g.currentPatrolPointIndex = 0;
    std::vector<int> got;
    for (size_t i = 0; i < c.expected.size(); i++) {
      CVector out;
      g.getNextPatrolPoint(out);
      got.push_back(int(out.x));
      EXPECT_EQ(g.currentPatrolPointIndex, got.back());
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(Allies, WithoutAnIndexTheNearestPatrolPointIsTaken) {
  CGrunt g;
  CVector out;
  g.getNextPatrolPoint(out);
  EXPECT_EQ(out.x, kUnset);
  EXPECT_EQ(g.currentPatrolPointIndex, -1);

  g.patrolPoints[0] = CVector(30, 0, 0);
  g.patrolPoints[1] = CVector(-4, 0, 0);
  g.patrolPoints[2] = CVector(4, 0, 0);  // as near as the one before it: the earlier stays
  g.patrolPoints[4] = CVector(1, 0, 0);  // beyond the first unset entry
  g.getNextPatrolPoint(out);
  EXPECT_EQ(out.x, -4);
  EXPECT_EQ(g.currentPatrolPointIndex, 1);
}

TEST_F(Allies, ReachFacingAndAttackRange) {
  CGrunt g, victim;
  EXPECT_FALSE(g.isPointInReach(CVector(kUnset, 0, 0), 1e30f, 1e30f));
  g.placeAt(CVector(kUnset, 0, 0));
  EXPECT_FALSE(g.isPointInReach(CVector(kUnset, 0, 0), 1, 1));
  g.placeAt(CVector(0, 0, 0));
  EXPECT_TRUE(g.isPointInReach(CVector(3, 2, -3), 3, 2));  // a box, not a circle
  EXPECT_FALSE(g.isPointInReach(CVector(3, 2.1f, 0), 3, 2));

  EXPECT_TRUE(g.isFacingPoint(CVector(0, 0, -10), 180));
  EXPECT_TRUE(g.isFacingPoint(CVector(0, 5, 10), 0));
  EXPECT_FALSE(g.isFacingPoint(CVector(0.01f, 0, 10), 0));

  g.radius = 1;
  victim.radius = 1.5f;
  EXPECT_FLOAT_EQ(g.getAttackRange(), 1);
  g.victim = &victim;
  EXPECT_FLOAT_EQ(g.getAttackRange(), 2.5f);
  const struct {
    int goal;
    float reach;
  } reaches[] = {{kGoalSearch, 2}, {kGoalChase, 2.5f}, {kGoalFallBack, 5}, {kGoalAttack, 2.5f},
                 {kGoalFindWeapon, 3}, {kGoalComeToAssistance, 6}, {kGoalPatrol, 2}};
  for (const auto& r : reaches) {
    g.goal = r.goal;
    EXPECT_FLOAT_EQ(g.getGoalReachDistance(), r.reach) << r.goal;
  }
  g.victim = nullptr;
  g.goal = kGoalChase;
  EXPECT_FLOAT_EQ(g.getGoalReachDistance(), 2);
}

TEST_F(Allies, SearchAreaSkipsAlliesDestinationsAndRecentPointsAndTakesTheFarthest) {
  loadNodes({6, 8, 10, 12, 14});
  CGrunt g, ally, deadAlly;
  g.goal = kGoalSearchArea;
  ally.placeAt(CVector(0, 0, 30));
  ally.destination = CVector(6, 0, 0);
  deadAlly.placeAt(CVector(0, 0, -30));
  deadAlly.destination = CVector(8, 0, 0);
  deadAlly.lifeState = 2;  // a dead one claims nothing
  setActive({&g, &ally, &deadAlly});
  g.searchPoints[2] = CVector(14, 0, 0);

  CVector out;
  g.findSearchPoint(out, 0, 5, 20, g.pathSearch.getWalkFlags());
  EXPECT_EQ(out.x, 12);
  EXPECT_EQ(g.searchPoints[0].x, 12);
  EXPECT_EQ(g.searchPoints[3].x, 14);  // pushed down one

  // Every node is an ally's or a recent one: the first one no ally claims is all there is.
  g.clearSearchPoints();
  for (float x : {8.0f, 10.0f, 12.0f, 14.0f}) g.searchPoints[int(x / 2 - 4)] = CVector(x, 0, 0);
  g.findSearchPoint(out, 0, 5, 20, g.pathSearch.getWalkFlags());
  EXPECT_EQ(out.x, 8);
}

TEST_F(Allies, OtherGoalsTakeTheFirstReachableAndCoverKeepsAwayFromTheThreat) {
  loadNodes({6, 8, 10});
  CGrunt g;
  setActive({&g});
  CVector out;
  g.goal = kGoalChase;
  g.findSearchPoint(out, 0, 5, 20, g.pathSearch.getWalkFlags());
  EXPECT_EQ(out.x, 6);
  EXPECT_EQ(g.searchPoints[0].x, 0);  // only Search Area remembers

  g.goal = kGoalTakeCover;
  g.threatPoint = CVector(20, 0, 0);
  g.findSearchPoint(out, 0, 5, 20, g.pathSearch.getWalkFlags());
  EXPECT_EQ(out.x, 6);
  g.threatPoint = CVector(9, 0, 0);
  g.findSearchPoint(out, 0, 5, 20, g.pathSearch.getWalkFlags());
  EXPECT_EQ(out.x, kUnset);  // every node is nearer the threat
}

TEST_F(Allies, TheFirstAllyInTheCorridorAheadDecidesTheLineOfFire) {
  CGrunt g, victim, ally;
  EXPECT_TRUE(g.isAllyInLineOfFire(2));  // no victim
  g.victim = &victim;
  g.victimDistance = 20;
  setActive({&g, &ally});
  const struct {
    CVector at;
    int relation;
    int lifeState;
    bool cues;
    bool blocked;
  } cases[] = {
      {{0, 0, 5}, 100, 0, false, true},    {{1.9f, 0, 5}, 100, 0, false, true}, {{2.5f, 0, 5}, 100, 0, false, false},
      {{0, 7, 5}, 100, 0, false, false},   {{0, 0, -5}, 100, 0, false, false},  {{0, 0, 25}, 100, 0, false, false},
      {{0, 0, 5}, 99, 0, false, false},    {{0, 0, 5}, 100, 1, false, false},   {{0, 0, 5}, 100, 0, true, false},
  };
  for (const auto& c : cases) {
    ally.placeAt(c.at);
    g.relation = c.relation;
    ally.lifeState = c.lifeState;
    ally.cues = c.cues;
    EXPECT_EQ(g.isAllyInLineOfFire(2), c.blocked) << c.at.x << " " << c.at.y << " " << c.at.z;
  }
  // An ally beyond the victim, listed first, decides before a nearer one.
  CGrunt near;
  g.relation = 100;
  ally.lifeState = 0;
  ally.cues = false;
  ally.placeAt(CVector(0, 0, 25));
  near.placeAt(CVector(0, 0, 5));
  setActive({&g, &ally, &near});
  EXPECT_FALSE(g.isAllyInLineOfFire(2));
}

TEST_F(Allies, TheVictimIsHandedToAlliesNearbyOnceInAWhile) {
  CGrunt g, victim, near, far, disabled, hunting;
  victim.placeAt(CVector(0, 0, 50));
  near.placeAt(CVector(10, 0, 0));
  far.placeAt(CVector(31, 0, 0));
  disabled.placeAt(CVector(-10, 0, 0));
  disabled.scriptVictim = kNoVictimMarker;
  hunting.placeAt(CVector(0, 0, -10));
  hunting.victim = &victim;
  hunting.victimStatus = 1;
  hunting.goal = kGoalAttack;
  setActive({&g, &near, &far, &disabled, &hunting});

  g.shareVictimWithAllies(30);  // no victim: nothing, and the timer stays
  EXPECT_EQ(near.victim, nullptr);
  EXPECT_EQ(g.aiTimers[kShareVictimTimer], 0);

  g.victim = &victim;
  g.shareVictimWithAllies(30);
  EXPECT_EQ(near.victim, &victim);
  EXPECT_EQ(near.victimStatus, 2);
  EXPECT_EQ(near.victimLastPosition.z, 50);
  EXPECT_NEAR(near.victimDistance, std::sqrt(10.0f * 10 + 50 * 50), 1e-3f);
  EXPECT_EQ(near.goal, kGoalSearch);
  EXPECT_EQ(far.victim, nullptr);
  EXPECT_EQ(disabled.victim, nullptr);
  EXPECT_EQ(disabled.goal, kGoalSearch);
  EXPECT_EQ(hunting.victimStatus, 1);
  EXPECT_EQ(hunting.goal, kGoalAttack);
  const float timer = g.aiTimers[kShareVictimTimer];
  EXPECT_GE(timer, 0.75f);
  EXPECT_LE(timer, 1.5f);

  near.victim = nullptr;
  g.shareVictimWithAllies(30);  // still waiting
  EXPECT_EQ(near.victim, nullptr);
}

// The allies asked are the set's active list as it stands: an ally the set drops in the middle of a
// frame is no longer asked, and entries past the list's count, left over from a longer list of an
// earlier frame, are not asked at all.
TEST_F(Allies, OnlyTheActorsTheSetListsNowAreAsked) {
  CGrunt g, victim, ally, stale;
  g.victim = &victim;
  g.victimDistance = 20;
  ally.placeAt(CVector(0, 0, 5));
  stale.placeAt(CVector(0, 0, 6));
  setActive({&g, &ally});
  EXPECT_TRUE(g.isAllyInLineOfFire(2));
  gOrvexSet.removeSetActor(&ally);
  EXPECT_FALSE(g.isAllyInLineOfFire(2));

  victim.placeAt(CVector(0, 0, 50));
  setActive({&g, &stale});
  setActive({&g});  // a later frame lists fewer actors; the old entry stays behind the count
  ASSERT_EQ(gOrvexSet.activeActors[1], &stale);
  EXPECT_FALSE(g.isAllyInLineOfFire(2));
  g.shareVictimWithAllies(30);
  EXPECT_EQ(stale.victim, nullptr);
  EXPECT_NE(stale.goal, kGoalSearch);
}

}  // namespace alliestest
