// A recorded demo's clock (QUELMAR_VCR_STEPS) over a slow window's clock: while the recording
// plays, each frame's step is the recording's record for it, whatever time the frame took; once
// it is stopped the frames take the window's time again, and the level's end puts the clock back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/game/game.h"
#include "core/game/playercontrols.h"
#include "core/game/vcr.h"
#include "core/game/vcrclock.h"
#include "core/state/frametime.h"
#include "engine/base/kvstream.h"

namespace {

// A window at 10 frames a second: each reading 0.1 s after the last.
uint32_t gSlowNow = 1000;
uint32_t slowWindowClock() { return gSlowNow += 117965; }

class VcrClock : public testing::Test {
 protected:
  void SetUp() override {
    setenv(kVcrStepsVariable, "1", 1);
    setFrameClock(slowWindowClock);
  }
  void TearDown() override {
    stopRecordingClock();
    gVcr.resetCache();
    setFrameClock(nullptr);
    unsetenv(kVcrStepsVariable);
    gFrameTicks = kDefaultFrameUnits;
  }
};

// The recording's file: version 1, the count, the records (duration, four axes, the buttons).
std::vector<uint8_t> recordingBytes(const std::vector<float>& durations) {
  std::vector<uint8_t> out(8 + durations.size() * 24, 0);
  const int32_t version = 1, count = int32_t(durations.size());
  memcpy(out.data(), &version, 4);
  memcpy(out.data() + 4, &count, 4);
  for (size_t i = 0; i < durations.size(); i++) {
    memcpy(out.data() + 8 + i * 24, &durations[i], 4);
    const float forward = 1.0f;
    memcpy(out.data() + 12 + i * 24, &forward, 4);
  }
  return out;
}

TEST_F(VcrClock, FramesTakeTheRecordingsStepsWhileItPlays) {
  const float kStep = 2184.0f / 65536.0f, kLong = 3277.0f / 65536.0f;
  std::vector<uint8_t> bytes = recordingBytes({kStep, kStep, kLong, kStep, kStep});
  CInStreamMemory file(bytes.data(), int(bytes.size()));
  gVcr.resetCache();
  gVcr.load("steps.vcr", &file);
  CGame game;
  game.resetFrameTimer();
  gVcr.play("steps.vcr");
  startRecordingClock();
  SCharacterControls controls{};
  // The record in play when each frame ends fixes the next frame's step (a recording's record n
  // lasts its frame n + 1's step).
  const int32_t expected[] = {2184, 3277, 2184};
  for (int32_t units : expected) {
    ASSERT_TRUE(CVcr::playStep(&gVcr, &controls, game.dt));
    game.updateFrameTime();
    EXPECT_EQ(game.dtUnits, units);
    EXPECT_EQ(game.dt, float(units) / 65536.0f);
  }
  // Ended, the recording keeps its last step until it is let go.
  EXPECT_FALSE(CVcr::playStep(&gVcr, &controls, game.dt));
  game.updateFrameTime();
  EXPECT_EQ(game.dtUnits, 2184);
  // Stopped: the window's tenth of a second.
  gVcr.stop();
  game.updateFrameTime();
  EXPECT_EQ(game.dtUnits, 117965 / 18);
  stopRecordingClock();
  EXPECT_EQ(frametime::gClocks.clock, slowWindowClock);
}

// Without the switch the frames take the window's time, recording or not, as in ordinary play.
TEST_F(VcrClock, WithoutTheSwitchTheFrameClockStays) {
  unsetenv(kVcrStepsVariable);
  std::vector<uint8_t> bytes = recordingBytes({2184.0f / 65536.0f, 2184.0f / 65536.0f, 2184.0f / 65536.0f});
  CInStreamMemory file(bytes.data(), int(bytes.size()));
  gVcr.resetCache();
  gVcr.load("plain.vcr", &file);
  CGame game;
  game.resetFrameTimer();
  gVcr.play("plain.vcr");
  startRecordingClock();
  EXPECT_EQ(frametime::gClocks.clock, slowWindowClock);
  SCharacterControls controls{};
  CVcr::playStep(&gVcr, &controls, game.dt);
  game.updateFrameTime();
  EXPECT_EQ(game.dtUnits, 117965 / 18);
}

}  // namespace
