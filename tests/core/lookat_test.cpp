// Look-at: the fade of a dead head, the cones with and without a script's target, the search's
// scores, ties and walls; and the sight test.
#include "core/characters/lookat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "bodyfixture.h"
#include "core/actors/trigger.h"
#include "core/characters/pose.h"
#include "core/state/heroes.h"
#include "tests/support/core/boxroom.h"

namespace lookattest {

using bodytest::CBody;

constexpr float kDegree = kPi / 180.0f;

class CPoint : public CTrigger {
 public:
  explicit CPoint(const char* label) { snprintf(name, sizeof name, "%s", label); }
};

class LookAt : public ::testing::Test {
 protected:
  void SetUp() override {
    gHeroes = SHeroTable();
    bodytest::writeBody(folder);
    body.bind();
  }
  void TearDown() override { gHeroes = SHeroTable(); }
  // A point at the angle to the side of the head's parent bone, level with it.
  CVector aside(float degrees, float distance) {
    const CVector neck = getBoneWorldPoint(&body, 3);
    return neck.add(CVector(std::sin(degrees * kDegree), 0, std::cos(degrees * kDegree)).scaled(distance));
  }
  testutil::SkeletalFolder folder;
  CBody body;
};

TEST_F(LookAt, ADeadHeadFadesOutInAFifthOfASecondAndPicksNothing) {
  CPoint poi("POI1");
  body.lookWeight = 1.0f;
  body.lookYaw = 0.5f;
  body.lookTarget = &poi;
  body.lifeState = 2;
  updateLookTarget(&body, 0.1f, nullptr, nullptr);
  EXPECT_NEAR(body.lookWeight, 0.5f, 1e-5f);
  EXPECT_EQ(body.lookTarget, nullptr);
  updateLookTarget(&body, 0.15f, nullptr, &poi);
  EXPECT_EQ(body.lookWeight, 0);
  EXPECT_EQ(body.lookYaw, 0);
  EXPECT_EQ(body.lookTarget, nullptr);
}

TEST_F(LookAt, AScriptTargetIsFollowedFartherButTheHeadStopsAt65Degrees) {
  const struct {
    bool scripted;
    float degrees;
    bool kept;
  } cases[] = {{true, 92, true}, {true, 97, false}, {false, 92, false}, {false, 85, true}};
  for (const auto& c : cases) {
    CPoint target("target");
    target.position = aside(c.degrees, 20);
    body.lookTarget = nullptr;
    body.lookYaw = body.lookWeight = 0;
    body.scriptLookTarget = c.scripted ? &target : nullptr;
    for (int i = 0; i < 30; i++) updateLookTarget(&body, 1.0f / 30, nullptr, c.scripted ? nullptr : &target);
    EXPECT_EQ(body.lookTarget == &target, c.kept) << c.degrees;
    if (c.kept) {
      EXPECT_NEAR(body.lookYaw, 65 * kDegree, 1e-3f) << c.degrees;
      EXPECT_FLOAT_EQ(body.lookWeight, 1.0f);
    } else {
      EXPECT_EQ(body.lookWeight, 0) << c.degrees;
    }
  }
  body.scriptLookTarget = nullptr;
}

TEST_F(LookAt, TheSearchSkipsWhatAWallHidesAndTheLaterOfEqualsWins) {
  CBoxRoom room;
  CPoint left("POI left"), right("POI right"), hidden("POI hidden"), other("Door trigger");
  const CVector eye = getBoneWorldPoint(&body, bodytest::kHeadBone);
  room.place(&other, CVector(0, eye.y, 2), 0.5f);       // not a point of interest
  room.place(&hidden, CVector(0, eye.y, 10.5f), 0.5f);  // behind the wall at z 10
  // The room answers newest first, as a node of the set lists them: left comes after right.
  room.place(&right, CVector(3, eye.y, 6), 0.5f);
  room.place(&left, CVector(-3, eye.y, 6), 0.5f);
  updateLookTarget(&body, 1.0f / 30, nullptr, nullptr);
  EXPECT_EQ(body.lookTarget, &right);
  EXPECT_GE(body.lookRepickTime, 1.0f);
  EXPECT_LE(body.lookRepickTime, 2.0f);
  // The current target keeps its place against an equal one that comes later.
  body.lookTarget = &left;
  body.lookRepickTime = 0;
  updateLookTarget(&body, 1.0f / 30, nullptr, nullptr);
  EXPECT_EQ(body.lookTarget, &left);
  // Close behind the wall, it still loses to one in sight.
  body.position = CVector(0, 0, 8);
  body.updateMatrix();
  body.lookTarget = nullptr;
  left.position = left.boundsCentre = CVector(-6, eye.y, 9);
  right.position = right.boundsCentre = CVector(-50, eye.y, 9);
  body.lookRepickTime = 0;
  updateLookTarget(&body, 1.0f / 30, nullptr, nullptr);
  EXPECT_EQ(body.lookTarget, &left);
}

TEST_F(LookAt, CharactersOutscorePointsOfInterestUntilTheLookersDeathIsDone) {
  CBoxRoom room;
  CBody passer;
  CPoint poi("POI");
  room.place(&passer, CVector(-3, 0, 6), 1);
  room.place(&poi, CVector(3, getBoneWorldPoint(&body, bodytest::kHeadBone).y, 6), 0.5f);
  updateLookTarget(&body, 1.0f / 30, nullptr, nullptr);
  EXPECT_EQ(body.lookTarget, &passer);
  body.deathDone = 1;
  body.lookTarget = nullptr;
  body.lookRepickTime = 0;
  updateLookTarget(&body, 1.0f / 30, nullptr, nullptr);
  EXPECT_EQ(body.lookTarget, &poi);
}

TEST_F(LookAt, SightReachesTheNearestPointOfTheOthersBoxWithinTheAngle) {
  CBoxRoom room;
  CBody looker, other;
  other.localBoxMin = CVector(-1, 0, -1);
  other.localBoxMax = CVector(1, 6, 1);
  const struct {
    CVector at;
    float angle;
    bool seen;
  } cases[] = {
      {{0, 0, 5}, 360, true}, {{0, 0, 12}, 360, false}, {{5, 0, 0}, 45, false},
      {{5, 0, 0}, 360, true}, {{0, 0, -5}, 179, false},
  };
  for (const auto& c : cases) {
    other.position = c.at;
    other.updateMatrix();
    EXPECT_EQ(looker.canSee(&other, c.angle), c.seen) << c.at.x << " " << c.at.z << " within " << c.angle;
  }
  EXPECT_FALSE(looker.canSee(nullptr));
}

TEST_F(LookAt, TheDeadAndTheStandingAreNotMoving) {
  CBody bare;
  EXPECT_EQ(bare.isMoving(), 1);  // no model, no "STAND" state
  EXPECT_EQ(body.isMoving(), 1);  // a model without one
  bare.lifeState = 2;
  EXPECT_EQ(bare.isMoving(), 0);
}

}  // namespace lookattest
