// Vector helpers the soft body's rules share. A zero vector normalises to zero, so a rule
// meeting one makes no correction instead of dividing by zero.
#pragma once

#include "engine/math/vector.h"

namespace softbsim {

inline CVector cross(const CVector& a, const CVector& b) {
  return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float dot(const CVector& a, const CVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float distance(const CVector& a, const CVector& b) { return a.subtract(b).length(); }
inline CVector unit(const CVector& v) {
  float l = v.length();
  return l > 0 ? v.scaled(1 / l) : CVector(0, 0, 0);
}

}  // namespace softbsim
