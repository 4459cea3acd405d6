// The demo hero falling limp over a real set far from the origin, stepped as play steps him.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/characters/charsoftbody.h"
#include "core/characters/mainchar.h"
#include "core/state/damage.h"
#include "engine/math/random.h"
#include "engine/softbody/softbsim.h"
#include "limphero.h"
#include "tools/lib/demohero.h"

namespace herosoftbodytest {

using limphero::kFloorX;
using limphero::kFloorY;

// The demo hero with his soft-body lists, standing on a floor far from the origin, facing -x, as
// a level sets him up.
class LimpHero : public ::testing::Test, protected limphero::CLimpHeroWorld {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(writeHeroFiles()); }
  int motion() { return hero.model.getCurrentMotionId(); }
};

// The farthest any simulated bone tip lies from where the hero's drawing puts it (his matrix over
// the pose the body wrote).
float drawnTipError(CMainCharacter& hero) {
  float worst = 0;
  for (int i = 0; i < hero.softBody->bodyCount; i++) {
    const SSoftBsim& b = hero.softBody->bodies[i];
    CVector local, turned;
    CXform::transformPoint(local, b.boneVector, *hero.model.getBoneMatrix(b.bone));
    hero.matrix.transform(turned, local);
    worst = std::fmax(worst, turned.subtract(b.tip.position).length());
  }
  return worst;
}

// Facing -x, the hero falls limp: killed by a bullet, put out (getting up) and hurt. His body
// simulates the pelvis and writes its bones in world axes, so the frame of the fall draws him
// where the body is, not turned by his facing a second time.
TEST_F(LimpHero, TheFrameHeFallsLimpDrawsHimWhereTheBodyIs) {
  struct {
    const char* what;
    int state;
  } cases[] = {{"killed", kSoftBodyDead}, {"put out", kSoftBodyGetUp}, {"hurt", kSoftBodyHurt}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(standHero());
    ASSERT_EQ(hero.softBodyState, 0) << c.what;
    if (c.state == kSoftBodyDead) {
      shoot();
    } else if (c.state == kSoftBodyGetUp) {
      hero.extinguish();
    } else {
      SDamage d;
      d.amount = 0;
      d.init();
      d.damageType = EDamageType::kClaw;
      d.vectorA = CVector(-1, 0, 0);
      hero.applySoftBodyHit(kSoftBodyHurt, &d);
    }
    ASSERT_EQ(hero.softBodyState, c.state) << c.what;
    EXPECT_LT(drawnTipError(hero), 0.3f) << c.what;
    for (int i = 0; i < 10; i++) {
      frame(1.0f / 30);
      EXPECT_LT(drawnTipError(hero), 0.3f) << c.what << " frame " << i;
    }
  }
}

// Frame times as play meets them: steady rates, one long frame of the clock's longest step
// right after the fall, and a machine whose frames vary from 0.03 to 0.13 s with hitches.
struct SFrameTimes {
  const char* what;
  float steady;   // the frame time, or 0 for the varying sequence
  bool oneHitch;  // one 0.25 s frame after the fall
};
const SFrameTimes kFrameTimes[] = {
    {"60 fps", 1 / 60.0f, false}, {"30 fps", 1 / 30.0f, false},          {"8 fps", 1 / 8.0f, false},
    {"5 fps", 1 / 5.0f, false},   {"one 0.25 s frame", 1 / 30.0f, true}, {"varying", 0, false}};

float frameTime(const SFrameTimes& t, int frame) {
  if (t.steady > 0) return t.oneHitch && frame == 1 ? 0.25f : t.steady;
  if (randomInt(0, 19) == 0) return 0.25f;
  return 0.03f + 0.1f * float(randomInt(0, 1000)) / 1000.0f;
}

// Put out by a sprinkler, the hero falls limp into his get-up state and stands up where his body
// comes to rest; killed by a bullet, his body comes to rest dead. Whatever the frame times, no
// point of the body sinks below the floor, every point stays finite, the body comes to rest
// within a bounded number of frames and, getting up, he stands on the floor and his get-up
// motion ends.
TEST_F(LimpHero, HisFallEndsAboveTheFloorAtEveryFrameRate) {
  constexpr int kMostFrames = 240;  // four seconds at 60 frames a second, far more than a fall takes
  constexpr float kGetUpMotion = 10 / 15.0f;
  for (const bool killed : {false, true}) {
    for (const SFrameTimes& times : kFrameTimes) {
      SCOPED_TRACE(std::string(killed ? "killed, " : "put out, ") + times.what);
      ASSERT_NO_FATAL_FAILURE(standHero());
      seedRandom(4321);
      if (killed) {
        shoot();
      } else {
        hero.extinguish();
      }
      const int limp = killed ? kSoftBodyDead : kSoftBodyGetUp;
      ASSERT_EQ(hero.softBodyState, limp);
      int frames = 0;
      float lowest = 1e9f;
      bool finite = true;
      for (; frames < kMostFrames && hero.softBodyState == limp; frames++) {
        frame(frameTime(times, frames));
        for (int i = 0; i < hero.softBody->bodyCount; i++)
          for (const SSoftBsimPoint* p : {&hero.softBody->bodies[i].tip, &hero.softBody->bodies[i].base}) {
            const CVector w = p->position.add(hero.position);
            finite = finite && std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z);
            lowest = std::fmin(lowest, w.y);
          }
      }
      EXPECT_TRUE(finite);
      EXPECT_GE(lowest, kFloorY) << "a point of his body sank below the floor";
      EXPECT_LT(frames, kMostFrames) << "his body never came to rest";
      if (killed) {
        EXPECT_EQ(hero.softBodyState, kSoftBodySettled);
      } else {
        // Stood up where the body lies, his first step on his feet puts him on the floor; his
        // get-up motion plays out and ends.
        EXPECT_EQ(hero.softBodyState, 0);
        float up = 0;
        for (int i = 0; i < 100 && up < 2; i++) {
          const float dt = frameTime(times, i + 2);
          frame(dt);
          up += dt;
          EXPECT_NEAR(hero.position.y, kFloorY, 0.05f);
          if (motion() != tools::kHeroGetUpFront && motion() != tools::kHeroGetUpBack) break;
        }
        EXPECT_NE(motion(), tools::kHeroGetUpFront);
        EXPECT_NE(motion(), tools::kHeroGetUpBack);
        EXPECT_LT(up, kGetUpMotion + 0.3f);
      }
    }
  }
}

}  // namespace herosoftbodytest
