/*
 * Draws pseudo-random numbers and shapes them into ranges, directions and launch velocities; the
 * rest wraps angles, clamps values and fills a reciprocal table. Every draw goes through
 * randomDraw, which advances the state that gRandomState points at, and scope objects redirect
 * that pointer and put it back. Changing the number or order of draws in a function therefore
 * shifts every later result from the same state.
 */
#include "engine/math/random.h"

#include <cmath>

#include "engine/math/vector.h"
#include "platform/os/os.h"

namespace {

thread_local uint32_t gGameState = 1;
thread_local uint32_t gDrawingState = 1;
thread_local uint32_t gSoundState = 1;
thread_local uint32_t gFileState = 1;
// Each thread starts on its own game state, so a seed or scope on one thread does not reach
// another.
thread_local uint32_t* gRandomState = &gGameState;

// The float nearest to 1/32767; products with it are formed in double and rounded once.
const double kInvMax = double(float(1.0 / 32767.0));

constexpr float kTwoPi = 6.28318530717959f;

// The highest draw gives 1 - 2^-30 in double, just below 1; randomUnit rounds that to exactly
// 1.0f.
double unitDraw() { return randomDraw() * kInvMax; }

}  // namespace

void seedRandom(uint32_t seed) { gGameState = gDrawingState = gSoundState = gFileState = seed; }

int randomDraw() {
  uint32_t& state = *gRandomState;
  // Wraps modulo 2^32. From state 1 it becomes 1103527590, whose bits 16 to 30 give the draw
  // 16838.
  state = state * 1103515245u + 12345u;
  return int((state >> 16) & 0x7FFF);
}

CRandomStateScope::CRandomStateScope(uint32_t* state) : previous(gRandomState) { gRandomState = state; }
// Scopes must end in reverse order of creation, on the thread that made them.
CRandomStateScope::~CRandomStateScope() { gRandomState = previous; }

CDrawingRandomScope::CDrawingRandomScope() : CRandomStateScope(&gDrawingState) {}
CSoundRandomScope::CSoundRandomScope() : CRandomStateScope(&gSoundState) {}
CFileRandomScope::CFileRandomScope() : CRandomStateScope(&gFileState) {}

// The base is built first: it stores just the address of copy and sets previous, from which copy
// is then filled.
CDetachedRandomScope::CDetachedRandomScope() : CRandomStateScope(&copy), copy(*previous) {}

float randomUnit() { return float(unitDraw()); }

float randomFloat(float lo, float hi) {
  float range = hi - lo;
  return float(lo + unitDraw() * range);
}

