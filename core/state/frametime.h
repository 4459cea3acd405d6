// The headless clock's step, and watching the clock from outside the game.
#pragma once

#include <cstdint>

// One step of the headless clock, in timer ticks: a frame of 1/30 s.
constexpr uint32_t kHeadlessFrameTicks = 39322;

// For benches and tests: called by stepHeadlessClock after each step with the number of steps
// taken so far (the first is 1). Not thread-safe: set it before the run and clear it (null)
// after; it runs on the game thread inside the frame timer, so it must be quick.
using HeadlessClockObserver = void (*)(uint64_t frame);
void setHeadlessClockObserver(HeadlessClockObserver observer);
