/*
 * Builds, combines, inverts and takes apart 3x4 affine transforms that act on column vectors. The
 * elementary setters write the linear part through setLinear and the fourth column through
 * setTrans, so together they define the whole matrix. Products go through concat, where the first
 * argument acts first. The view builders produce the inverse of an object's placement, and toEuler
 * and viewToEuler read angles back from the two kinds. orthonormalize repairs skewed axes in
 * double precision.
 */
#include "engine/math/xform.h"

#include <cmath>

#include "engine/base/fatal.h"
#include "engine/math/quaternion.h"

namespace {

void setLinear(CXform& x, float a00, float a01, float a02, float a10, float a11, float a12, float a20, float a21,
               float a22) {
  x.m[0][0] = a00, x.m[0][1] = a01, x.m[0][2] = a02;
  x.m[1][0] = a10, x.m[1][1] = a11, x.m[1][2] = a12;
  x.m[2][0] = a20, x.m[2][1] = a21, x.m[2][2] = a22;
}

void setTrans(CXform& x, float t0, float t1, float t2) {
  x.m[0][3] = t0;
  x.m[1][3] = t1;
  x.m[2][3] = t2;
}

float rowLength(const CXform& x, int i) {
  return std::sqrt(x.m[i][0] * x.m[i][0] + x.m[i][1] * x.m[i][1] + x.m[i][2] * x.m[i][2]);
}

float reciprocalRowLength(const CXform& x, int i) {
  float len = rowLength(x, i);
  // A zero row yields 0 here, so the angle code gets zeros for it and not infinities.
  return len > 0.0f ? 1.0f / len : 0.0f;
}

float linearDeterminant(const CXform& x) {
  const auto& r = x.m;
  return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
         r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

}  // namespace

CVector& CXform::transformPoint(CVector& out, const CVector& p, const CXform& x) {
  const auto& r = x.m;
  // Built in a local because out may be p itself, as it is in transformPointInPlace.
  CVector o(r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z + r[0][3],
            r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z + r[1][3],
            r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + r[2][3]);
  out = o;
  return out;
}

void CXform::transformPointInPlace(CVector& p, const CXform& x) { transformPoint(p, p, x); }

CVector& CXform::transformVector(const CXform& x, CVector& out, const CVector& d) {
  const auto& r = x.m;
  CVector o(r[0][0] * d.x + r[0][1] * d.y + r[0][2] * d.z, r[1][0] * d.x + r[1][1] * d.y + r[1][2] * d.z,
            r[2][0] * d.x + r[2][1] * d.y + r[2][2] * d.z);
  out = o;
  return out;
}

void CXform::concat(CXform& out, const CXform& a, const CXform& b) {
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++)
      out.m[i][j] = b.m[i][0] * a.m[0][j] + b.m[i][1] * a.m[1][j] + b.m[i][2] * a.m[2][j];
    // b's linear part acts on a's translation before b's own is added. Moving by 1 and then
    // scaling by 2 moves by 2; in the other order the move stays 1.
    out.m[i][3] = b.m[i][0] * a.m[0][3] + b.m[i][1] * a.m[1][3] + b.m[i][2] * a.m[2][3] + b.m[i][3];
  }
}

CXform CXform::multiply(const CXform& a, const CXform& b) {
  // The separate result lets a caller assign back to one of the arguments, as preMultiply does.
  CXform r;
  concat(r, a, b);
  return r;
}

void CXform::preMultiply(CXform& a, const CXform& b) { a = multiply(a, b); }

CXform CXform::inverse(const CXform& x) {
  float det = linearDeterminant(x);
  if (det == 0.0f) FATAL("inverse() - Singular matrix");
  float k = 1.0f / det;
  const auto& a = x.m;
  CXform r;
  // The adjugate divided by the determinant. Unlike a plain transpose, this also undoes scale,
  // shear and mirroring.
  r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * k;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k;
  r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * k;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k;
  r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * k;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k;
  // Undoing R * p + t needs the translation -inverse(R) * t, so the linear part has to be complete
  // first. Scale 2 with translation 6 gives 0.5 and -3.
  for (int i = 0; i < 3; i++)
    r.m[i][3] = -(r.m[i][0] * a[0][3] + r.m[i][1] * a[1][3] + r.m[i][2] * a[2][3]);
  return r;
}

void CXform::invertInPlace(CXform& x) { x = inverse(x); }

CVector& CXform::getTranslation(const CXform& x, CVector& out) {
  out.set(x.m[0][3], x.m[1][3], x.m[2][3]);
  return out;
}

// For a transform made by the view builders this recovers pos, the place the view was taken from.
// It runs the full inverse, so a singular linear part is fatal here too.
CVector& CXform::getInverseTranslation(const CXform& x, CVector& out) { return getTranslation(inverse(x), out); }