int randomInt(int lo, int hi) {
  // With lo = 1 and hi = 6 the range is 5.99999, so the values run from 1 to below 7 and the cast
  // gives 1 to 6. The checks below hold the bounds when float rounding stretches a very wide
  // range.
  float range = float(hi - lo + 0.99999);
  int v = int(lo + unitDraw() * range);
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// Strictly less, so p = 0 never succeeds and p = 1 always does.
bool randomChance(float p) { return unitDraw() < p; }

namespace {

// Direction (pitch, heading) at length len.
CVector& directionAt(CVector& out, float len, float pitch, float heading) {
  out.set(len * std::sin(heading) * std::cos(pitch), -len * std::sin(pitch), len * std::cos(heading) * std::cos(pitch));
  return out;
}

// Rounding can push 1 - x² - y² slightly below 0; this yields 0 instead of NaN.
float rootOrZero(float v) { return v > 0 ? std::sqrt(v) : 0.0f; }

float signedUnitDraw() { return float(2 * unitDraw() - 1); }

}  // namespace

CVector& randomVectorInCone(CVector& out, const CVector& dir, float spread) {
  return randomVectorInCone2(out, dir, spread, spread);
}

// Keeps the length of dir and shifts its two angles independently. The heading is drawn before the
// pitch.
CVector& randomVectorInCone2(CVector& out, const CVector& dir, float pitchSpread, float headingSpread) {
  float len = dir.length();
  CEulerAngles e;
  vectorToEuler(e, dir);
  float heading = e.heading + float(-headingSpread + 2 * headingSpread * unitDraw());
  float pitch = e.pitch + float(-pitchSpread + 2 * pitchSpread * unitDraw());
  return directionAt(out, len, pitch, heading);
}

// Each coordinate is limited by what the earlier ones leave of the unit radius, so the point stays
// in the sphere. The spread is uneven: cubing u1 gathers x near 0.
CVector& randomPointInSphere(CVector& out) {
  float u1 = signedUnitDraw();
  float u2 = signedUnitDraw();
  float u3 = signedUnitDraw();
  float x = u1 * u1 * u1;
  float y = u2 * std::fabs(u2) * rootOrZero(1 - x * x);
  float z = u3 * rootOrZero(1 - x * x - y * y);
  return out.set(x, y, z);
}

CVector& randomUnitVector(CVector& out) {
  float x = signedUnitDraw();
  float y = signedUnitDraw() * rootOrZero(1 - x * x);
  float z = rootOrZero(1 - x * x - y * y);
  // z was fixed as a positive root to complete the length, so a fourth draw picks its sign.
  if (unitDraw() < 0.5) z = -z;
  return out.set(x, y, z);
}

// 4 becomes 4 - 2 pi = -2.283; an angle already within pi either way returns unchanged.
float wrapAnglePi(float a) {
  if (std::fabs(a) <= kPi) return a;
  float b = a + kPi;
  return b - std::floor(b / kTwoPi) * kTwoPi - kPi;
}

float wrapAngle2Pi(float a) {
  // Truncation keeps the sign, so -1 stays -1 here and becomes 5.283 below.
  float c = a - kTwoPi * std::trunc(a / kTwoPi);
  if (c > kTwoPi) return c - kTwoPi;
  if (c < 0) return c + kTwoPi;
  return c;
}

float clampAngle(float a, float limit) {
  if (std::fabs(a) <= limit) return a;
  // Wrapping comes first so that 6.2 with limit 0.5 counts as -0.083 and is not cut to 0.5.
  return clampSymmetric(wrapAnglePi(a), limit);
}

float approachAngle(float target, float rate, float current, float dt) {
  if (rate * dt >= 1 || rate <= 0) return wrapAngle2Pi(target);
  float h = target - current;
  if (std::fabs(h) > kPi) h = wrapAnglePi(h);
  return wrapAngle2Pi(current + dt * rate * h);
}

// Blends linear (shape 0) with quadratic (shape 1) and keeps the sign: shape 0.5 and x = -0.5 give
// -(0.125 + 0.25) = -0.375.
float responseCurve(float shape, float x) {
  float s = x < 0 ? -1.0f : (x > 0 ? 1.0f : 0.0f);
  return s * (shape * x * x + (1 - shape) * std::fabs(x));
}

float clampFloat(float lo, float value, float hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

float clampSymmetric(float value, float limit) { return clampFloat(-limit, value, limit); }

int clampInt(int lo, int value, int hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

int clampIntSymmetric(int value, int limit) { return clampInt(-limit, value, limit); }

int compareToRange(float lo, float value, float hi) {
  if (value > hi) return 1;
  if (value >= lo) return 0;
  return -1;
}

int compareToSymmetricRange(float value, float limit) { return compareToRange(-limit, value, limit); }

bool isInRange(float lo, float value, float hi) { return lo <= value && value <= hi; }

bool isInSymmetricRange(float value, float limit) { return -limit <= value && value <= limit; }

CVector& clampVector(CVector& out, const CVector& v, float limit) {
  return out.set(clampSymmetric(v.x, limit), clampSymmetric(v.y, limit), clampSymmetric(v.z, limit));
}

bool solveLaunchVelocity(const CVector& offset, float minSpeed, float maxSpeed, float minTime, float maxTime,
                         float minAngle, float maxAngle, float gravity, CVector* velocity, float* time) {
  float h = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  float y = offset.y;
  if (h <= 0 || y == 0) return false;
  float elevation = std::atan2(y, h);
  if (minAngle < -kPi) minAngle = -kPi;
  if (maxAngle > kPi) maxAngle = kPi;
  if (minAngle > maxAngle || elevation > maxAngle) return false;
  // A launch below the straight line to the target cannot reach it under downward gravity.
  if (minAngle < elevation) minAngle = elevation;
  for (int attempt = 0; attempt < 20; attempt++) {
    float theta = float(minAngle + (maxAngle - minAngle) * unitDraw());
    float d = y * std::cos(theta) - h * std::sin(theta);
    float k = d * gravity * std::cos(theta);
    if (k <= 0) continue;
    // Solves y = h * tan(theta) + gravity * t² / 2 for t. With h = 10, y = 5, gravity -10 and 45
    // degrees, d = -3.54, k = 25 and t = 1, so vh and vy are 10 and the height is 10 - 5 = 5.
    float t = -std::sqrt(2.0f) * d / std::sqrt(k);
    if (t <= 0 || t < minTime || t > maxTime) continue;
    float vh = h / t;
    float vy = vh * std::sin(theta) / std::cos(theta);
    float speed = std::sqrt(vh * vh + vy * vy);
    if (speed < minSpeed || speed >= maxSpeed) continue;
    if (velocity) velocity->set(vh * offset.x / h, vy, vh * offset.z / h);
    if (time) *time = t;
    return true;
  }
  // After 20 rejected angles the outputs are still untouched.
  return false;
}

uint32_t gReciprocalTable[kReciprocalEntries];

// Entry i is 1/i as a 32-bit fraction, rounded down: entry 3 is 0x55555555. Entry 0 is set apart
// to avoid dividing by zero. Must run before the table is read.
void initReciprocalTable() {
  gReciprocalTable[0] = 0xFFFFFFFFu;
  for (uint32_t i = 1; i < kReciprocalEntries; i++) gReciprocalTable[i] = 0xFFFFFFFFu / i;
}

void shutdownStub() {}

void breakLoop() {
  // The loop keeps the promise not to return even if a debugger continues past the break.
  for (;;) plat::debugBreak();
}
