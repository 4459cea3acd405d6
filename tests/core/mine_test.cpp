// The land mine: the bob and its beep, the trigger radius by hero mode, the leap and the flat
// blast, and shots that count only while the mine is on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/characters/mainchar.h"
#include "core/physics/collisioninfo.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/weapons/mine.h"
#include "engine/draw/mini3d.h"
#include "gunfixture.h"
#include "powerupfixture.h"
#include "propmodels.h"
#include "tests/support/core/boxroom.h"

namespace minetest {

using guntest::CRecorder;
// Thirty steps make one second, so the step counts below convert directly: 15 steps are half a
// second.
constexpr float kDt = 1.0f / 30.0f;

// Both sound calls are overridden to log names instead of playing. The "follow:" prefix keeps the
// two apart, so a test can tell which call the mine used as well as which sound.
class CListeningMine : public CMine {
 public:
  uint32_t playSound(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  uint32_t playSound2(const char* reference) override {
    sounds.push_back(std::string("follow:") + reference);
    return 0;
  }
  std::vector<std::string> sounds;
};

// The global hero table holds a pointer to this fixture's hero, so the destructor must reset the
// table or it would dangle into the next test.
class Mines : public ::testing::Test {
 protected:
  // The hero starts 50 units away, beyond both trigger radii, so the mine stays armed until a test
  // moves him. The effect files are written before setup runs.
  Mines() {
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    hero.heroMode = kHeroModeNormal;
    hero.position = CVector(50, 0, 0);
    poweruptest::writePickupEffects(models.dir);
    mine.createStatus = CREATE_OUT_OF_WORLD;
    mine.position = CVector(0, 0, 0);
    char error[256] = {};
    EXPECT_TRUE(mine.setup(error, nullptr)) << error;
  }
  ~Mines() override { gHeroes = SHeroTable(); }
  // Steps until the mine has exploded or the time is up; the seconds taken.
  float runUntilExploded(float limit) {
    // A mine that never explodes ends the loop at the limit, so the returned time alone is no
    // proof of a blast.
    float t = 0;
    while (mine.state != CMine::kExploded && t < limit) {
      mine.process(kDt);
      t += kDt;
    }
    return t;
  }

