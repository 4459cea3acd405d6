/*
 * Converts rotations between quaternions, matrices, Euler angles and axis with angle, and combines
 * and blends them. Products go through hamilton, where the right factor is applied first, so
 * multiply swaps its arguments. Most formulas take a unit quaternion; toRotation divides by the
 * squared length itself and accepts any non-zero one. The Euler conversions use the same axes and
 * order as eulerRotation, and the inverse pair wraps them with a negated vector part.
 */
#include "engine/math/quaternion.h"

#include <cfloat>
#include <cmath>

CQuaternion& CQuaternion::identity(CQuaternion& q) {
  q = {1.0f, 0.0f, 0.0f, 0.0f};
  return q;
}

namespace {

// The Hamilton product p * q.
CQuaternion hamilton(const CQuaternion& p, const CQuaternion& q) {
  return {p.w * q.w - (p.x * q.x + p.y * q.y + p.z * q.z), p.w * q.x + q.w * p.x + (p.y * q.z - p.z * q.y),
          p.w * q.y + q.w * p.y + (p.z * q.x - p.x * q.z), p.w * q.z + q.w * p.z + (p.x * q.y - p.y * q.x)};
}

}  // namespace

CQuaternion CQuaternion::multiply(const CQuaternion& a, const CQuaternion& b) { return hamilton(b, a); }

void CQuaternion::preMultiply(CQuaternion& q, const CQuaternion& r) { q = hamilton(r, q); }

// This is the negated conjugate, which turns the same way as the conjugate (w, -x, -y, -z). The
// inverse of the identity therefore has w = -1, so comparing components is no test for equal
// rotations.
CQuaternion CQuaternion::inverse(const CQuaternion& q) { return {-q.w, q.x, q.y, q.z}; }

void CQuaternion::normalize(CQuaternion& q) {
  float e = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
  // Written as a negation so that NaN is caught along with 0; q then stays as it was.
  if (!(e > 0.0f)) return;
  float k = 1.0f / std::sqrt(e);
  q = {q.w * k, q.x * k, q.y * k, q.z * k};
}

void normalizeQuaternionChecked(CQuaternion& q) {
  float e = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
  // Squares can overflow or vanish before the components do: a component of 1e20 makes e infinite,
  // and the result is the identity.
  if (!(e > 0.0f) || e > FLT_MAX || std::isnan(e)) {
    CQuaternion::identity(q);
    return;
  }
  if (e > 1.0f - 1e-6f && e < 1.0f + 1e-6f) return;
  CQuaternion::normalize(q);
}

// Writes the 3x3 part only and leaves the fourth column as it is. q must not be zero, or s is
// infinite.
void CQuaternion::toRotation(CXform& x, const CQuaternion& q) {
  float s = 2.0f / (q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // A quarter turn about z has w = z = 0.7071, so zz = wz = 0.5 and s = 2: this entry becomes 0,
  // m[0][1] -1 and m[1][0] 1.
  x.m[0][0] = 1.0f - s * (yy + zz);
  x.m[0][1] = s * (xy - wz);
  x.m[0][2] = s * (xz + wy);
  x.m[1][0] = s * (xy + wz);
  x.m[1][1] = 1.0f - s * (xx + zz);
  x.m[1][2] = s * (yz - wx);
  x.m[2][0] = s * (xz - wy);
  x.m[2][1] = s * (yz + wx);
  x.m[2][2] = 1.0f - s * (xx + yy);
}

CXform CQuaternion::toXform(const CQuaternion& q) {
  CXform x;
  toRotation(x, q);
  // toRotation does not set the translation, so it is cleared here.
  CXform::clearTranslation(x);
  return x;
}

// Expects a rotation without scale. Each branch takes one component from the diagonal and divides
// by it to get the rest; the choice keeps that component at 0.5 or more in size, so s is at least
// 1.
CQuaternion CQuaternion::fromXform(const CXform& x) {
  const auto& r = x.m;
  float t = r[0][0] + r[1][1] + r[2][2];
  CQuaternion q;
  // The trace is 4w² - 1, so s is 2w and r[2][1] - r[1][2] = 4wx, times k = 1 / (4w), gives x.
  if (t > 0.0f) {
    float s = std::sqrt(t + 1.0f);
    float k = 1.0f / (2.0f * s);
    q = {s * 0.5f, (r[2][1] - r[1][2]) * k, (r[0][2] - r[2][0]) * k, (r[1][0] - r[0][1]) * k};
  } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
    // A half turn about x has the diagonal (1, -1, -1): s = sqrt(1 + 2 + 1) = 2, hence x = 1 and
    // the rest 0.
    float s = std::sqrt(r[0][0] - (r[1][1] + r[2][2]) + 1.0f);
    float k = 1.0f / (2.0f * s);
    q = {(r[2][1] - r[1][2]) * k, s * 0.5f, (r[1][0] + r[0][1]) * k, (r[0][2] + r[2][0]) * k};
  } else if (r[1][1] > r[2][2]) {
    float s = std::sqrt(r[1][1] - (r[0][0] + r[2][2]) + 1.0f);
    float k = 1.0f / (2.0f * s);
    q = {(r[0][2] - r[2][0]) * k, (r[1][0] + r[0][1]) * k, s * 0.5f, (r[2][1] + r[1][2]) * k};
  } else {
    float s = std::sqrt(r[2][2] - (r[0][0] + r[1][1]) + 1.0f);
    float k = 1.0f / (2.0f * s);
    q = {(r[1][0] - r[0][1]) * k, (r[0][2] + r[2][0]) * k, (r[2][1] + r[1][2]) * k, s * 0.5f};
  }
  return q;
}

CQuaternion CQuaternion::fromRotationX(float a) {
  float s, c;
  sinCos(s, c, a * 0.5f);
  return {c, s, 0.0f, 0.0f};
}

