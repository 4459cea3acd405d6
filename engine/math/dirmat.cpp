/*
 * Builds, applies, inverts and compares 3x3 matrices, and inverts 4x4 ones. eulerRotation fills a
 * matrix from three angles and toEuler reads them back from single entries, so the two must agree
 * on signs and on the order of the turns. Functions whose output may be their input compute into a
 * local first; invertMatrix3 does not, so CMatrix::invert hands it a separate array. For a pure
 * rotation, transpose and transformTransposed give the inverse without dividing.
 */
#include "engine/math/dirmat.h"

#include <cmath>
#include <utility>

#include "engine/base/fatal.h"

// The product heading * pitch * bank: a vector is turned by bank about z first, then by pitch
// about x, then by heading about y. CQuaternion::fromEuler composes its half angles in the same
// order, so a change here must be made there too.
void eulerRotation(float r[3][3], const CEulerAngles& angles) {
  float sp, cp, sb, cb, sh, ch;
  sinCos(sp, cp, angles.pitch);
  sinCos(sb, cb, angles.bank);
  sinCos(sh, ch, angles.heading);
  r[0][0] = ch * cb + sh * sp * sb;
  r[0][1] = sh * sp * cb - ch * sb;
  r[0][2] = sh * cp;
  r[1][0] = cp * sb;
  r[1][1] = cp * cb;
  r[1][2] = -sp;
  r[2][0] = ch * sp * sb - sh * cb;
  r[2][1] = ch * sp * cb + sh * sb;
  r[2][2] = ch * cp;
}

void CMatrix::fromEuler(const CEulerAngles& angles) { eulerRotation(m, angles); }

CEulerAngles& CMatrix::toEuler(CEulerAngles& out) const {
  // eulerRotation puts -sin(pitch) in this entry, so its negative gives the pitch directly.
  float s = -m[1][2];
  CEulerAngles r;
  // Within about a quarter degree of straight up or down, cos(pitch) nearly vanishes, and with it
  // the entries that tell heading from bank.
  if (s < -0.99999f || s > 0.99999f) {
    r.pitch = s < 0.0f ? -kHalfPi : kHalfPi;
    r.bank = 0.0f;
    // Bank is fixed at 0 and heading takes up the whole turn: at pitch +90 degrees these entries
    // are the sine and cosine of heading minus bank, at -90 degrees of heading plus bank.
    r.heading = std::atan2(-m[2][0], m[0][0]);
  } else {
    r.pitch = std::asin(s);
    float c = std::sqrt(1.0f - s * s);
    if (c <= 1e-7f) {
      r.bank = 0.0f;
      r.heading = std::atan2(-m[2][0], m[0][0]);
    } else {
      // Both arguments carry the same factor cos(pitch), positive here, which atan2 cancels: sh *
      // cp and ch * cp give the heading, cp * sb and cp * cb the bank.
      r.heading = std::atan2(m[0][2], m[2][2]);
      r.bank = std::atan2(m[1][0], m[1][1]);
    }
  }
  out = r;
  return out;
}

CVector& CMatrix::transform(CVector& out, const CVector& v) const {
  // All three sums are formed before out is written, so out may be v.
  CVector r(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
  out = r;
  return out;
}

// Multiplies by the columns instead of the rows. For a rotation this undoes transform.
CVector& CMatrix::transformTransposed(CVector& out, const CVector& v) const {
  CVector r(m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z);
  out = r;
  return out;
}

// Each entry of r is the cofactor of the mirrored position divided by the determinant. r is
// written while a is still being read, so the two must be different arrays.
float invertMatrix3(const float (&a)[3][3], float (&r)[3][3]) {
  float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
              a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  float k = 1.0f / det;
  r[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * k;
  r[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k;
  r[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k;
  r[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * k;
  r[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k;
  r[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k;
  r[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * k;
  r[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k;
  r[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k;
  return det;
}

// Works for row-major and column-major matrices alike, because the inverse of a transpose is the
// transpose of the inverse.
float invertMatrix4x4(const float* m, float* out) {
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Expands along the first four floats, reusing the cofactors in inv[0], inv[4], inv[8] and
  // inv[12]; these must still be unscaled at this point.
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  float k = 1.0f / det;
  for (int i = 0; i < 16; i++) out[i] = inv[i] * k;
  return det;
}

void CMatrix::invert() {
  float r[3][3];
  // The test is for exactly 0, so a nearly singular matrix passes and gets very large entries. m
  // is overwritten only after the test.
  if (invertMatrix3(m, r) == 0.0f) FATAL("CMatrix::invert - Singular matrix");
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) m[i][j] = r[i][j];
}

CMatrix& CMatrix::identity() {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) m[i][j] = i == j ? 1.0f : 0.0f;
  return *this;
}

// Looks at entries one by one and not at the lengths or angles of the axes, so an all-zero matrix
// counts as valid. The margin of 0.01 lets rounding drift through.
bool CMatrix::isInvalid() const {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      float v = m[i][j];
      // NaN fails both comparisons and needs its own test.
      if (v > 1.01f || v < -1.01f || std::isnan(v)) return true;
    }
  return false;
}

CMatrix& CMatrix::transpose() {
  std::swap(m[0][1], m[1][0]);
  std::swap(m[0][2], m[2][0]);
  std::swap(m[1][2], m[2][1]);
  return *this;
}

// For v = (0, 0, 1) and w = (1, 0, 0) the product is the first column, (0, 1, 0), which is z x x =
// y.
void CMatrix::fromCross(const CVector& v) {
  m[0][0] = 0.0f;
  m[0][1] = -v.z;
  m[0][2] = v.y;
  m[1][0] = v.z;
  m[1][1] = 0.0f;
  m[1][2] = -v.x;
  m[2][0] = -v.y;
  m[2][1] = v.x;
  m[2][2] = 0.0f;
}

void CMatrix::multiply(const CMatrix& a, const CMatrix& b) {
  // The receiver may be a or b, so no entry of m changes until all nine products exist.
  float r[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) r[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) m[i][j] = r[i][j];
}

// Compares exactly, without tolerance: a matrix holding NaN does not equal even itself, while 0
// and -0 match.
bool CMatrix::equals(const CMatrix& b) const {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      if (!(m[i][j] == b.m[i][j])) return false;
  return true;
}

bool CMatrix::notEquals(const CMatrix& b) const { return !equals(b); }

void CMatrix::byteSwap() {
  for (auto& row : m)
    for (float& v : row) byteSwapFloat(v);
}
