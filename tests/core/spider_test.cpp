// The spider: an ally in the corridor withholds its attack, 8.01 is only chased, the left claw
// waits for phase 3.0, and its strikes go through hero 0's own hit test.
#include <gtest/gtest.h>

#include <cmath>

#include "core/creatures/spider.h"
#include "creaturefixture.h"

namespace spidertest {

using namespace creaturetest;

class Spider : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    folder.writeHero();
    heroActor.model.setModelName("hero");
    heroActor.model.preCache();
  }
  // The first strike state within a few frames (-1: none).
  int strikeAt(CSpider* s, int frames = 4) {
    for (int i = 0; i < frames; i++) {
      step(s);
      const int m = s->currentState();
      if (m == 3 || m == 4) return m;
    }
    return -1;
  }
};

TEST_F(Spider, StrikesWithinEightUnlessAnAllyStandsInTheCorridor) {
  placeHero(CVector(-12, 0, 4));
  CSpider* s = spawn<CSpider>(CVector(-20, 0, 4));
  EXPECT_GE(strikeAt(s, 2), 3);
  room.remove(s);

  placeHero(CVector(-11.99f, 0, 4));  // 8.01 away
  CSpider* far = spawn<CSpider>(CVector(-20, 0, 4));
  // Facing it from the start, the spider decides in its first frame: 8.01 is out of reach.
  EXPECT_EQ(strikeAt(far, 1), -1);
  EXPECT_EQ(far->aiTimers[kWantToEvadeTimer], 0.0f);
  room.remove(far);

  placeHero(CVector(-14, 0, 4));
  CSpider* ally = spawn<CSpider>(CVector(-17, 0, 4));
  CSpider* behind = spawn<CSpider>(CVector(-20, 0, 4));
  ally->aiActive = true;
  EXPECT_EQ(strikeAt(behind), -1);
}

// Claws: the right in phases 1..2, the left only past 3.0 (each in a frame whose phases meet its
// window); a claw motion of three segments never strikes left. Each strike reaches hero 0's hit
// test.
TEST_F(Spider, TheLeftClawOnlyPastPhaseThree) {
  for (int segments : {4, 3}) {
    tools::SDemoCreature c = tools::demoCreatureOf("CSpider");
    c.segmentOverrides = {{4, segments}};
    c.name = "spider" + std::to_string(segments);
    writeCreature(c);
    placeHero(CVector(-17.5f, 0, 4));
    heroActor.hitTests = 0;
    CSpider* s = spawn<CSpider>(CVector(-20, 0, 4), 1.5707964f, (c.name + ".dfm").c_str());
    s->model.setMotion(4, 0);
    s->swingId = nextDamageId();
    // The phases each striking frame's last advance went through.
    std::vector<std::pair<float, float>> spans;
    float phase = s->model.getMotionPhase();
    for (int i = 0; i < 40 && s->currentState() == 4; i++) {
      const int before = heroActor.hitTests;
      const float from = phase;
      phase = s->model.getMotionPhase();
      step(s);
      if (heroActor.hitTests > before) spans.push_back({from, phase});
    }
    ASSERT_FALSE(spans.empty()) << segments;
    bool left = false;
    for (const auto& [from, to] : spans) {
      EXPECT_TRUE((to > 1.0f && from <= 2.0f) || to > 3.0f) << from << " to " << to;
      left = left || to > 3.0f;
    }
    EXPECT_EQ(left, segments == 4);
    room.remove(s);
  }
}

// Closing on the hero from 20 away, the spider strikes from just inside its range of 8 at every
// frame time and through one frame of 0.25 s: its last step ends where the hero comes within the
// range, so a long frame does not carry it nearer before it strikes.
TEST_F(Spider, ClosesToJustInsideItsRangeAtEveryFrameTime) {
  struct SCase {
    float dt;
    bool hitch;  // one frame of 0.25 s as the hero comes near
  };
  float lane = -32;  // each case on its own line across the room, clear of the spiders before it
  for (const SCase c : {SCase{1 / 60.0f, false}, SCase{1 / 30.0f, false}, SCase{1 / 8.0f, false},
                        SCase{1 / 5.0f, false}, SCase{1 / 30.0f, true}}) {
    SCOPED_TRACE(testing::Message() << 1 / c.dt << " frames a second" << (c.hitch ? " and a long frame" : ""));
    lane += 12;
    placeHero(CVector(-2, 0, lane));
    CSpider* s = spawn<CSpider>(CVector(-22.3f, 0, lane));
    float at = -1;
    bool hitched = false;
    for (int i = 0; i < 600 && at < 0; i++) {
      const float distance = std::sqrt(s->position.distanceSquared(heroActor.position));
      const bool longFrame = c.hitch && !hitched && distance < 10.5f;
      hitched = hitched || longFrame;
      stepAt(s, longFrame ? 0.25f : c.dt);
      const int m = s->currentState();
      if (m == 3 || m == 4) at = std::sqrt(s->position.distanceSquared(heroActor.position));
    }
    EXPECT_GE(at, 7.9f);
    EXPECT_LE(at, 8.0f);
    room.remove(s);
  }
}

}  // namespace spidertest
