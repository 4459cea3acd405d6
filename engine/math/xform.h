// The 3x4 affine transform: a linear part R (rows may carry scale, mirrors and shears) and a
// translation t in the fourth column. A point p maps to R * p + t, a direction d to R * d.
// The operations keep the engine's argument orders, which differ between twins.
#pragma once

#include "engine/math/dirmat.h"
#include "engine/math/vector.h"

struct CXform {
  float m[3][4];

  // Applying and combining.
  static CVector& transformPoint(CVector& out, const CVector& p, const CXform& x);
  static void transformPointInPlace(CVector& p, const CXform& x);
  static CVector& transformVector(const CXform& x, CVector& out, const CVector& d);
  // a applied first, then b: b * a.
  static CXform multiply(const CXform& a, const CXform& b);
  // As multiply, written straight into out, which must not be a or b.
  static void concat(CXform& out, const CXform& a, const CXform& b);
  // a = b * a.
  static void preMultiply(CXform& a, const CXform& b);
  // Fatal on an exactly singular linear part.
  static CXform inverse(const CXform& x);
  static void invertInPlace(CXform& x);
  static CVector& getTranslation(const CXform& x, CVector& out);
  static CVector& getInverseTranslation(const CXform& x, CVector& out);
  static CXform interpolate(const CXform& a, const CXform& b, float t);

  // Building.
  static CXform& identity(CXform& x);
  static CXform& identityRotation(CXform& x);
  static void clearTranslation(CXform& x);
  static void fromEuler(CXform& x, const CVector& pos, const CEulerAngles& angles);
  static CXform& fromMatrix(CXform& x, const CVector& pos, const CMatrix& r);
  // World-to-local transform of an object at pos with that orientation.
  static void viewFromEuler(CXform& x, const CVector& pos, const CEulerAngles& angles);
  static CXform& viewFromMatrix(CXform& x, const CVector& pos, const CMatrix& r);
  static CEulerAngles& toEuler(const CXform& x, CEulerAngles& out);
  static CEulerAngles& viewToEuler(const CXform& x, CEulerAngles& out);

  // Elementary transforms: setters and factories with identical results.
  static void setRotationX(CXform& x, float a);
  static void setRotationY(CXform& x, float a);
  static void setRotationZ(CXform& x, float a);
  static void setTranslation(CXform& x, const CVector& v);
  static void setScaling(CXform& x, float s);
  static void setScalingXYZ(CXform& x, const CVector& v);
  static void setScalingAbout(CXform& x, const CVector& v, const CVector& c);
  static void setMirrorX(CXform& x, float d);
  static void setMirrorY(CXform& x, float d);
  static void setMirrorZ(CXform& x, float d);
  // Mirror in the plane n . p = d (n any non-zero vector).
  static void setMirrorPlane(CXform& out, const CVector& n, float d);
  static CXform rotationX(float a);
  static CXform rotationY(float a);
  static CXform rotationZ(float a);
  static CXform translation(const CVector& v);
  static CXform scaling(float s);
  static CXform scalingXYZ(const CVector& v);
  static CXform scalingAbout(const CVector& v, const CVector& c);
  static CXform mirrorX(float d);
  static CXform mirrorY(float d);
  static CXform mirrorZ(float d);
  static CXform mirrorPlane(const CVector& n, float d);

  // Repairing and testing the linear part.
  static void normalizeRows(CXform& x);
  static void orthonormalize(CXform& x, bool keepScale);
  static float orthogonalityError(const CXform& x);
  static float determinant(const CXform& x);
  static bool isMirrored(const CXform& x);
};
static_assert(sizeof(CXform) == 48);