CXform CXform::interpolate(const CXform& a, const CXform& b, float t) {
  if (t <= 0.0f) return a;
  if (t >= 1.0f) return b;
  // Between the ends the linear part passes through quaternions, which describe rotation only; at
  // t <= 0 or t >= 1 the input comes back whole, with any scale it holds.
  CQuaternion qa = CQuaternion::fromXform(a);
  CQuaternion qb = CQuaternion::fromXform(b);
  CXform r;
  CQuaternion::toRotation(r, CQuaternion::slerp(qa, qb, t));
  for (int i = 0; i < 3; i++) r.m[i][3] = (1.0f - t) * a.m[i][3] + t * b.m[i][3];
  return r;
}

CXform& CXform::identity(CXform& x) {
  identityRotation(x);
  clearTranslation(x);
  return x;
}

CXform& CXform::identityRotation(CXform& x) {
  setLinear(x, 1, 0, 0, 0, 1, 0, 0, 0, 1);
  return x;
}

void CXform::clearTranslation(CXform& x) { setTrans(x, 0, 0, 0); }

void CXform::fromEuler(CXform& x, const CVector& pos, const CEulerAngles& angles) {
  float r[3][3];
  eulerRotation(r, angles);
  setLinear(x, r[0][0], r[0][1], r[0][2], r[1][0], r[1][1], r[1][2], r[2][0], r[2][1], r[2][2]);
  setTrans(x, pos.x, pos.y, pos.z);
}

CXform& CXform::fromMatrix(CXform& x, const CVector& pos, const CMatrix& r) {
  const auto& a = r.m;
  setLinear(x, a[0][0], a[0][1], a[0][2], a[1][0], a[1][1], a[1][2], a[2][0], a[2][1], a[2][2]);
  setTrans(x, pos.x, pos.y, pos.z);
  return x;
}

CXform& CXform::viewFromMatrix(CXform& x, const CVector& pos, const CMatrix& r) {
  const auto& a = r.m;
  // The rows of x are the columns of r. The transpose equals the inverse only for a pure rotation,
  // so r must not carry scale or shear.
  setLinear(x, a[0][0], a[1][0], a[2][0], a[0][1], a[1][1], a[2][1], a[0][2], a[1][2], a[2][2]);
  CVector t;
  // transformVector ignores the fourth column, so it can run on x before the translation is set.
  // The result sends pos to the origin.
  transformVector(x, t, pos);
  setTrans(x, -t.x, -t.y, -t.z);
  return x;
}

void CXform::viewFromEuler(CXform& x, const CVector& pos, const CEulerAngles& angles) {
  CMatrix r;
  r.fromEuler(angles);
  viewFromMatrix(x, pos, r);
}

CEulerAngles& CXform::toEuler(const CXform& x, CEulerAngles& out) {
  const auto& r = x.m;
  float k0 = reciprocalRowLength(x, 0), k1 = reciprocalRowLength(x, 1), k2 = reciprocalRowLength(x, 2);
  // For Ry * Rx * Rz the middle row ends in -sin(pitch). Dividing by the row length removes a
  // scale on that row.
  float s = -r[1][2] * k1;
  // Within about 0.26 degrees of straight up or down, heading and bank turn about the same axis
  // and can't be told apart. Bank is set to 0 and heading takes the whole turn. The branch also
  // keeps values that rounding has pushed past 1 away from asin.
  if (s < -0.99999f || s > 0.99999f) {
    out.pitch = s < 0.0f ? -kHalfPi : kHalfPi;
    out.bank = 0.0f;
    out.heading = std::atan2(-r[2][0] * k2, r[0][0] * k0);
    return out;
  }
  out.pitch = std::asin(s);
  if (std::sqrt(1.0f - s * s) < 1e-7f) {
    out.bank = 0.0f;
    out.heading = std::atan2(-r[2][0] * k2, r[0][0] * k0);
  } else {
    // The two heading terms come from different rows, so each needs its own scale removed. The
    // bank terms share a row, and its scale cancels inside atan2.
    out.heading = std::atan2(r[0][2] * k0, r[2][2] * k2);
    out.bank = std::atan2(r[1][0], r[1][1]);
  }
  return out;
}

