#include "engine/math/random.h"

#include <cmath>

#include "platform/os/os.h"

namespace {

thread_local uint32_t gRandomState = 1;

// The float nearest to 1/32767; products with it are formed in double and rounded once.
const double kInvMax = double(float(1.0 / 32767.0));

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

double unitDraw() { return randomDraw() * kInvMax; }

}  // namespace

void seedRandom(uint32_t seed) { gRandomState = seed; }

int randomDraw() {
  gRandomState = gRandomState * 1103515245u + 12345u;
  return int((gRandomState >> 16) & 0x7FFF);
}

float randomUnit() { return float(unitDraw()); }

float randomFloat(float lo, float hi) {
  float range = hi - lo;
  return float(lo + unitDraw() * range);
}

int randomInt(int lo, int hi) {
  float range = float(hi - lo + 0.99999);
  int v = int(lo + unitDraw() * range);
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

bool randomChance(float p) { return unitDraw() < p; }

float wrapAnglePi(float a) {
  if (std::fabs(a) <= kPi) return a;
  float b = a + kPi;
  return b - std::floor(b / kTwoPi) * kTwoPi - kPi;
}

float wrapAngle2Pi(float a) {
  float c = a - kTwoPi * std::trunc(a / kTwoPi);
  if (c > kTwoPi) return c - kTwoPi;
  if (c < 0) return c + kTwoPi;
  return c;
}

float clampAngle(float a, float limit) {
  if (std::fabs(a) <= limit) return a;
  return clampSymmetric(wrapAnglePi(a), limit);
}

float approachAngle(float target, float rate, float current, float dt) {
  if (rate * dt >= 1 || rate <= 0) return wrapAngle2Pi(target);
  float h = target - current;
  if (std::fabs(h) > kPi) h = wrapAnglePi(h);
  return wrapAngle2Pi(current + dt * rate * h);
}

float responseCurve(float shape, float x) {
  float s = x < 0 ? -1.0f : (x > 0 ? 1.0f : 0.0f);
  return s * (shape * x * x + (1 - shape) * std::fabs(x));
}

float clampFloat(float lo, float value, float hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

float clampSymmetric(float value, float limit) {
  if (value < -limit) return -limit;
  if (value > limit) return limit;
  return value;
}

int clampInt(int lo, int value, int hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

int clampIntSymmetric(int value, int limit) {
  if (value < -limit) return -limit;
  if (value > limit) return limit;
  return value;
}

int compareToRange(float lo, float value, float hi) {
  if (value > hi) return 1;
  if (value >= lo) return 0;
  return -1;
}

int compareToSymmetricRange(float value, float limit) { return compareToRange(-limit, value, limit); }

bool isInRange(float lo, float value, float hi) { return lo <= value && value <= hi; }

bool isInSymmetricRange(float value, float limit) { return -limit <= value && value <= limit; }

uint32_t gReciprocalTable[kReciprocalEntries];

void initReciprocalTable() {
  gReciprocalTable[0] = 0xFFFFFFFFu;
  for (uint32_t i = 1; i < kReciprocalEntries; i++) gReciprocalTable[i] = 0xFFFFFFFFu / i;
}

void shutdownStub() {}

void breakLoop() {
  for (;;) plat::debugBreak();
}
