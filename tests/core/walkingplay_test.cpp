// Scripted walks as play runs them: a creature's own frame steps the walk, the turn and the door
// at the game's slow and fast frame rates and through the frame clock's longest step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/actors/door.h"
#include "core/creatures/beast.h"
#include "creaturefixture.h"

namespace walkingplaytest {

using namespace creaturetest;

class WalkingPlay : public CreatureFixture {
 protected:
  // The hero far off in a corner, beyond the beast's guard distance.
  void SetUp() override {
    CreatureFixture::SetUp();
    placeHero(CVector(35, 0, -35));
  }
  void TearDown() override {
    gGame.dt = kDt;
    CreatureFixture::TearDown();
  }
  // The beast's frames for the seconds at the frame time (the movement reads the game's step).
  template <class F>
  void play(CBeast* b, float dt, float seconds, F eachFrame) {
    gGame.dt = dt;
    float t = 0;
    for (int i = 0; i < int(seconds / dt + 0.5f); i++) {
      gWorldFrame++;
      b->stampFrame();
      b->process(dt);
      t += dt;
      eachFrame(t);
    }
  }
  // A beast at (-20, 0, 4) with the heading, and the post at the point.
  CBeast* beastAndPost(float heading, const CVector& postAt) {
    post.position = postAt;
    return spawn<CBeast>(CVector(-20, 0, 4), heading);
  }
  static float flatDistance(const CVector& a, const CVector& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
  }
  actortest::CTestActor post;
};

constexpr float kFrameTimes[] = {1.0f / 60, 1.0f / 8, 1.0f / 5, 0.25f};

// Walked 20 to a post, it arrives within the walk distance (and its tenth) in a few seconds, never
// passes the post, and stays where it stopped.
TEST_F(WalkingPlay, AWalkEndsAtThePostAtEveryFrameRate) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(dt);
    CBeast* b = beastAndPost(0.0f, CVector(-20, 0, 24));
    b->walkTo(&post, 3, 1e30f);
    float arrived = -1, farthestZ = b->position.z;
    CVector stopped = b->position;
    play(b, dt, 10, [&](float t) {
      farthestZ = std::fmax(farthestZ, b->position.z);
      if (arrived < 0 && b->isWalkDone()) arrived = t, stopped = b->position;
    });
    EXPECT_GT(arrived, 0.0f);
    EXPECT_LT(arrived, 3.0f);
    EXPECT_LT(flatDistance(b->position, post.position), 3.3f);
    EXPECT_LT(farthestZ, post.position.z);
    EXPECT_EQ(flatDistance(b->position, stopped), 0.0f);
    room.remove(b);
  }
}

// Turned to face a post behind it, it turns on the spot and ends facing it.
TEST_F(WalkingPlay, ATurnToFaceEndsFacingWithoutAStep) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(dt);
    CBeast* b = beastAndPost(0.0f, CVector(-20, 0, -16));
    const CVector at = b->position;
    b->turnToFace(&post);
    float faced = -1;
    play(b, dt, 5, [&](float t) {
      if (faced < 0 && b->isWalkDone()) faced = t;
    });
    EXPECT_GT(faced, 0.0f);
    EXPECT_LT(faced, 2.0f);
    EXPECT_EQ(flatDistance(b->position, at), 0.0f);
    EXPECT_TRUE(b->isFacingPoint(post.position, 2.0f));
    room.remove(b);
  }
}

// Sent to open a door behind it on the way to a post, it turns toward the door and opens it.
TEST_F(WalkingPlay, ADoorOnTheWayIsOpenedAtEveryFrameRate) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(dt);
    CBeast* b = beastAndPost(3.14159265f, CVector(-20, 0, 24));
    CDoor door;
    door.openEvent[0] = '\0';
    door.position = door.handlePos = CVector(-10, 0, 10);
    door.updateMatrix();
    b->walkTo(&post, 3, 1e30f);
    b->setDoorToOpen(&door);
    float opened = -1;
    play(b, dt, 5, [&](float t) {
      if (opened < 0 && b->hasNoPendingDoor()) opened = t;
    });
    EXPECT_GT(opened, 0.0f);
    EXPECT_LT(opened, 2.0f);
    room.remove(b);
  }
}

}  // namespace walkingplaytest