CEulerAngles& CXform::viewToEuler(const CXform& x, CEulerAngles& out) {
  const auto& r = x.m;
  float k0 = reciprocalRowLength(x, 0), k1 = reciprocalRowLength(x, 1), k2 = reciprocalRowLength(x, 2);
  // A view holds the transposed rotation, so each entry is read with its indices swapped compared
  // with toEuler. That also swaps the cases: heading now uses a single row, while bank needs k0
  // and k1.
  float s = -r[2][1] * k2;
  if (s < -0.99999f || s > 0.99999f) {
    out.pitch = s < 0.0f ? -kHalfPi : kHalfPi;
    out.bank = 0.0f;
    out.heading = std::atan2(-r[0][2], r[0][0]);
    return out;
  }
  out.pitch = std::asin(s);
  if (std::sqrt(1.0f - s * s) < 1e-7f) {
    out.bank = 0.0f;
    out.heading = std::atan2(-r[0][2], r[0][0]);
  } else {
    out.heading = std::atan2(r[2][0], r[2][2]);
    out.bank = std::atan2(r[0][1] * k0, r[1][1] * k1);
  }
  return out;
}

void CXform::setRotationX(CXform& x, float a) {
  float s, c;
  sinCos(s, c, a);
  // A positive angle turns y towards z, so the forward axis (0, 0, 1) tips to (0, -s, c), matching
  // the downward positive pitch of eulerToVector.
  setLinear(x, 1, 0, 0, 0, c, -s, 0, s, c);
  clearTranslation(x);
}

void CXform::setRotationY(CXform& x, float a) {
  float s, c;
  sinCos(s, c, a);
  setLinear(x, c, 0, s, 0, 1, 0, -s, 0, c);
  clearTranslation(x);
}

void CXform::setRotationZ(CXform& x, float a) {
  float s, c;
  sinCos(s, c, a);
  setLinear(x, c, -s, 0, s, c, 0, 0, 0, 1);
  clearTranslation(x);
}

void CXform::setTranslation(CXform& x, const CVector& v) {
  identityRotation(x);
  setTrans(x, v.x, v.y, v.z);
}

void CXform::setScaling(CXform& x, float s) {
  setLinear(x, s, 0, 0, 0, s, 0, 0, 0, s);
  clearTranslation(x);
}

void CXform::setScalingXYZ(CXform& x, const CVector& v) {
  setLinear(x, v.x, 0, 0, 0, v.y, 0, 0, 0, v.z);
  clearTranslation(x);
}

void CXform::setScalingAbout(CXform& x, const CVector& v, const CVector& c) {
  setLinear(x, v.x, 0, 0, 0, v.y, 0, 0, 0, v.z);
  // This translation keeps c in place, since v * c + (1 - v) * c = c. Scaling by 2 about 3
  // translates by -3, so 3 stays at 3 and 4 goes to 5.
  setTrans(x, (1.0f - v.x) * c.x, (1.0f - v.y) * c.y, (1.0f - v.z) * c.z);
}

void CXform::setMirrorX(CXform& x, float d) {
  setLinear(x, -1, 0, 0, 0, 1, 0, 0, 0, 1);
  // x becomes 2d - x: with d = 5, 7 maps to 3 and 5 stays put.
  setTrans(x, 2.0f * d, 0, 0);
}

void CXform::setMirrorY(CXform& x, float d) {
  setLinear(x, 1, 0, 0, 0, -1, 0, 0, 0, 1);
  setTrans(x, 0, 2.0f * d, 0);
}

void CXform::setMirrorZ(CXform& x, float d) {
  setLinear(x, 1, 0, 0, 0, 1, 0, 0, 0, -1);
  setTrans(x, 0, 0, 2.0f * d);
}

void CXform::setMirrorPlane(CXform& out, const CVector& n, float d) {
  float nn = n.x * n.x + n.y * n.y + n.z * n.z;
  // The point of the plane nearest the origin. Dividing by the squared length allows any non-zero
  // n: n = (0, 0, 2) with d = 6 gives (0, 0, 3).
  CVector p = n.scaled(d / nn);
  CEulerAngles angles;
  vectorToEuler(angles, n);
  CXform view;
  // In this view the plane lies at z = 0 with n along the z axis, so the mirroring becomes a sign
  // change of z between going into the view and coming back out.
  viewFromEuler(view, p, angles);
  CXform flip;
  setMirrorZ(flip, 0.0f);
  out = multiply(multiply(view, flip), inverse(view));
}

// Defines a factory that runs the matching setter on a fresh transform, which keeps the two forms
// identical. params and args bring their own parentheses, so commas inside them don't split the
// macro arguments. The fresh transform starts uninitialised, so a setter used here must write the
// whole matrix.
#define QUELMAR_FACTORY(name, setter, params, args) \
  CXform CXform::name params {                      \
    CXform x;                                       \
    setter args;                                    \
    return x;                                       \
  }
