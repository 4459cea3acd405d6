// One frame's move of something flying at a set velocity toward a point it must stop at or turn
// on (a drone's patrol or attack point): a step that would reach or pass the point ends on it, so a
// long frame (a slow machine, a hitch, a fast game speed) cannot carry the mover past the small
// box around its point and off for good.
#pragma once

#include "core/physics/vecops.h"
#include "engine/math/vector.h"

inline CVector stepToward(const CVector& from, const CVector& point, const CVector& velocity, float timeStep) {
  const CVector step = velocity.scaled(timeStep);
  return vecops::lengthSquared(step) >= point.distanceSquared(from) ? point : from.add(step);
}
