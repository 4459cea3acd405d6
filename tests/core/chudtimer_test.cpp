// The value ramp: arrivals per mode, the still first frame, the end-0 ramps that must not turn,
// a random restart that begins on the backward leg and a ramp on a slowed game clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/game/game.h"
#include "core/state/chudtimer.h"
#include "engine/base/timer.h"
#include "engine/math/random.h"

namespace {

constexpr int32_t kSecond = 65536;

struct RampStep {
  int32_t ticks;  // the frame's gFrameTicks
  float value;    // after the update
  int32_t direction;
  int32_t cycles;
};

struct RampCase {
  const char* what;
  float start, end, rate;
  int32_t mode;
  float preset;  // written into the value right after set; NAN for none
  std::vector<RampStep> steps;
};

class HUDTimer : public testing::Test {
 protected:
  void TearDown() override {
    gFrameTicks = kDefaultFrameUnits;
    setFrameClock(nullptr);
  }
};

TEST_F(HUDTimer, RampsByMode) {
  const RampCase cases[] = {
      {"first update stands still", 0, 1, 1, 1, NAN,
       {{kSecond / 2, 0.0f, 1, 0}, {kSecond / 4, 0.25f, 1, 0}}},
      {"ping-pong reflects going out, clamps coming back", 0, 1, 1, 1, 0.9f,
       {{0, 0.9f, 1, 0}, {13107, 0.9f, -1, 1}, {kSecond / 2, 0.4f, -1, 1}, {kSecond / 2, 0.0f, 1, 2},
        {kSecond / 4, 0.25f, 1, 2}}},
      {"loop shows its remainder, then the start", 0, 10000, 1, 2, 9999.5f,
       {{0, 9999.5f, 1, 0}, {kSecond, 0.5f, -1, 1}, {kSecond, 0.0f, 1, 1}, {kSecond, 1.0f, 1, 1}}},
      {"once reaches its end exactly and holds", 1, 0, -2, 3, NAN,
       {{0, 1.0f, 1, 0}, {kSecond / 4, 0.5f, 1, 0}, {kSecond / 4, 0.0f, -1, 1}, {kSecond, 0.0f, -1, 1}}},
      {"countdown", 90, 0, -1, 3, NAN, {{0, 90.0f, 1, 0}, {10 * kSecond, 80.0f, 1, 0}}},
      {"rate 0 never moves", 0, 1, 0, 1, NAN, {{0, 0.0f, 1, 0}, {5 * kSecond, 0.0f, 1, 0}}},
      {"mode 0 runs past its end", 0, 1, 1, 0, NAN,
       {{0, 0.0f, 1, 0}, {3 * kSecond / 4, 0.75f, 1, 0}, {3 * kSecond / 4, 1.5f, 1, 0}}},
      {"no frame time, no movement", 0, 1, 1, 1, NAN, {{0, 0.0f, 1, 0}, {0, 0.0f, 1, 0}}},
      // An end of 0 would make the turn divide by zero: these stop at the end without turning.
      {"ping-pong to 0 does not turn", -1, 0, 1, 1, NAN,
       {{0, -1.0f, 1, 0}, {3 * kSecond / 4, -0.25f, 1, 0}, {3 * kSecond / 4, 0.0f, 1, 0}, {kSecond, 0.0f, 1, 0}}},
      {"loop to 0 does not turn", -1, 0, 1, 2, NAN,
       {{0, -1.0f, 1, 0}, {3 * kSecond / 2, 0.0f, 1, 0}, {kSecond, 0.0f, 1, 0}}},
  };
  for (const RampCase& c : cases) {
    CHUDTimer t;
    ASSERT_EQ(t.set(c.start, c.end, c.rate, c.mode), &t);
    EXPECT_EQ(t.span, std::fabs(c.end - c.start)) << c.what;
    EXPECT_EQ(t.firstFrame, 1) << c.what;
    EXPECT_EQ(t.step, 0.0f) << c.what;
    if (!std::isnan(c.preset)) t.value = c.preset;
    for (size_t i = 0; i < c.steps.size(); i++) {
      const RampStep& s = c.steps[i];
      gFrameTicks = s.ticks;
      t.update();
      EXPECT_EQ(t.step, float(s.ticks) / 65536.0f) << c.what << " step " << i;
      EXPECT_NEAR(t.value, s.value, 1e-4f) << c.what << " step " << i;
      EXPECT_EQ(t.direction, s.direction) << c.what << " step " << i;
      EXPECT_EQ(t.cycles, s.cycles) << c.what << " step " << i;
    }
  }
}

TEST_F(HUDTimer, RandomRestartBelowZeroStartsBackward) {
  seedRandom(1234);
  CHUDTimer t;
  t.set(-1, 1, 1, 1);
  bool sawNegative = false, sawPositive = false;
  for (int tries = 0; tries < 200 && !(sawNegative && sawPositive); tries++) {
    t.cycles = 3;
    t.restart(1);
    EXPECT_GE(t.value, -1.0f);
    EXPECT_LE(t.value, 1.0f);
    EXPECT_EQ(t.cycles, 0);
    EXPECT_EQ(t.firstFrame, 1);
    EXPECT_EQ(t.direction, t.value < 0.0f ? -1 : 1) << t.value;
    if (t.value >= 0.0f) {
      sawPositive = true;
      continue;
    }
    if (t.value < -0.9f) continue;  // too near the start to see it move before the clamp
    sawNegative = true;
    const float drawn = t.value;
    gFrameTicks = kSecond / 64;
    t.update();  // the first frame stands still
    t.update();
    EXPECT_NEAR(t.value, drawn - 1.0f / 64, 1e-5f) << "moves toward -1 first";
    EXPECT_EQ(t.direction, -1);
    gFrameTicks = 2 * kSecond;
    t.update();
    EXPECT_EQ(t.value, -1.0f) << "clamped to the start";
    EXPECT_EQ(t.direction, 1);
    EXPECT_EQ(t.cycles, 1);
  }
  EXPECT_TRUE(sawNegative && sawPositive);

  // Only a ping-pong ramp turns round on a negative draw; the plain restart takes the start.
  t.set(-1, 1, 1, 2);
  for (int tries = 0; tries < 20; tries++) {
    t.restart(1);
    EXPECT_EQ(t.direction, 1);
  }
  t.value = 0.5f;
  t.restart();
  EXPECT_EQ(t.value, -1.0f);
}

// The fake clock moves a sixteenth of a second of real time between readings.
uint32_t gClockNow = 0;
uint32_t sixteenthClock() {
  const uint32_t now = gClockNow;
  gClockNow += kTicksPerSecond / 16;
  return now;
}

TEST_F(HUDTimer, HalfTimeFactorTakesTwiceTheRealTime) {
  setFrameClock(sixteenthClock);
  CGame game;
  game.resetFrameTimer();
  game.setTimeFactor(0.5f, 0.0f);
  CHUDTimer t;
  t.set(0, 1, 1, 3);
  game.updateFrameTime();
  t.update();  // the first frame
  int frames = 0;
  while (t.cycles == 0 && frames < 100) {
    game.updateFrameTime();
    t.update();
    frames++;
  }
  EXPECT_EQ(gFrameTicks, kSecond / 32);
  EXPECT_EQ(frames, 32) << "two seconds of sixteenths";
  EXPECT_EQ(t.value, 1.0f);
}

}  // namespace
