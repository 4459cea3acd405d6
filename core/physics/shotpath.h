// A thrown shot (a boss's ball, rock or bolt, a dog's spit, a needle, a drone's blades) is tested
// along the path it flew this frame, not only where the frame left it: spheres of the shot's radius
// from just past where it was to where it is, no farther apart than half that radius. Spheres a
// whole width apart would leave a waist between each two, where a body the shot grazes is missed or
// met only by where a frame happened to end, so a graze would hit at one frame rate and pass at
// another; half a radius apart, the spheres cover a graze at any depth up to their own reach. A step
// no longer than the spacing is tested at its end alone.
#pragma once

#include <cmath>

#include "engine/math/vector.h"

namespace shotpath {
// Past this many points a step's points spread evenly along it. At half its radius apart the
// smallest shot (radius 1) at the fastest shot's speed (some 60 a second) needs 30 through a frame
// of a quarter second: the cap is only a bound for a step no shot takes.
constexpr int kMaxTests = 64;
// A shot's spheres stand this share of its radius apart.
constexpr float kSpacingShare = 0.5f;
}  // namespace shotpath

// Points from just past `from` to `to`, evenly spread and no farther than `spacing` apart (up to
// shotpath::kMaxTests of them), the last at `to`. `touches` (a point) answers for what stands there;
// the first touch ends the walk and is the answer.
template <class Touches>
bool alongPathEvery(const CVector& from, const CVector& to, float spacing, Touches touches) {
  const CVector path = to.subtract(from);
  const float length = path.length();
  int tests = 1;
  if (spacing > 0 && length > spacing) tests = int(std::fmin(std::ceil(length / spacing), float(shotpath::kMaxTests)));
  for (int k = 1; k <= tests; k++) {
    const CVector at = k == tests ? to : from.add(path.scaled(float(k) / float(tests)));
    if (touches(at)) return true;
  }
  return false;
}

// The shot of `radius` along its step: `touches` answers for the shot's sphere standing at a point.
template <class Touches>
bool alongShotPath(const CVector& from, const CVector& to, float radius, Touches touches) {
  return alongPathEvery(from, to, radius * shotpath::kSpacingShare, touches);
}
