// A thrown shot (a boss's ball, rock or bolt, a dog's spit, a needle) is tested along the path it
// flew this frame, not only where the frame left it: spheres of the shot's radius from just past
// where it was to where it is, no farther apart than the shot is wide, so a long frame (a slow
// machine, a hitch, a fast game speed) cannot carry it through the hero unseen. A step no longer
// than the shot's width is tested at its end alone.
#pragma once

#include <cmath>

#include "engine/math/vector.h"

namespace shotpath {
constexpr int kMaxTests = 64;  // a shot at any sane speed needs far fewer
}

// `touches` (a point) answers for the shot's sphere standing there; the first touch ends the walk
// and is the answer.
template <class Touches>
bool alongShotPath(const CVector& from, const CVector& to, float radius, Touches touches) {
  const CVector path = to.subtract(from);
  const float length = path.length();
  const float width = 2 * radius;
  int tests = 1;
  if (width > 0 && length > width) tests = int(std::fmin(std::ceil(length / width), float(shotpath::kMaxTests)));
  for (int k = 1; k <= tests; k++) {
    const CVector at = k == tests ? to : from.add(path.scaled(float(k) / float(tests)));
    if (touches(at)) return true;
  }
  return false;
}
