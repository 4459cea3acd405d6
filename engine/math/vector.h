// The vector and Euler-angle records, and the scalar helpers around them.
// World frame: x right, y up, z forward. Angles are radians.
#pragma once

#include <cstdint>

struct CVector {
  float x, y, z;

  // Leaves the components as they are.
  CVector() = default;
  CVector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  CVector& construct() { return *this; }
  CVector& set(float ax, float ay, float az);
  void assign(const CVector& b);
  void assign2(const CVector& b);
  CVector add(const CVector& b) const;
  CVector scaled(float s) const;
  void zero();

  float length() const;
  void scaleInPlace(float s);
  CVector subtract(const CVector& b) const;
  CVector& addInPlace(const CVector& b);
  void normalize();
  void setLength(float s);
  float distanceSquared(const CVector& b) const;
};
static_assert(sizeof(CVector) == 12);

// Pitch, heading and bank in the layout of a CVector. The rotation is
// Ry(heading) * Rx(pitch) * Rz(bank): bank first, then pitch, then heading.
struct CEulerAngles {
  float pitch, heading, bank;
};
static_assert(sizeof(CEulerAngles) == 12);

extern const CVector gZeroVector;

float squareRoot(const float& x);
// A float's bits as an int and back. Halving the bits of a positive float and adding
// gSquareRootBias gives a quick estimate of its square root (within a few percent).
int32_t floatBitsToInt(float value);
float intBitsToFloat(int32_t bits);
extern int32_t gSquareRootBias;
void sinCos(float& sine, float& cosine, const float& angle);

// Angles whose forward axis points along dir (bank 0); a zero dir gives pitch +pi/2.
CEulerAngles& vectorToEuler(CEulerAngles& out, const CVector& dir);
// The unit forward axis (sin h cos p, -sin p, cos h cos p).
CVector& eulerToVector(CVector& out, const CEulerAngles& angles);
// A vector at right angles to v, not normalised.
CVector& perpendicularVector(CVector& out, const CVector& v);
void byteSwapVector(CVector& v);

// Byte order reversal of one 32-bit word held in a float.
void byteSwapFloat(float& f);

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = 1.57079632679489661923f;
