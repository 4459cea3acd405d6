// Rules the game applies once a thirtieth of a second, its own frame (a chance, a puff), counted
// by the frame's time so that every frame rate applies them as often a second.
#pragma once

#include "core/physics/substeps.h"

namespace physics {

// How many thirtieths of a second a frame of t seconds completes. `clock` counts down to the next
// thirtieth and keeps what a frame ran past it: at 60 frames a second the rule comes every other
// frame, a long frame applies it as often as its thirtieths (no more than kMostSteps), and a frame
// within a hair of a thirtieth counts as one, as the game's own frame does.
inline int thirtiethsRun(float& clock, float t) {
  constexpr float kHair = 1e-4f;
  clock -= t;
  int n = 0;
  while (clock < -kHair && n < kMostSteps) {
    clock += 1.0f / kStepsPerSecond;
    n++;
  }
  if (clock < -kHair) clock = 0;  // beyond the most steps the rest is let go
  return n;
}

}  // namespace physics
