// Bodies that a long frame would carry too far in one step (through a floor, past their links)
// run the frame as equal steps no longer than a thirtieth of a second, the game's own frame.
#pragma once

#include <algorithm>
#include <cmath>

namespace physics {

constexpr float kStepsPerSecond = 30.0f;  // the fewest steps a second of play takes
// A frame time beyond any the frame clock gives still costs no more than this many steps.
constexpr int kMostSteps = 30;

// The number of equal steps a frame of t seconds runs as: one for a thirtieth of a second or less
// (and for no time at all). A hair over a thirtieth still counts as one.
inline int stepCount(float t) {
  if (!(t > 1.0f / kStepsPerSecond)) return 1;
  const float steps = std::ceil(t * kStepsPerSecond - 0.001f);
  return steps >= float(kMostSteps) ? kMostSteps : std::max(1, int(steps));
}

}  // namespace physics
