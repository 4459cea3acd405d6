// The rotation quaternion (w, x, y, z). Products are Hamilton products; the rotation of a * b
// applies b first. q and -q stand for the same rotation.
#pragma once

#include "engine/math/vector.h"
#include "engine/math/xform.h"

struct CQuaternion {
  float w, x, y, z;

  static CQuaternion& identity(CQuaternion& q);
  // b * a: a applied first, then b.
  static CQuaternion multiply(const CQuaternion& a, const CQuaternion& b);
  // q = r * q.
  static void preMultiply(CQuaternion& q, const CQuaternion& r);
  // (-w, x, y, z): the reverse rotation of a unit quaternion.
  static CQuaternion inverse(const CQuaternion& q);
  static void normalize(CQuaternion& q);
  static void toRotation(CXform& x, const CQuaternion& q);
  static CXform toXform(const CQuaternion& q);
  static CQuaternion fromXform(const CXform& x);
  static CQuaternion fromRotationX(float a);
  static CQuaternion fromRotationY(float a);
  static CQuaternion fromRotationZ(float a);
  static CQuaternion fromAxisAngle(float a, const CVector& axis);
  // Either output may be null.
  static void toAxisAngle(const CQuaternion& q, float* angle, CVector* axis);
  static CQuaternion fromArc(const CVector& from, const CVector& to);
  static CQuaternion slerp(const CQuaternion& a, const CQuaternion& b, float t);
  static CQuaternion fromEuler(const CEulerAngles& angles);
  static CEulerAngles& toEuler(CEulerAngles& out, const CQuaternion& q);
  static CQuaternion fromEulerInverse(const CEulerAngles& angles);
  static CEulerAngles& toEulerInverse(CEulerAngles& out, const CQuaternion& q);
};
static_assert(sizeof(CQuaternion) == 16);

// A quaternion that is not a finite non-zero length becomes the identity; one already of unit
// length (within 1e-6) is left alone; any other is normalised.
void normalizeQuaternionChecked(CQuaternion& q);
