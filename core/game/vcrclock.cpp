#include "core/game/vcrclock.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "core/game/vcr.h"
#include "core/state/frametime.h"
#include "core/state/game.h"
#include "engine/base/timer.h"

namespace vcrclock {

struct SClock {
  bool installed = false;
  FrameClock base = nullptr;  // the clock in place (null: the program timer)
  uint32_t ticks = 0;         // the reading the frame timer gets
  uint32_t baseLast = 0;      // the base's reading at the last frame
};
SClock gClock;

// The base's reading without taking a frame of the headless clock.
uint32_t peekBase() {
  if (gClock.base == stepHeadlessClock) return readHeadlessClock();
  return gClock.base ? gClock.base() : readTimer();
}

// Waits on the program timer until the step has passed since the last frame.
void paceTimer(uint32_t stepTicks) {
  for (;;) {
    const uint32_t since = readTimer() - gClock.baseLast;
    if (since >= stepTicks) return;
    const int64_t micros = int64_t(stepTicks - since) * 1000000 / kTicksPerSecond;
    std::this_thread::sleep_for(std::chrono::microseconds(micros < 100 ? 100 : micros > 5000 ? 5000 : micros));
  }
}

uint32_t recordingClock() {
  const int32_t units = recordedStepUnits(gVcr);
  if (units <= 0) {
    const uint32_t base = gClock.base ? gClock.base() : readTimer();
    gClock.ticks += base - gClock.baseLast;
    gClock.baseLast = base;
    return gClock.ticks;
  }
  const uint32_t step = uint32_t(units) * uint32_t(kTicksPerFrameUnit);
  if (gClock.base == stepHeadlessClock) {
    gClock.baseLast = stepHeadlessClockBy(step);
  } else if (!gClock.base) {
    paceTimer(step);
    gClock.baseLast = readTimer();
  } else {
    gClock.baseLast = gClock.base();
  }
  gClock.ticks += step;
  return gClock.ticks;
}

}  // namespace vcrclock

bool vcrStepsAsked() {
  const char* text = getenv(kVcrStepsVariable);
  return text && *text;
}

int32_t recordedStepUnits(const CVcr& vcr) {
  if (vcr.state == CVcr::kStopped || !vcr.records || vcr.recordCount <= 0) return 0;
  const int32_t at = vcr.index < vcr.recordCount ? vcr.index : vcr.recordCount - 1;
  const float seconds = vcr.records[at].duration;
  if (!(seconds > 0.0f)) return kMinFrameUnits;
  const long units = std::lround(double(seconds) * 65536.0);
  return int32_t(units < kMinFrameUnits ? kMinFrameUnits : units > kMaxFrameUnits ? kMaxFrameUnits : units);
}

void startRecordingClock() {
  using namespace vcrclock;
  if (!vcrStepsAsked() || gClock.installed) return;
  gClock.base = frametime::gClocks.clock;
  gClock.baseLast = peekBase();
  gClock.ticks = gGameState.lastTicks;  // the next frame's step is measured from the timer's last reading
  gClock.installed = true;
  setFrameClock(recordingClock);
}

void stopRecordingClock() {
  using namespace vcrclock;
  if (!gClock.installed) return;
  setFrameClock(gClock.base);
  gClock.installed = false;
}
