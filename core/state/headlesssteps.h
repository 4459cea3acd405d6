// The headless clock's frame times: 1/30 s a frame unless the run asks for others, so that a
// headless run can play a level as a slow or a fast machine's window would, and still play alike
// every time.
//   QUELMAR_FRAME_TIME=<seconds>       every frame that long (0.001 to 1; the frame timer caps a
//                                      step at 0.25 s)
//   QUELMAR_FRAME_TIMES=window:<seed>  a window's changing frame times: 0.03 to 0.13 s, with now and
//                                      then a hitch of 0.13 s up to the timer's 0.25 s cap; the seed
//                                      (a whole number) fixes the sequence
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/state/frametime.h"

constexpr const char* kFrameTimeVariable = "QUELMAR_FRAME_TIME";
constexpr const char* kFrameTimesVariable = "QUELMAR_FRAME_TIMES";

struct SHeadlessSteps {
  enum EKind : uint8_t { kFixed, kWindow };
  EKind kind = kFixed;
  uint32_t fixedTicks = kHeadlessFrameTicks;
  uint64_t seed = 0;
};

// The steps the two switches' texts ask for (null or empty: not given); false with the error when a
// text is not understood or both are given.
bool parseHeadlessSteps(const char* fixed, const char* sequence, SHeadlessSteps* out, std::string* error);
// The ticks of step n (counted from 0) of the run.
uint32_t headlessStepTicks(const SHeadlessSteps& steps, uint64_t n);
// The longest step the steps can take, in ticks.
uint32_t longestHeadlessStepTicks(const SHeadlessSteps& steps);
// The run's steps, read from the environment at the first call; a text not understood is fatal.
const SHeadlessSteps& runHeadlessSteps();
