// The crab: its post and patrol rules, its three strikes, its damage differences and its facing
// at the post.
#include <gtest/gtest.h>

#include <cmath>

#include "core/creatures/beast.h"
#include "core/creatures/crab.h"
#include "creaturefixture.h"

namespace crabtest {

using namespace creaturetest;

class Crab : public CreatureFixture {};

// The crab with its goal step open to the test.
class CGoalCrab : public CCrab {
 public:
  using CCrab::updateGoal;
};

// Without a victim: away from its post the crab returns to it, at the post it stays Relaxed; one
// with patrol points whose stand is over sets off, and standing at the patrol point it rests 3..6 s.
TEST_F(Crab, PostAndPatrolRules) {
  gHeroes = SHeroTable();
  actortest::CTestActor post;
  const struct {
    const char* what;
    CVector postAt;  // x 99999.9: no post
    bool patrols;
    int startGoal;
    int goal;
  } cases[] = {
      {"away from its post", {10, 0, 4}, false, kGoalRelaxed, kGoalReturnToPost},
      {"at its post", {-19, 0, 4}, false, kGoalRelaxed, kGoalRelaxed},
      {"patrol stand over", {kNoPoint, 0, 0}, true, kGoalRelaxed, kGoalPatrol},
      {"at the patrol point", {kNoPoint, 0, 0}, true, kGoalPatrol, kGoalRelaxed},
  };
  for (const auto& c : cases) {
    CGoalCrab* crab = spawn<CGoalCrab>(CVector(-20, 0, 4));
    if (c.postAt.x < kNoPoint) {
      post.position = c.postAt;
      crab->ourPost = &post;
    }
    if (c.patrols) {
      snprintf(crab->patrolNamePattern, sizeof crab->patrolNamePattern, "crabpath*");
      crab->patrolPoints[0] = CVector(-20, 0, 4);
      crab->patrolPoints[1] = CVector(0, 0, 4);
    }
    crab->setGoal(c.startGoal);
    crab->destination = crab->position;
    crab->updateGoal();
    EXPECT_EQ(crab->goal, c.goal) << c.what;
    if (c.startGoal == kGoalPatrol) {
      EXPECT_GE(crab->aiTimers[kStandAmbientTimer], 3.0f) << c.what;
      EXPECT_LE(crab->aiTimers[kStandAmbientTimer], 6.0f) << c.what;
    }
    room.remove(crab);
  }
}

// The strike choice facing a found hero: the upward strike for a raised hero closer than 14.5,
// never the close strike while the hero is raised, the lunge within 12.5.
TEST_F(Crab, StrikeChoiceByDistanceAndHeight) {
  const struct {
    float dx, heroY;
    int state;  // -1: no strike
  } cases[] = {{3, 5, 2}, {14, 5, 2}, {15, 5, -1}, {3, 0, 4}, {10, 0, 1}, {13, 0, -1}};
  for (const auto& c : cases) {
    placeHero(CVector(-20 + c.dx, c.heroY, 4));
    CCrab* crab = spawn<CCrab>(CVector(-20, 0, 4));
    int struck = -1;
    for (int i = 0; i < 3 && struck < 0; i++) {
      step(crab);
      const int m = crab->currentState();
      if (m == 1 || m == 2 || m == 4) struck = m;
    }
    EXPECT_EQ(struck, c.state) << c.dx << " " << c.heroY;
    room.remove(crab);
  }
}

// A penetrating bullet goes on through a crab (a beast stops it); fire makes the crab run 10 s.
TEST_F(Crab, BulletsPassAndFireMakesItFlee) {
  CCrab* crab = spawn<CCrab>(CVector(-20, 0, 4));
  CBeast* beast = spawn<CBeast>(CVector(20, 0, -10));
  step(crab);
  step(beast);
  SDamage a = hit(EDamageType::kBullet, 1), b = hit(EDamageType::kBullet, 1);
  crab->onDamage(&a);
  beast->onDamage(&b);
  EXPECT_EQ(a.flagA, 0);
  EXPECT_EQ(a.dealtAmount, 1.0f);
  EXPECT_EQ(b.flagA, 1);
  SDamage fire = hit(EDamageType::kFire, 1);
  crab->onDamage(&fire);
  EXPECT_TRUE(crab->onFire);
  EXPECT_EQ(crab->aiTimers[kWantToEvadeTimer], 10.0f);
}

// Turned away at its post with no victim, the crab turns back to its first heading, never faster
// than its stand turn budget.
TEST_F(Crab, TurnsBackToItsHeadingAtThePost) {
  gHeroes = SHeroTable();
  actortest::CTestActor post;
  post.position = CVector(-20, 0, 4);
  CCrab* crab = spawn<CCrab>(CVector(-20, 0, 4));
  crab->ourPost = &post;
  run(crab, 5);  // settled into its stand
  ASSERT_EQ(crab->currentState(), 0);
  const float first = crab->initialHeading;
  const CEulerAngles away{0, first + 1.0f, 0};
  crab->setLocation(&crab->position, &away);
  float last = crab->orientation.heading;
  for (int i = 0; i < 60; i++) {
    step(crab);
    EXPECT_LE(std::fabs(crab->orientation.heading - last), kPi * 0.5f * kDt + 1e-4f) << i;
    last = crab->orientation.heading;
  }
  EXPECT_NEAR(crab->orientation.heading, first, 1e-3f);
  EXPECT_EQ(crab->goal, kGoalRelaxed);
}

}  // namespace crabtest
