// Vector helpers the soft body's rules share. A zero vector normalises to zero, so a rule
// meeting one makes no correction instead of dividing by zero.
#pragma once

#include "engine/math/vector.h"
#include "engine/math/xform.h"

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

// A point taken into the frame m: its translation off, then its rotation undone.
inline CVector intoFrame(const CXform& m, const CVector& p) {
  CVector d(p.x - m.m[0][3], p.y - m.m[1][3], p.z - m.m[2][3]);
  return CVector(m.m[0][0] * d.x + m.m[1][0] * d.y + m.m[2][0] * d.z,
                 m.m[0][1] * d.x + m.m[1][1] * d.y + m.m[2][1] * d.z,
                 m.m[0][2] * d.x + m.m[1][2] * d.y + m.m[2][2] * d.z);
}

}  // namespace softbsim
