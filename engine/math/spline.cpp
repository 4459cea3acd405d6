/*
 * Turns a curve parameter into four blending weights and their slopes, then applies them to
 * control points. compute fills a basis once; the eval functions read w for values and d for
 * tangents, so one basis serves many channels at the same t. Nothing is kept between calls.
 */
#include "engine/math/spline.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

float sum(const float* k, float p0, float p1, float p2, float p3) { return k[0] * p0 + k[1] * p1 + k[2] * p2 + k[3] * p3; }

// The weighted sums for whole numbers and vectors; the weights are a basis's values or slopes.
namespace splinesum {

int sumInt(const float* k, int p0, int p1, int p2, int p3) {
  return int(std::lrint(sum(k, float(p0), float(p1), float(p2), float(p3))));
}

CVector* sumVector(const float* k, CVector* out, const CVector* p0, const CVector* p1, const CVector* p2,
                   const CVector* p3) {
  out->set(sum(k, p0->x, p1->x, p2->x, p3->x), sum(k, p0->y, p1->y, p2->y, p3->y),
           sum(k, p0->z, p1->z, p2->z, p3->z));
  return out;
}

}  // namespace splinesum

// a moved by a whole turn when it lies more than half a turn from reference.
float nearTo(float a, float reference) {
  if (a < reference - kPi) return a + kTwoPi;
  if (a > reference + kPi) return a - kTwoPi;
  return a;
}

}  // namespace

CSplineBasis* CSplineBasis::compute(CSplineBasis* b, float t, float tension) {
  // With t = 0.5 and tension 0, s is 0.5 and w comes to -0.0625, 0.5625, 0.5625, -0.0625. For any
  // t the weights sum to 1 and the slopes to 0, so four equal control points give that point and
  // no tangent, up to rounding.
  float s = (1.0f - tension) * 0.5f;
  float t2 = t * t, t3 = t2 * t;
  b->w[0] = -s * t3 + 2.0f * s * t2 - s * t;
  b->w[1] = (2.0f - s) * t3 + (s - 3.0f) * t2 + 1.0f;
  b->w[2] = (s - 2.0f) * t3 + (3.0f - 2.0f * s) * t2 + s * t;
  b->w[3] = s * t3 - s * t2;
  b->d[0] = -3.0f * s * t2 + 4.0f * s * t - s;
  b->d[1] = 3.0f * (2.0f - s) * t2 + 2.0f * (s - 3.0f) * t;
  b->d[2] = 3.0f * (s - 2.0f) * t2 + 2.0f * (3.0f - 2.0f * s) * t + s;
  b->d[3] = 3.0f * s * t2 - 2.0f * s * t;
  return b;
}

float CSplineBasis::evalFloat(const CSplineBasis* b, float p0, float p1, float p2, float p3) {
  return sum(b->w, p0, p1, p2, p3);
}

int CSplineBasis::evalInt(const CSplineBasis* b, int p0, int p1, int p2, int p3) {
  return splinesum::sumInt(b->w, p0, p1, p2, p3);
}

CVector* CSplineBasis::evalVector(const CSplineBasis* b, CVector* out, const CVector* p0, const CVector* p1,
                                  const CVector* p2, const CVector* p3) {
  return splinesum::sumVector(b->w, out, p0, p1, p2, p3);
}

float CSplineBasis::evalTangentFloat(const CSplineBasis* b, float p0, float p1, float p2, float p3) {
  return sum(b->d, p0, p1, p2, p3);
}

int CSplineBasis::evalTangentInt(const CSplineBasis* b, int p0, int p1, int p2, int p3) {
  return splinesum::sumInt(b->d, p0, p1, p2, p3);
}

CVector* CSplineBasis::evalTangentVector(const CSplineBasis* b, CVector* out, const CVector* p0, const CVector* p1,
                                         const CVector* p2, const CVector* p3) {
  return splinesum::sumVector(b->d, out, p0, p1, p2, p3);
}

float CSplineBasis::evalAngle(const CSplineBasis* b, float a0, float a1, float a2, float a3) {
  // The order matters, because a3 is compared with the already moved a2. With a1 = 3.0, a2 = -3.0
  // and a3 = -2.9, a2 becomes 3.283 and a3 becomes 3.383; against the old a2 it would stay a whole
  // turn away.
  a0 = nearTo(a0, a1);
  a2 = nearTo(a2, a1);
  a3 = nearTo(a3, a2);
  return sum(b->w, a0, a1, a2, a3);
}
