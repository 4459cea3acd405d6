// The game's frame time: measured once at the end of each frame, it fixes the step of the next.
// The unscaled step feeds the input layer, the scaled one the game, the HUD ramps and the
// material clock.
#include <atomic>
#include <chrono>
#include <thread>

#include "core/state/frametime.h"
#include "core/state/game.h"
#include "core/state/headlesssteps.h"
#include "engine/base/timer.h"
#include "platform/window/msgbox.h"

int32_t gFrameTicks = kDefaultFrameUnits;

namespace frametime {

SFrameClocks gClocks;

uint32_t readClock() { return gClocks.clock ? gClocks.clock() : readTimer(); }

// Units of 1/65536 s since the last frame; the signed difference keeps a backwards step visible.
int32_t unitsSince(uint32_t reading, uint32_t last) { return int32_t(reading - last) / kTicksPerFrameUnit; }

// Sleeps part of what is left of the minimum step, never more than a millisecond at a time, so
// the wait neither spins hot nor oversleeps by much.
void waitBriefly(int32_t unitsLeft) {
  const int64_t micros = int64_t(unitsLeft) * 1000000 / 65536;
  std::this_thread::sleep_for(std::chrono::microseconds(micros < 50 ? 50 : micros > 1000 ? 1000 : micros));
}

}  // namespace frametime

void setFrameClock(FrameClock clock) { frametime::gClocks.clock = clock; }

void setHeadlessClockObserver(HeadlessClockObserver observer) { frametime::gClocks.headlessObserver = observer; }

uint32_t stepHeadlessClock() {
  return stepHeadlessClockBy(headlessStepTicks(runHeadlessSteps(), frametime::gClocks.headlessSteps));
}

uint32_t stepHeadlessClockBy(uint32_t stepTicks) {
  const uint32_t ticks = frametime::gClocks.headlessTicks += stepTicks;
  ++frametime::gClocks.headlessSteps;
  if (frametime::gClocks.headlessObserver) frametime::gClocks.headlessObserver(frametime::gClocks.headlessSteps);
  return ticks;
}
uint32_t readHeadlessClock() { return frametime::gClocks.headlessTicks.load(); }
uint32_t readPulseClock() { return plat::headless() ? readHeadlessClock() : readTimer(); }

void SGameState::resetFrameTimer() {
  lastTicks = frametime::readClock();
  rawDt = 1.0f / 30.0f;
  dtUnits = kDefaultFrameUnits;
  gFrameTicks = kDefaultFrameUnits;
  dt = rawDt;
}

void SGameState::setTimeFactor(float target, float rampSeconds) {
  timeFactorTarget = target;
  if (rampSeconds <= 0.0f) {
    timeFactorRamp = 0.0f;
    timeFactor = timeFactorEffective = target;
  } else {
    timeFactorRamp = rampSeconds;
  }
}

void SGameState::updateFrameTime() {
  // A frame never lasts less than the minimum step; a reading behind the last one restarts the
  // measurement from there.
  uint32_t reading = frametime::readClock();
  int32_t units = frametime::unitsSince(reading, lastTicks);
  for (;;) {
    if (units < 0) {
      units = 0;
      lastTicks = reading;
    }
    if (units >= kMinFrameUnits) break;
    frametime::waitBriefly(kMinFrameUnits - units);
    reading = frametime::readClock();
    units = frametime::unitsSince(reading, lastTicks);
  }
  lastTicks = reading;
  if (units > kMaxFrameUnits) units = kMaxFrameUnits;
  rawDt = float(units) / 65536.0f;  // the input layer reads it through its link

  if (timeFactorRamp > rawDt) {
    timeFactor += (timeFactorTarget - timeFactor) * rawDt / timeFactorRamp;
    timeFactorRamp -= rawDt;
  } else {
    timeFactorRamp = 0.0f;
    timeFactor = timeFactorTarget;
  }
  timeFactorEffective = timeFactor;

  dtUnits = int32_t(float(units) * timeFactorEffective);
  dt = float(dtUnits) / 65536.0f;
  gFrameTicks = dtUnits;
  gGameTime += dt;
}