  actortest::CPropModels models{"mine"};
  CBoxRoom room;
  CMainCharacter hero;
  CListeningMine mine;
};

// The bob is uneven: one unit up in 15 steps, then the same unit down in 30. The last 15 steps
// reach the top again, so the unchanged sound count comes from the hero's distance.
TEST_F(Mines, BobsAndBeepsAtTheTopOnlyWithAHeroWithin25) {
  hero.position = CVector(20, 0, 0);
  for (int i = 0; i < 15; i++) mine.process(kDt);
  EXPECT_NEAR(mine.position.y, 1.0f, 1e-4f) << "half a second up";
  EXPECT_EQ(mine.rising, 0);
  EXPECT_EQ(mine.lightOn, 1);
  EXPECT_EQ(mine.sounds, std::vector<std::string>{"beep-01.wav@.5"});
  for (int i = 0; i < 30; i++) mine.process(kDt);
  EXPECT_NEAR(mine.position.y, 0.0f, 1e-4f) << "a second down";
  EXPECT_EQ(mine.rising, 1);
  EXPECT_EQ(mine.lightOn, 0);
  hero.position = CVector(30, 0, 0);
  for (int i = 0; i < 15; i++) mine.process(kDt);
  EXPECT_EQ(mine.sounds.size(), 1u) << "no beep for a hero 30 away";
  EXPECT_EQ(mine.state, CMine::kArmed);
}

// One mine serves every case, so each must re-arm it through setup. A normal hero at 6.5 only
// triggers it, while a boss mode hero at 2.5 explodes it within the same step, without the leap.
TEST_F(Mines, TriggerRadiusSevenOrThreeInBossMode) {
  struct SCase {
    int32_t mode;
    float distance;
    int32_t stateAfter;
  };
  const SCase cases[] = {
      {kHeroModeNormal, 6.5f, CMine::kTriggered}, {kHeroModeNormal, 7.5f, CMine::kArmed},
      {kHeroModeBoss, 6.5f, CMine::kArmed},      {kHeroModeBoss, 2.5f, CMine::kExploded},
  };
  for (const SCase& c : cases) {
    char error[256] = {};
    // Setup does not restore the radius, so it is put back by hand; otherwise a boss case would
    // leave 3 for the next one.
    mine.triggerRadius = CMine::kTriggerRadius;
    ASSERT_TRUE(mine.setup(error, nullptr));
    hero.heroMode = c.mode;
    hero.position = CVector(c.distance, 0, 0);
    mine.process(kDt);
    EXPECT_EQ(mine.state, c.stateAfter) << c.mode << " at " << c.distance;
    EXPECT_EQ(mine.triggerRadius, c.mode == kHeroModeBoss ? 3.0f : 7.0f);
  }
  // The smaller radius stays when boss mode ends.
  char error[256] = {};
  // The mine is armed again but keeps the radius of 3 from the last boss case, so a normal hero at
  // 6.5, inside the usual 7, no longer triggers it.
  ASSERT_TRUE(mine.setup(error, nullptr));
  hero.heroMode = kHeroModeNormal;
  hero.position = CVector(6.5f, 0, 0);
  mine.process(kDt);
  EXPECT_EQ(mine.state, CMine::kArmed);
}

TEST_F(Mines, LeapsFourUnitsAndBlastsEveryActorInRangeWithTheFullAmount) {
  mine.damageStrength = 35.0f;
  CRecorder near, far;
  // Both recorders stand at the height the leap reaches, so their distances from the blast are
  // about 6 and 9 along z. The first gets the full 35 and the second nothing.
  room.place(&near, CVector(0, 4, 6), 0.5f);
  room.place(&far, CVector(0, 4, 9), 0.5f);
  hero.position = CVector(5, 0, 0);
  mine.process(kDt);
  ASSERT_EQ(mine.state, CMine::kTriggered);
  EXPECT_EQ(mine.sounds.back(), "follow:beep-02.wav");
  hero.position = CVector(5, 0, 0);
  // Four units in 0.4 seconds is about 12 steps; the tolerance allows two steps either way.
  const float leap = runUntilExploded(2.0f);
  EXPECT_NEAR(leap, 0.4f, 2 * kDt);
  EXPECT_NEAR(mine.position.y, 4.0f, 0.2f);
  EXPECT_EQ(mine.sounds.back(), "EXPLODE?.WAV@3");
  ASSERT_EQ(near.received.size(), 1u);
  EXPECT_TRUE(far.received.empty());
  const SDamage& d = near.received[0];
  EXPECT_EQ(d.damageType, EDamageType::kMine);
  EXPECT_EQ(d.amount, 35.0f);
  EXPECT_EQ(d.source, &mine);
  EXPECT_EQ(d.attacker, &mine);
  // The victim stands along z and the hero along x, so a push on x shows that the direction comes
  // from the hero, not from the actor hit.
  EXPECT_NEAR(d.push.x, 10.0f, 1e-4f) << "pushed along the level toward the hero";
  EXPECT_EQ(d.push.y, 0.0f);
  EXPECT_EQ(mine.lightOn, 0);
  // Exploded: no more steps, draws or hits.
  const CVector at = mine.position;
  mine.process(kDt);
  EXPECT_EQ(mine.position.y, at.y);
  EXPECT_EQ(mine.render(), 0);
  mine.stampFrame();
  SDamage shot;
  shot.init();
  mine.onDamage(&shot);
  EXPECT_EQ(shot.flagA, 0);
  // Shots fly through where it hung: it no longer takes a place among a bullet's victims, nor
  // ends a rocket's trail.
  mine.updateMatrix();
  CCollisionInfo q;
  // The segment passes straight through the mine's last position with the query class that hits an
  // armed mine, so the miss is due to the explosion.
  q.setSegment(at.subtract(CVector(5, 0, 0)), at.add(CVector(5, 0, 0)));
  q.queryClass = 5;
  EXPECT_FALSE(mine.hitTest(&q));
}

TEST_F(Mines, ShotsCountOnlyWhileTheMineWasDrawnRecently) {
  SDamage shot;
  shot.init();
  // The limit lies between one and two frames: a stamp two frames old makes the mine ignore the
  // shot and leave its flag clear.
  mine.processFrame = gWorldFrame - 2;
  mine.onDamage(&shot);
  EXPECT_EQ(mine.state, CMine::kArmed) << "off screen";
  EXPECT_EQ(shot.flagA, 0);
  mine.processFrame = gWorldFrame - 1;
  mine.onDamage(&shot);
  EXPECT_EQ(mine.state, CMine::kTriggered) << "drawn in the last frame";
  EXPECT_EQ(shot.flagA, 1) << "the shot ends at the mine";
}

TEST_F(Mines, AnswersOnlyShots) {
  mine.updateMatrix();
  CCollisionInfo q;
  // Both queries use this same segment, so only the query class decides the answer.
  q.setSegment(CVector(-5, 0.5f, 0), CVector(5, 0.5f, 0));
  q.queryClass = 0;
  EXPECT_FALSE(mine.hitTest(&q)) << "solid queries pass through";
  q.queryClass = 5;
  EXPECT_TRUE(mine.hitTest(&q));
}

// From (1,2,3) to (1,9,7) the offset is (0,7,4); dropping the height leaves (0,0,4), scaled to
// length 10. Straight above, nothing remains to scale, and the push is zero, as it is with no
// hero.
TEST(MinePush, TenAlongTheLevelTowardTheHeroAndZeroWhenTheyMeet) {
  const CVector at(1, 2, 3);
  const CVector beside(1, 9, 7);
  const CVector above(1, 50, 3);
  const CVector pushed = minePush(at, &beside);
  EXPECT_NEAR(pushed.z, 10.0f, 1e-4f);
  EXPECT_EQ(pushed.x, 0.0f);
  EXPECT_EQ(pushed.y, 0.0f);
  const CVector none = minePush(at, &above);
  EXPECT_EQ(none.length(), 0.0f);
  EXPECT_EQ(minePush(at, nullptr).length(), 0.0f);
}

}  // namespace minetest
