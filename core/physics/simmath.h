// Small numeric routines of the physics, the soft bodies and a few actors: rates, box inertia,
// a by-value 3x3 matrix algebra, re-orthonormalising, quaternion steps, springs and followers,
// watched floats, a byte hash, tuning-file line readers and a sphere-against-cone test.
#pragma once

#include <cstdint>

#include "engine/math/dirmat.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

class CInStream;

// ---- Values
float approachValue(float target, float rate, float current, float dt);
float signOf(float x);
float getGravity();  // feet per second squared
CVector& boxInertia(CVector& out, float mass, const CVector& size);
float randomSigned();
float safeAtan2(float y, float x);
float safeAsin(float x);
float safeAcos(float x);
bool nearlyZero(const CVector& v);

// ---- Vectors
void vectorMultiply(CVector& out, const CVector& a, const CVector& b);
void vectorDivide(CVector& out, const CVector& a, const CVector& b);
CVector& clampComponents(CVector& out, const CVector& v, float limit);
// n is a unit direction.
CVector& projectOnto(CVector& out, const CVector& n, const CVector& v);
CVector& removeComponent(CVector& out, const CVector& n, const CVector& v);
float boxFacingArea(const CVector& a, const CVector& size);
void zeroVector(CVector& v);

// ---- Matrices, by value. simMatrixMultiply is a * b (b applied first).
CMatrix simMatrixScale(const CMatrix& m, float s);
CMatrix simMatrixDivide(const CMatrix& m, float s);
CMatrix simMatrixAdd(const CMatrix& a, const CMatrix& b);
CMatrix simMatrixSubtract(const CMatrix& a, const CMatrix& b);
CMatrix simMatrixMultiply(const CMatrix& a, const CMatrix& b);
CVector& simMatrixTransform(CVector& out, const CMatrix& m, const CVector& v);
CMatrix simMatrixTranspose(const CMatrix& m);
CMatrix simCrossMatrix(const CVector& v);
bool simMatrixIsZero(const CMatrix& m);
// Keeps the first column's direction and the plane of the first two; fatal on a degenerate matrix.
void orthonormalizeMatrix(CMatrix& m);
void quaternionToMatrix(CMatrix& out, const CQuaternion& q);
void matrixToQuaternion(CQuaternion& out, const CMatrix& m);
// One first-order step of an orientation under a world-space angular velocity.
void integrateAngularVelocity(CQuaternion& q, const CVector& omega, float dt);

// ---- Springs and followers
struct SSpring {
  float stiffness, damping, length, dampingRatio, stretchLimit, lastStretch, lastStretchSpeed;

  void clear();
  bool isStretched() const;
  float force(float stretch, float speed);
  float tensionForce(float stretch, float speed);
  void tune(float mass);
  void tuneWith(float mass, float ratio, float newLength);
  void tuneFullLength(float mass, float ratio, float newLength);
};

struct SFollower {
  float gain, stiffness, speed, position;

  void clear();
  void reset();
  float step(float target, float dt);
};

// ---- Watched floats
struct SFloatWatchList {
  float** pointers = nullptr;
  float* values = nullptr;
  int32_t count = 0;

  void init(int32_t newCount);
  void add(float* value);
  // True when any watched float changed since the last look.
  bool update();
  void reset();
  void destroy();
};

// ---- Others
uint32_t hashBytes(const void* data, int count);
int readFloatLine(CInStream* stream, float* value);
int readIntLine(CInStream* stream, int* value);
int readVectorLine(CInStream* stream, CVector* value);
// buffer holds size characters; a longer word is cut.
int readStringLine(CInStream* stream, char* buffer, int size);
// sine and cosine of the cone's half angle; axis is a unit vector.
bool sphereInCone(const CVector& centre, float radius, const CVector& apex, const CVector& axis, float sine,
                  float cosine);
void lowestBoxCorner(const CVector& min, const CVector& max, const CMatrix& m, CVector& corner, CVector& normal);

// The bit-level square root: bits(x) >> 1 plus kSqrtHalfBias, for speed over precision.
constexpr float kFloatOne = 1.0f;
constexpr uint32_t kSqrtHalfBias = 0x1FC00000;  // the bits of 1.0 shifted right by one
constexpr uint32_t kRsqrtBias = 0x5F400000;     // the bits of 1.0 plus kSqrtHalfBias
float approximateSqrt(float x);

// One process-wide transform: a linear part and a translation.
struct SSimXform {
  float m[3][3];
  CVector t;
};
extern SSimXform gCurrentXform;
void loadCurrentXform(const CMatrix& m);
void loadCurrentXformAt(const CMatrix& m, const CVector& t);
void loadCurrentXformTransposed(const CMatrix& m);
CVector& currentXformPoint(CVector& out, const CVector& v);
CVector& currentXformVector(CVector& out, const CVector& v);
