// Cardinal-spline weights at one parameter value, applied to any number of quadruples of control
// points (floats, integers, positions, angles). The curve runs from p1 (t = 0) to p2 (t = 1).
#pragma once

#include "engine/math/vector.h"

struct CSplineBasis {
  float w[4];  // position weights
  float d[4];  // their derivatives with respect to t

  // tension 0 is Catmull-Rom; tension 1 gives zero tangents at p1 and p2.
  static CSplineBasis* compute(CSplineBasis* basis, float t, float tension);
  static float evalFloat(const CSplineBasis* basis, float p0, float p1, float p2, float p3);
  static int evalInt(const CSplineBasis* basis, int p0, int p1, int p2, int p3);
  static CVector* evalVector(const CSplineBasis* basis, CVector* out, const CVector* p0, const CVector* p1,
                             const CVector* p2, const CVector* p3);
  static float evalTangentFloat(const CSplineBasis* basis, float p0, float p1, float p2, float p3);
  static int evalTangentInt(const CSplineBasis* basis, int p0, int p1, int p2, int p3);
  static CVector* evalTangentVector(const CSplineBasis* basis, CVector* out, const CVector* p0, const CVector* p1,
                                    const CVector* p2, const CVector* p3);
  // The angles are made continuous (each moved by at most one turn) before blending; the result
  // is not wrapped.
  static float evalAngle(const CSplineBasis* basis, float a0, float a1, float a2, float a3);
};
static_assert(sizeof(CSplineBasis) == 32);