CQuaternion CQuaternion::fromRotationY(float a) {
  float s, c;
  sinCos(s, c, a * 0.5f);
  return {c, 0.0f, s, 0.0f};
}

CQuaternion CQuaternion::fromRotationZ(float a) {
  float s, c;
  sinCos(s, c, a * 0.5f);
  return {c, 0.0f, 0.0f, s};
}

// The axis must have length 1 for the result to be a unit quaternion; the angle is in radians.
CQuaternion CQuaternion::fromAxisAngle(float a, const CVector& axis) {
  float s, c;
  sinCos(s, c, a * 0.5f);
  return {c, axis.x * s, axis.y * s, axis.z * s};
}

void CQuaternion::toAxisAngle(const CQuaternion& q, float* angle, CVector* axis) {
  if (angle) {
    float a;
    if (q.w > -1.0f && q.w < 1.0f)
      a = 2.0f * std::acos(q.w);
    else if (q.w >= 1.0f)
      a = 0.0f;
    else
      a = 2.0f * kPi;
    // Folds the angle to the shorter turn about the same axis: w = -0.5 gives 4.189, which becomes
    // -2.094.
    if (a > kPi) a -= 2.0f * kPi;
    *angle = a;
  }
  if (axis) {
    // For a unit quaternion this is the squared sine of the half angle. At 0 there is no turn and
    // no axis to recover.
    float e = 1.0f - q.w * q.w;
    if (e > 0.0f) {
      float k = 1.0f / std::sqrt(e);
      axis->set(q.x * k, q.y * k, q.z * k);
    } else {
      axis->zero();
    }
  }
}

namespace {

CVector crossOf(const CVector& a, const CVector& b) {
  return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

}  // namespace

// Both vectors must be unit length. sm is the cosine of the half angle: from x to y, d = 0, sm =
// 0.7071 and c = (0, 0, 1), giving (0.7071, 0, 0, 0.7071).
CQuaternion CQuaternion::fromArc(const CVector& from, const CVector& to) {
  float d = from.x * to.x + from.y * to.y + from.z * to.z;
  if (d > 1.0f) d = 1.0f;
  if (d < -1.0f) d = -1.0f;
  float m = (1.0f + d) * 0.5f;
  CVector c = crossOf(from, to);
  float sm = std::sqrt(m);
  // Below 0.02 the vectors are within about 2.3 degrees of opposite, and dividing by sm would
  // magnify rounding errors.
  if (sm >= 0.02f) {
    float k = 0.5f / sm;
    return {sm, c.x * k, c.y * k, c.z * k};
  }
  CVector axis = c;
  if (axis.length() < 1e-6f) {
    // Exactly opposite vectors have no cross product, so any perpendicular axis serves: the one
    // with y, or with x when from lies almost along y.
    axis = crossOf(from, CVector(0.0f, 1.0f, 0.0f));
    if (axis.length() < 0.01f) axis = crossOf(from, CVector(1.0f, 0.0f, 0.0f));
  }
  float k = std::sqrt(1.0f - m) / axis.length();
  return {sm, axis.x * k, axis.y * k, axis.z * k};
}

CQuaternion CQuaternion::slerp(const CQuaternion& a, const CQuaternion& b0, float t) {
  if (t <= 0.0f) return a;
  if (t >= 1.0f) return b0;
  CQuaternion b = b0;
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping b makes the blend take the shorter arc.
  if (d < 0.0f) {
    b = {-b.w, -b.x, -b.y, -b.z};
    d = -d;
  }
  float wa, wb;
  // The sine of so small an angle is too near 0 to divide by. Linear weights leave unit inputs
  // only a few millionths short of unit length.
  if (d > 0.99999f) {
    wa = 1.0f - t;
    wb = t;
  } else {
    float theta = std::atan2(std::sqrt(1.0f - d * d), d);
    float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return {a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
}

CQuaternion CQuaternion::fromEuler(const CEulerAngles& angles) {
  float sp, cp, sh, ch, sb, cb;
  sinCos(sp, cp, angles.pitch * 0.5f);
  sinCos(sh, ch, angles.heading * 0.5f);
  sinCos(sb, cb, angles.bank * 0.5f);
  return {cb * cp * ch + sb * sp * sh, sp * cb * ch + sh * cp * sb, sh * cb * cp - sp * ch * sb,
          sb * cp * ch - sh * cb * sp};
}

CEulerAngles& CQuaternion::toEuler(CEulerAngles& out, const CQuaternion& q) {
  // This is the sine of the pitch, the same quantity CMatrix::toEuler reads from its matrix. The
  // atan2 arguments below are matrix entries at half size, which cancels.
  float s = 2.0f * (q.w * q.x - q.y * q.z);
  if (s < -0.99999f || s > 0.99999f) {
    out.pitch = s < 0.0f ? -kHalfPi : kHalfPi;
    out.bank = 0.0f;
    out.heading = std::atan2(q.w * q.y - q.x * q.z, 0.5f - q.y * q.y - q.z * q.z);
    return out;
  }
  out.pitch = std::asin(s);
  out.heading = std::atan2(q.x * q.z + q.w * q.y, 0.5f - q.x * q.x - q.y * q.y);
  out.bank = std::atan2(q.x * q.y + q.w * q.z, 0.5f - q.x * q.x - q.z * q.z);
  return out;
}

CQuaternion CQuaternion::fromEulerInverse(const CEulerAngles& angles) {
  CQuaternion q = fromEuler(angles);
  return {q.w, -q.x, -q.y, -q.z};
}

CEulerAngles& CQuaternion::toEulerInverse(CEulerAngles& out, const CQuaternion& q) {
  return toEuler(out, {q.w, -q.x, -q.y, -q.z});
}