QUELMAR_FACTORY(rotationX, setRotationX, (float a), (x, a))
QUELMAR_FACTORY(rotationY, setRotationY, (float a), (x, a))
QUELMAR_FACTORY(rotationZ, setRotationZ, (float a), (x, a))
QUELMAR_FACTORY(translation, setTranslation, (const CVector& v), (x, v))
QUELMAR_FACTORY(scaling, setScaling, (float s), (x, s))
QUELMAR_FACTORY(scalingXYZ, setScalingXYZ, (const CVector& v), (x, v))
QUELMAR_FACTORY(scalingAbout, setScalingAbout, (const CVector& v, const CVector& c), (x, v, c))
QUELMAR_FACTORY(mirrorX, setMirrorX, (float d), (x, d))
QUELMAR_FACTORY(mirrorY, setMirrorY, (float d), (x, d))
QUELMAR_FACTORY(mirrorZ, setMirrorZ, (float d), (x, d))
QUELMAR_FACTORY(mirrorPlane, setMirrorPlane, (const CVector& n, float d), (x, n, d))
#undef QUELMAR_FACTORY

void CXform::normalizeRows(CXform& x) {
  // Removes scale row by row but leaves the angles between rows, and therefore shear and
  // mirroring, as they were.
  for (int i = 0; i < 3; i++) {
    float sq = x.m[i][0] * x.m[i][0] + x.m[i][1] * x.m[i][1] + x.m[i][2] * x.m[i][2];
    // A zero or NaN row can't be given a length and is left alone; a row of exact unit length is
    // skipped to avoid needless rounding.
    if (!(sq > 0.0f) || sq == 1.0f) continue;
    float k = 1.0f / std::sqrt(sq);
    for (int j = 0; j < 3; j++) x.m[i][j] *= k;
  }
}

namespace {

struct SRow {
  double v[3];
};

SRow cross(const SRow& a, const SRow& b) {
  return {{a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2], a.v[0] * b.v[1] - a.v[1] * b.v[0]}};
}

double lengthOf(const SRow& a) { return std::sqrt(a.v[0] * a.v[0] + a.v[1] * a.v[1] + a.v[2] * a.v[2]); }

SRow normalised(const SRow& a) {
  double len = lengthOf(a);
  // A zero row is divided by 1 and stays zero, so orthonormalize can still rebuild it from the
  // other two.
  if (!(len > 0.0)) len = 1.0;
  return {{a.v[0] / len, a.v[1] / len, a.v[2] / len}};
}

SRow blend(const SRow& c, const SRow& u) {
  // Pulls a row towards c, the cross product of the other two, while half of u damps the step. A
  // row that already equals c is unchanged.
  return normalised({{c.v[0] + 0.5 * u.v[0], c.v[1] + 0.5 * u.v[1], c.v[2] + 0.5 * u.v[2]}});
}

}  // namespace

void CXform::orthonormalize(CXform& x, bool keepScale) {
  SRow u[3];
  double scale[3];
  for (int i = 0; i < 3; i++) {
    SRow row{{x.m[i][0], x.m[i][1], x.m[i][2]}};
    // The lengths are saved before normalising, since the passes work on unit rows and would lose
    // them.
    scale[i] = lengthOf(row);
    u[i] = normalised(row);
  }
  for (int pass = 0; pass < 10; pass++) {
    // All three new rows are computed from the old set before any is replaced, so the error is
    // shared and no axis is favoured.
    SRow n0 = blend(cross(u[1], u[2]), u[0]);
    SRow n1 = blend(cross(u[2], u[0]), u[1]);
    SRow n2 = blend(cross(u[0], u[1]), u[2]);
    u[0] = n0, u[1] = n1, u[2] = n2;
  }
  // Makes row 0 exactly perpendicular to the other two, up to rounding, and fixes the handedness:
  // the result can't be mirrored. A mirrored input such as diag(-1, 1, 1) comes out as diag(1, -1,
  // -1).
  u[0] = cross(u[1], u[2]);
  for (int i = 0; i < 3; i++) {
    double k = keepScale && scale[i] > 0.0 ? scale[i] : 1.0;
    for (int j = 0; j < 3; j++) x.m[i][j] = float(u[i].v[j] * k);
  }
}

float CXform::orthogonalityError(const CXform& x) {
  SRow u[3];
  for (int i = 0; i < 3; i++) u[i] = normalised({{x.m[i][0], x.m[i][1], x.m[i][2]}});
  auto dot = [](const SRow& a, const SRow& b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; };
  double d01 = dot(u[0], u[1]), d02 = dot(u[0], u[2]), d12 = dot(u[1], u[2]);
  // The sum of the squared cosines between row pairs: 0 for perpendicular rows, 0.5 when one pair
  // is at 45 degrees, 3 when all are parallel. Row scale has no effect.
  return float(d01 * d01 + d02 * d02 + d12 * d12);
}

float CXform::determinant(const CXform& x) { return linearDeterminant(x); }

// Negating one axis or all three makes the determinant negative; negating two is a rotation and
// does not count. A singular matrix is reported as not mirrored.
bool CXform::isMirrored(const CXform& x) { return linearDeterminant(x) < 0.0f; }
