// The frame time on a fake clock: the step, its limits, a backwards clock and the time factor.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/game/game.h"
#include "core/state/frametime.h"
#include "engine/base/timer.h"

namespace {

// The fake clock: each reading moves by `step` ticks after the first.
uint32_t gFakeNow = 0;
int32_t gFakeStep = 0;
uint32_t fakeClock() {
  const uint32_t now = gFakeNow;
  gFakeNow += uint32_t(gFakeStep);
  return now;
}

struct FrameCase {
  const char* what;
  uint32_t start;      // the clock when the timer restarts
  int64_t elapsed;     // ticks to the first reading of the measured frame (may be negative)
  int32_t readStep;    // ticks each later reading moves on
  float target, ramp;  // the time factor asked for before the frame
  int32_t units;       // the expected scaled step
  float timeFactor;    // the expected factor after the frame
};

class FrameTime : public testing::Test {
 protected:
  void TearDown() override {
    setFrameClock(nullptr);
    gFrameTicks = kDefaultFrameUnits;
  }
};

TEST_F(FrameTime, StepsOnAFakeClock) {
  const float rampFactor = 1.0f + (0.5f - 1.0f) * (2184.0f / 65536.0f) / 1.0f;
  const FrameCase cases[] = {
      {"10 ms", 1000, 11796, 0, 1.0f, 0.0f, 655, 1.0f},
      {"2 s stall", 1000, 2 * 1179648, 0, 1.0f, 0.0f, 16384, 1.0f},
      {"factor 0.2", 5000, 39322, 0, 0.2f, 0.0f, 436, 0.2f},
      {"ramp to 0.5 over 1 s", 5000, 39322, 0, 0.5f, 1.0f, int32_t(2184 * rampFactor), rampFactor},
      {"ramp 0 acts at once", 5000, 39322, 0, 0.5f, 0.0f, 1092, 0.5f},
      {"negative ramp acts at once", 5000, 39322, 0, 0.25f, -1.0f, 546, 0.25f},
      {"backwards reading restarts", 100000, -50000, 1200, 1.0f, 0.0f, 66, 1.0f},
      {"slow clock still yields 65", 7, 100, 100, 1.0f, 0.0f, 66, 1.0f},
      {"clock wraps", 0xFFFFF000u, 11796, 0, 1.0f, 0.0f, 655, 1.0f},
  };
  setFrameClock(fakeClock);
  for (const FrameCase& c : cases) {
    CGame game;
    gFakeNow = c.start;
    gFakeStep = 0;
    game.resetFrameTimer();
    EXPECT_EQ(game.dtUnits, kDefaultFrameUnits) << c.what;
    game.setTimeFactor(c.target, c.ramp);
    if (c.ramp <= 0.0f) {
      EXPECT_EQ(game.timeFactorEffective, c.target) << c.what;  // no frame in between
    }
    gFakeNow = uint32_t(int64_t(c.start) + c.elapsed);
    gFakeStep = c.readStep;
    game.updateFrameTime();
    EXPECT_EQ(game.dtUnits, c.units) << c.what;
    EXPECT_EQ(gFrameTicks, c.units) << c.what;
    EXPECT_FLOAT_EQ(game.dt, float(c.units) / 65536.0f) << c.what;
    EXPECT_NEAR(game.timeFactor, c.timeFactor, 1e-6) << c.what;
    EXPECT_GE(game.rawDt, 65.0f / 65536.0f) << c.what;
  }
}

TEST_F(FrameTime, RampReachesItsTargetExactly) {
  setFrameClock(fakeClock);
  CGame game;
  gFakeNow = 0;
  gFakeStep = 0;
  game.resetFrameTimer();
  game.setTimeFactor(0.5f, 1.0f);
  const float before = gGameTime;
  int frames = 0;
  for (; game.timeFactorRamp > 0.0f && frames < 100; frames++) {
    gFakeNow += 39322;  // 2184 units a frame
    game.updateFrameTime();
    if (frames == 0) {
      EXPECT_NEAR(game.timeFactor, 0.983f, 0.001f);
      EXPECT_NEAR(game.timeFactorRamp, 0.967f, 0.001f);
    }
  }
  EXPECT_NEAR(frames, 30, 1);  // a frame of 2184 units is a little under 1/30 s
  EXPECT_EQ(game.timeFactor, 0.5f);
  EXPECT_EQ(game.timeFactorEffective, 0.5f);
  EXPECT_GT(gGameTime, before);  // the material clock moves with the game
}

// The headless clock's observer sees every step, counted on from wherever the clock stands, and
// sees nothing once removed; the clock itself moves 1/30 s a step either way.
std::vector<uint64_t> gObserved;
void observe(uint64_t frame) { gObserved.push_back(frame); }

TEST_F(FrameTime, HeadlessClockObserverSeesEachStep) {
  gObserved.clear();
  setHeadlessClockObserver(observe);
  const uint32_t before = readHeadlessClock();
  for (int i = 0; i < 3; i++) stepHeadlessClock();
  setHeadlessClockObserver(nullptr);
  stepHeadlessClock();
  EXPECT_EQ(readHeadlessClock() - before, 4u * 39322u);
  ASSERT_EQ(gObserved.size(), 3u);
  EXPECT_EQ(gObserved[1], gObserved[0] + 1);
  EXPECT_EQ(gObserved[2], gObserved[0] + 2);
}

// The real timer: the minimum step is waited for without the step ever being shorter.
TEST_F(FrameTime, RealTimerWaitsForTheMinimumStep) {
  initTimer();
  CGame game;
  game.resetFrameTimer();
  for (int i = 0; i < 5; i++) {
    game.updateFrameTime();
    EXPECT_GE(game.dtUnits, kMinFrameUnits);
    EXPECT_LT(game.dtUnits, kMaxFrameUnits);
  }
}

}  // namespace
