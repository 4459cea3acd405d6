// The headless clock's step, and watching the clock from outside the game.
#pragma once

#include <atomic>
#include <cstdint>

// One step of the headless clock, in timer ticks: a frame of 1/30 s, unless the run asks for other
// frame times (headlesssteps.h).
constexpr uint32_t kHeadlessFrameTicks = 39322;

// For benches and tests: called by stepHeadlessClock after each step with the number of steps
// taken so far (the first is 1). Not thread-safe: set it before the run and clear it (null)
// after; it runs on the game thread inside the frame timer, so it must be quick.
using HeadlessClockObserver = void (*)(uint64_t frame);
void setHeadlessClockObserver(HeadlessClockObserver observer);

namespace frametime {
// The clocks the frame timer reads (the clock and the observer are listed with the start-up
// links). The headless ticks may be read from any thread; the rest is written and read on the
// game thread only.
struct SFrameClocks {
  uint32_t (*clock)() = nullptr;  // the frame clock in place; none: the timer
  std::atomic<uint32_t> headlessTicks{0};
  uint64_t headlessSteps = 0;  // counted apart from the ticks, which wrap after about an hour
  HeadlessClockObserver headlessObserver = nullptr;
};
extern SFrameClocks gClocks;
}  // namespace frametime
