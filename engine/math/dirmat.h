// The 3x3 rotation matrix: row-major, applied to column vectors (out = M * v). For a matrix built
// from Euler angles the columns are the object's right, up and forward axes in world space.
#pragma once

#include "engine/math/vector.h"

// The inverse of a 3x3 matrix by cofactors into r; returns the determinant (r is not finite when
// it is 0).
float invertMatrix3(const float (&a)[3][3], float (&r)[3][3]);
// The same for a 4x4 matrix of 16 floats; out may be m.
float invertMatrix4x4(const float* m, float* out);

struct CMatrix {
  float m[3][3];

  void fromEuler(const CEulerAngles& angles);
  CEulerAngles& toEuler(CEulerAngles& out) const;
  CVector& transform(CVector& out, const CVector& v) const;
  CVector& transformTransposed(CVector& out, const CVector& v) const;
  // Fatal on an exactly singular matrix.
  void invert();
  CMatrix& identity();
  // An entry beyond +-1.01 or not a number: not a rotation at all.
  bool isInvalid() const;
  // Every entry within +-1.01: the test a stored rotation passes before it is used.
  bool isValid() const { return !isInvalid(); }
  CMatrix& transpose();
  // The cross-product matrix: M * w = v x w.
  void fromCross(const CVector& v);
  // receiver = a * b (b applied first); the receiver may be a or b.
  void multiply(const CMatrix& a, const CMatrix& b);
  bool equals(const CMatrix& b) const;
  bool notEquals(const CMatrix& b) const;
  void byteSwap();
};
static_assert(sizeof(CMatrix) == 36);

// The Euler rotation matrix, shared by the transforms and the drawing layer.
void eulerRotation(float out[3][3], const CEulerAngles& angles);
