// Vector arithmetic for the collision code: operators and the few products it needs. Kept in a
// namespace of its own so that only the files that ask for it see the operators.
#pragma once

#include <cmath>

#include "engine/math/vector.h"

namespace vecops {

inline CVector operator+(const CVector& a, const CVector& b) { return CVector(a.x + b.x, a.y + b.y, a.z + b.z); }
inline CVector operator-(const CVector& a, const CVector& b) { return CVector(a.x - b.x, a.y - b.y, a.z - b.z); }
inline CVector operator-(const CVector& a) { return CVector(-a.x, -a.y, -a.z); }
inline CVector operator*(const CVector& a, float s) { return CVector(a.x * s, a.y * s, a.z * s); }
inline CVector operator*(float s, const CVector& a) { return a * s; }
inline float dot(const CVector& a, const CVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline CVector cross(const CVector& a, const CVector& b) {
  return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float lengthSquared(const CVector& a) { return dot(a, a); }
// The unit vector of a, or zero when a has no length.
inline CVector unit(const CVector& a) {
  float l = std::sqrt(dot(a, a));
  return l > 0.0f ? a * (1.0f / l) : CVector(0, 0, 0);
}

}  // namespace vecops
