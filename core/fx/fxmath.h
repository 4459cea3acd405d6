// Small helpers of the effect drawing: a rotation's axes and the camera's right and up axes.
#pragma once

#include "engine/draw/mini3d.h"
#include "engine/math/dirmat.h"

// Column c of the matrix: for a rotation from Euler angles, its right (0), up (1) or forward (2)
// axis in world space.
inline CVector matrixColumn(const CMatrix& m, int c) { return CVector(m.m[0][c], m.m[1][c], m.m[2][c]); }

struct SCameraAxes {
  CVector right, up;
};

// The camera's right and up axes; withBank false leaves the camera's bank out.
inline SCameraAxes cameraAxes(bool withBank) {
  CEulerAngles a;
  CMini3D::getCameraAngles(&a);
  if (!withBank) a.bank = 0.0f;
  CMatrix m;
  m.fromEuler(a);
  return {matrixColumn(m, 0), matrixColumn(m, 1)};
}
