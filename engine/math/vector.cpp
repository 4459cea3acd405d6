/*
 * Supplies component arithmetic on vectors, conversion between directions and pitch/heading
 * angles, and bit-level float helpers. normalize rests on setLength, which rests on length and
 * scaleInPlace. Both angle conversions share the rule that positive pitch points downwards. The
 * one global that can change is the square root bias.
 */
#include "engine/math/vector.h"

#include <bit>
#include <cmath>
#include <cstring>

const CVector gZeroVector(0.0f, 0.0f, 0.0f);

float squareRoot(const float& x) { return std::sqrt(x); }

// Half the bits of 1.0: the estimate is exact at every even power of two.
int32_t gSquareRootBias = 0x1FC00000;

// For 4.0 the square root estimate halves 0x40800000 to 0x20400000 and adds the bias, giving
// 0x40000000, which is 2.0.
int32_t floatBitsToInt(float value) { return std::bit_cast<int32_t>(value); }
float intBitsToFloat(int32_t bits) { return std::bit_cast<float>(bits); }

void sinCos(float& sine, float& cosine, const float& angle) {
  float a = angle;  // the outputs may alias the input
  sine = std::sin(a);
  cosine = std::cos(a);
}

CVector& CVector::set(float ax, float ay, float az) {
  x = ax;
  y = ay;
  z = az;
  return *this;
}

void CVector::assign(const CVector& b) { *this = b; }
void CVector::assign2(const CVector& b) { *this = b; }
CVector CVector::add(const CVector& b) const { return CVector(x + b.x, y + b.y, z + b.z); }
CVector CVector::scaled(float s) const { return CVector(x * s, y * s, z * s); }
void CVector::zero() { x = y = z = 0.0f; }

float CVector::length() const { return std::sqrt(x * x + y * y + z * z); }

void CVector::scaleInPlace(float s) {
  x *= s;
  y *= s;
  z *= s;
}

CVector CVector::subtract(const CVector& b) const { return CVector(x - b.x, y - b.y, z - b.z); }

CVector& CVector::addInPlace(const CVector& b) {
  x += b.x;
  y += b.y;
  z += b.z;
  return *this;
}

void CVector::normalize() { setLength(1.0f); }

void CVector::setLength(float s) {
  float len = length();
  // Written as a negation so that a NaN length also ends in the zero vector instead of reaching
  // the division.
  if (!(len > 0.0f)) {
    zero();
    return;
  }
  scaleInPlace(s / len);
}

float CVector::distanceSquared(const CVector& b) const {
  float dx = x - b.x, dy = y - b.y, dz = z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

CEulerAngles& vectorToEuler(CEulerAngles& out, const CVector& dir) {
  if (dir.x == 0.0f && dir.z == 0.0f) {
    out.heading = 0.0f;
    out.bank = 0.0f;
    out.pitch = dir.y > 0.0f ? -kHalfPi : kHalfPi;
    return out;
  }
  // atan2 depends only on ratios, so dir need not have unit length: (3, 0, 0) gives heading pi/2
  // and pitch 0.
  float flat = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  out.heading = std::atan2(dir.x, dir.z);
  out.pitch = -std::atan2(dir.y, flat);
  out.bank = 0.0f;
  return out;
}

CVector& eulerToVector(CVector& out, const CEulerAngles& angles) {
  float sp, cp, sh, ch;
  sinCos(sp, cp, angles.pitch);
  sinCos(sh, ch, angles.heading);
  out.set(sh * cp, -sp, ch * cp);
  return out;
}

CVector& perpendicularVector(CVector& out, const CVector& v) {
  float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  CVector r;
  // The smallest component of v is dropped and the other two are swapped with one sign changed, so
  // a non-zero v can't give a zero result: (0, 0, 5) gives (0, -5, 0).
  if (ax <= ay && ax <= az)
    r.set(0.0f, -v.z, v.y);
  else if (ay > az)
    r.set(-v.y, v.x, 0.0f);
  else
    r.set(-v.z, 0.0f, v.x);
  out = r;
  return out;
}

void byteSwapFloat(float& f) {
  // The swap works on an integer because a reversed pattern may be a NaN, whose bits a float copy
  // need not keep.
  uint32_t w;
  memcpy(&w, &f, 4);
  w = __builtin_bswap32(w);
  memcpy(&f, &w, 4);
}

void byteSwapVector(CVector& v) {
  byteSwapFloat(v.x);
  byteSwapFloat(v.y);
  byteSwapFloat(v.z);
}
