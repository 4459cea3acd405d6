/*
 * Supplies the arithmetic a physics simulation leans on: guarded scalar functions, vectors, 3x3
 * matrices acting on column vectors, springs, a list that notices changed floats, and a few
 * geometric tests. Most functions depend on their arguments alone. The exception is the current
 * transform, one shared global that must be loaded before points or vectors are put through it and
 * that keeps the last load. Springs likewise need tuning before they give a force, and a watch
 * list needs init before floats are added and polled.
 */
#include "core/physics/simmath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/math/random.h"
#include "engine/math/xform.h"

// Shared by all callers: a load replaces what an earlier one left, so load right before a run of
// transforms.
SSimXform gCurrentXform;

namespace {

constexpr float kGravity = 32.174f;
constexpr float kFourPiSquared = 39.478416f;

float dot(const CVector& a, const CVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

CVector cross(const CVector& a, const CVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v scaled to unit length, or zero when its length is not above 0.
CVector unitOrZero(const CVector& v) {
  float l = v.length();
  return l > 0 ? v.scaled(1 / l) : CVector(0, 0, 0);
}

// Fills a fresh matrix, so a caller may assign the result over one of the operands.
template <class F>
CMatrix eachEntry(F f) {
  CMatrix r;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) r.m[i][j] = f(i, j);
  return r;
}

float clampForSpring(float stretch, float lo, float hi) { return stretch < lo ? lo : stretch > hi ? hi : stretch; }

// Stiffness and damping of a pendulum-like spring of the given length.
void tuneSpring(SSpring& s, float mass, float ratio, float length) {
  // The pendulum frequency makes omega the root of gravity / length, so the stiffness is mass *
  // gravity / length. Damping is stored negative, ready to be added: mass 2, ratio 0.5 and length
  // 32.174 give omega 1, stiffness 2 and damping -2. A length of zero or below leaves both at
  // zero.
  float f = 0;
  if (length != 0) {
    float q = kGravity / (length * kFourPiSquared);
    f = q > 0 ? std::sqrt(q) : 0;
  }
  float omega = 2 * kPi * f;
  s.stiffness = mass * omega * omega;
  s.damping = -2 * ratio * mass * omega;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Values

float approachValue(float target, float rate, float current, float dt) {
  // The change is limited to rate * dt either way, so the value stops at the target instead of
  // passing it: from 0 toward 10 at rate 4, half a second gives 2.
  return current + clampSymmetric(target - current, rate * dt);
}

// Zero counts as positive, so the result is never 0.
float signOf(float x) { return x < 0 ? -1.0f : 1.0f; }

float getGravity() { return kGravity; }

// size holds full edge lengths, not half extents. Mass 12 and size (1, 2, 3) give (13, 10, 5), the
// diagonal about the box's centre.
CVector& boxInertia(CVector& out, float mass, const CVector& size) {
  float k = mass / 12;
  float xx = size.x * size.x, yy = size.y * size.y, zz = size.z * size.z;
  out = {k * (yy + zz), k * (xx + zz), k * (xx + yy)};
  return out;
}

// A draw of 0 maps to -1 and a draw of 32767 to 1.
float randomSigned() { return randomDraw() * (1.0f / 32767) * 2 - 1; }

// Both arguments zero give 0, and a negative zero in y is treated as plain zero, so straight back
// is always +pi.
float safeAtan2(float y, float x) {
  if (y == 0) return x < 0 ? kPi : 0;
  if (x == 0) return y < 0 ? -kHalfPi : kHalfPi;
  return std::atan2(y, x);
}

// Rounding can push a sine slightly past 1, where std::asin would return NaN; such values get the
// end of the range instead.
float safeAsin(float x) {
  if (x <= -1) return -kHalfPi;
  if (x >= 1) return kHalfPi;
  return std::asin(x);
}

float safeAcos(float x) {
  if (x <= -1) return kPi;
  if (x >= 1) return 0;
  return std::acos(x);
}

// Compares the sum of the absolute components, not the length.
bool nearlyZero(const CVector& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) < 0.0001f; }

// ---------------------------------------------------------------------------------------------
// Vectors

void vectorMultiply(CVector& out, const CVector& a, const CVector& b) { out = {a.x * b.x, a.y * b.y, a.z * b.z}; }

// No component of b may be zero, or the quotient becomes infinite or NaN.
void vectorDivide(CVector& out, const CVector& a, const CVector& b) { out = {a.x / b.x, a.y / b.y, a.z / b.z}; }

// Each component is limited by itself, so the direction can change: (10, 1, 0) with limit 5
// becomes (5, 1, 0).
CVector& clampComponents(CVector& out, const CVector& v, float limit) {
  out = v;
  for (float* c : {&out.x, &out.y, &out.z}) {
    int side = compareToSymmetricRange(*c, limit);
    if (side != 0) *c = float(side) * limit;
  }
  return out;
}

// n must have unit length, here and in removeComponent, or the result is off by the square of its
// length.
CVector& projectOnto(CVector& out, const CVector& n, const CVector& v) {
  out = n.scaled(dot(v, n));
  return out;
}

CVector& removeComponent(CVector& out, const CVector& n, const CVector& v) {
  float d = dot(v, n);
  out = {v.x - n.x * d, v.y - n.y * d, v.z - n.z * d};
  return out;
}

float boxFacingArea(const CVector& a, const CVector& size) {
  return std::fabs(a.x * size.y * size.z + a.y * size.x * size.z + a.z * size.x * size.y);
}

void zeroVector(CVector& v) { v = {0, 0, 0}; }

// ---------------------------------------------------------------------------------------------
// Matrices

CMatrix simMatrixScale(const CMatrix& m, float s) {
  return eachEntry([&](int i, int j) { return m.m[i][j] * s; });
}

// s must not be zero.
CMatrix simMatrixDivide(const CMatrix& m, float s) { return simMatrixScale(m, 1 / s); }

CMatrix simMatrixAdd(const CMatrix& a, const CMatrix& b) {
  return eachEntry([&](int i, int j) { return a.m[i][j] + b.m[i][j]; });
}

CMatrix simMatrixSubtract(const CMatrix& a, const CMatrix& b) {
  return eachEntry([&](int i, int j) { return a.m[i][j] - b.m[i][j]; });
}

// Applied to a column vector, the product acts with b first and then a.
CMatrix simMatrixMultiply(const CMatrix& a, const CMatrix& b) {
  return eachEntry([&](int i, int j) { return a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j]; });
}

// The result is built in r first, so out may be the same vector as v.
CVector& simMatrixTransform(CVector& out, const CMatrix& m, const CVector& v) {
  CVector r = {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
               m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
               m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
  out = r;
  return out;
}

// For a pure rotation this is also the inverse.
CMatrix simMatrixTranspose(const CMatrix& m) {
  return eachEntry([&](int i, int j) { return m.m[j][i]; });
}

// Multiplying w by this matrix gives v x w: (0, 0, 1) turns (1, 0, 0) into (0, 1, 0).
CMatrix simCrossMatrix(const CVector& v) {
  CMatrix r = {{{0, -v.z, v.y}, {v.z, 0, -v.x}, {-v.y, v.x, 0}}};
  return r;
}

// An exact test: a tiny rounding remainder counts as not zero.
bool simMatrixIsZero(const CMatrix& m) {
  for (const auto& row : m.m)
    for (float e : row)
      if (e != 0) return false;
  return true;
}

// Keeps the direction of the first column, takes the third from the first two and rebuilds the
// second from those. The old third column is ignored, so the result is right-handed even if the
// input was mirrored. The first two columns must not be parallel, as their cross product sets the
// other axes.
void orthonormalizeMatrix(CMatrix& m) {
  CVector c0 = {m.m[0][0], m.m[1][0], m.m[2][0]};
  CVector c1 = {m.m[0][1], m.m[1][1], m.m[2][1]};
  float l0 = c0.length(), l1 = c1.length();
  // Written as a negation so that a NaN length is caught too.
  if (!(l0 > 0) || !(l1 > 0)) {
    m.identity();
    FATAL("Corrupt Rotation Matrix");
    return;
  }
  CVector x = c0.scaled(1 / l0);
  CVector z = unitOrZero(cross(x, c1));
  CVector y = unitOrZero(cross(z, x));
  const CVector* columns[3] = {&x, &y, &z};
  for (int j = 0; j < 3; j++) {
    m.m[0][j] = columns[j]->x;
    m.m[1][j] = columns[j]->y;
    m.m[2][j] = columns[j]->z;
  }
}

void quaternionToMatrix(CMatrix& out, const CQuaternion& q) {
  CXform x = CQuaternion::toXform(q);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) out.m[i][j] = x.m[i][j];
}

void matrixToQuaternion(CQuaternion& out, const CMatrix& m) {
  CXform x;
  CXform::fromMatrix(x, CVector(0, 0, 0), m);
  out = CQuaternion::fromXform(x);
}

// One first-order step with omega in world axes. The sum is longer than a unit quaternion, hence
// the normalize. From identity, omega 1 about z over 0.1 gives (1, 0, 0, 0.05) before normalizing,
// a turn of about 0.0999; large steps fall further short.
void integrateAngularVelocity(CQuaternion& q, const CVector& omega, float dt) {
  float h = 0.5f * dt;
  CQuaternion w = {0, omega.x * h, omega.y * h, omega.z * h};
  CQuaternion d = CQuaternion::multiply(q, w);  // w * q: q first, then w
  q = {q.w + d.w, q.x + d.x, q.y + d.y, q.z + d.z};
  CQuaternion::normalize(q);
}

// ---------------------------------------------------------------------------------------------
// Springs and followers

void SSpring::clear() { *this = {}; }

// Judges the stretch given to the latest force call, before any limit was applied.
bool SSpring::isStretched() const { return lastStretch > length; }

// The unclamped stretch is recorded first. A stretchLimit of zero or less means no limit. With
// stiffness 2, damping -2, stretch 3 and speed 1 the force is 4; a limit of 2 makes it 2.
float SSpring::force(float stretch, float speed) {
  lastStretch = stretch;
  lastStretchSpeed = speed;
  if (stretchLimit > 0) stretch = clampForSpring(stretch, -stretchLimit, stretchLimit);
  return stiffness * stretch + damping * speed;
}

// With a limit set, a slack spring has its stretch raised to 0 and does not push. Where damping
// would turn the total negative it is left out altogether: an elastic part of 2 with damping of -6
// returns 2.
float SSpring::tensionForce(float stretch, float speed) {
  lastStretch = stretch;
  lastStretchSpeed = speed;
  if (stretchLimit > 0) stretch = clampForSpring(stretch, 0, stretchLimit);
  float f = stiffness * stretch;
  float e = f + damping * speed;
  return e < 0 ? f : e;
}

// Tunes for half the length, which doubles the stiffness that tuneFullLength gives for the same
// length.
void SSpring::tune(float mass) { tuneSpring(*this, mass, dampingRatio, length * 0.5f); }

void SSpring::tuneWith(float mass, float ratio, float newLength) {
  // Both must be stored before tune, which reads them.
  length = newLength;
  dampingRatio = ratio;
  tune(mass);
}

// The ratio is used but not stored, so a later tune works from the earlier dampingRatio.
void SSpring::tuneFullLength(float mass, float ratio, float newLength) {
  length = newLength;
  tuneSpring(*this, mass, ratio, newLength);
}

void SFollower::clear() { *this = {}; }

// Stops the motion but keeps stiffness and gain, which clear does not.
void SFollower::reset() {
  speed = 0;
  position = 0;
}

// The distance sets a wanted speed, the speed closes on it at the rate gain, and the position then
// moves with the new speed. From rest at 0 with target 10, stiffness 2, gain 5 and dt 0.1, the
// speed becomes 10 and the position 1.
float SFollower::step(float target, float dt) {
  speed += ((target - position) * stiffness - speed) * gain * dt;
  position += dt * speed;
  return position;
}

// ---------------------------------------------------------------------------------------------
// Watched floats

void SFloatWatchList::init(int32_t newCount) {
  // Frees what an earlier init allocated, so the pointers must be null or valid even on the first
  // call.
  destroy();
  count = newCount > 0 ? newCount : 0;
  // The extra slot keeps the request above zero bytes, for which calloc may return null and look
  // like a failure. The zeroed pointers mark free slots.
  pointers = static_cast<float**>(calloc(size_t(count) + 1, sizeof *pointers));
  values = static_cast<float*>(calloc(size_t(count) + 1, sizeof *values));
  if (!pointers || !values) FATAL("SFloatWatchList::init - Out of memory");
}

// Takes the first free slot and copies the present value, so the next update reports only later
// changes. A full list ignores the call. The float must outlive its place in the list, since
// update reads through the pointer.
void SFloatWatchList::add(float* value) {
  for (int32_t i = 0; i < count; i++)
    if (!pointers[i]) {
      pointers[i] = value;
      values[i] = *value;
      return;
    }
}

bool SFloatWatchList::update() {
  bool changed = false;
  for (int32_t i = 0; i < count; i++) {
    // The loop goes on after a change, so that all copies are refreshed and one change is reported
    // once.
    if (!pointers[i] || *pointers[i] == values[i]) continue;
    values[i] = *pointers[i];
    changed = true;
  }
  return changed;
}

void SFloatWatchList::reset() {
  destroy();
  // destroy leaves count alone; without this line update would index the null arrays.
  count = 0;
}

void SFloatWatchList::destroy() {
  free(pointers);
  free(values);
  pointers = nullptr;
  values = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Others

uint32_t hashBytes(const void* data, int count) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t h = 0;
  // The well-known ELF hash: the top four bits are folded back in and cleared each round, so the
  // result fits 28 bits. The bytes 0x61, 0x62 give 0x672, and a count of zero gives 0.
  for (int i = 0; i < count; i++) {
    h = (h << 4) + p[i];
    uint32_t g = h & 0xF0000000u;
    if (g) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

int readFloatLine(CInStream* stream, float* value) { return readFormatted(stream, "%f\n", value); }
int readIntLine(CInStream* stream, int* value) { return readFormatted(stream, "%d\n", value); }
int readVectorLine(CInStream* stream, CVector* value) {
  return readFormatted(stream, "%f,%f,%f\n", &value->x, &value->y, &value->z);
}
int readStringLine(CInStream* stream, char* buffer, int size) {
  return readFormatted(stream, "%s\n", scanText(buffer, size));
}

float approximateSqrt(float x) {
  int32_t bits;
  memcpy(&bits, &x, 4);
  // Halving the bits of a float roughly halves its exponent, but halves the exponent's bias too;
  // the constant restores that. x must not be negative.
  bits = (bits >> 1) + int32_t(kSqrtHalfBias);
  float r;
  memcpy(&r, &bits, 4);
  return r;
}

// axis must have unit length; sine and cosine belong to the angle between the axis and the cone's
// side.
bool sphereInCone(const CVector& centre, float radius, const CVector& apex, const CVector& axis, float sine,
                  float cosine) {
  CVector d = {centre.x - apex.x, centre.y - apex.y, centre.z - apex.z};
  float g = dot(d, d);
  float r2 = radius * radius;
  if (g <= r2) return true;  // the apex is inside the sphere
  float m = dot(d, axis);
  if (m > 0 && g * cosine * cosine <= m * m) return true;  // the centre is inside the cone
  float p = approximateSqrt(std::fabs(g - m * m));  // the centre's distance from the axis line
  // t is how far along the nearest side line the centre lies, so g - t * t is its squared distance
  // from that line. At 45 degrees, a centre 2 straight beside the apex has t * t near 2: radius
  // 1.5 touches, as 2 - 4 + 2.25 is not negative.
  float t = cosine * m + sine * p;
  return t * t - g + r2 >= 0 && t >= 0;
}

void lowestBoxCorner(const CVector& min, const CVector& max, const CMatrix& m, CVector& corner, CVector& normal) {
  CVector up;
  // World up expressed in the box's axes, so corners can be compared by height without being
  // transformed.
  simMatrixTransform(up, simMatrixTranspose(m), CVector(0, 1, 0));
  float best = 1e30f;
  corner = min;
  for (int i = 0; i < 8; i++) {
    CVector c = {(i & 4) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 1) ? max.z : min.z};
    float h = dot(c, up);
    // On a tie the first corner found stays.
    if (h < best) {
      best = h;
      corner = c;
    }
  }
  int axis = 0;
  if (up.y > up.x) axis = 1;
  if (up.z > (axis == 0 ? up.x : up.y)) axis = 2;
  const float cornerOn[3] = {corner.x, corner.y, corner.z};
  const float minOn[3] = {min.x, min.y, min.z};
  float n[3] = {0, 0, 0};
  // The corner's components were copied unchanged from min or max, so exact comparison works. The
  // normal is in box axes and points from the corner's face into the box.
  n[axis] = cornerOn[axis] == minOn[axis] ? 1.0f : -1.0f;
  normal = {n[0], n[1], n[2]};
  if (std::fabs(normal.x) + std::fabs(normal.y) + std::fabs(normal.z) < 0.0001f)
    FATAL("lowestBoxCorner - no normal found; this routine needs re-coding");
}

void loadCurrentXform(const CMatrix& m) { loadCurrentXformAt(m, CVector(0, 0, 0)); }

// The translation is always overwritten, so loading a matrix alone leaves no offset from an
// earlier load.
void loadCurrentXformAt(const CMatrix& m, const CVector& t) {
  memcpy(gCurrentXform.m, m.m, sizeof gCurrentXform.m);
  gCurrentXform.t = t;
}

// For a rotation from body to world, this loads the way back from world to body.
void loadCurrentXformTransposed(const CMatrix& m) { loadCurrentXform(simMatrixTranspose(m)); }

CVector& currentXformPoint(CVector& out, const CVector& v) {
  const auto& g = gCurrentXform;
  CVector r = {g.m[0][0] * v.x + g.m[0][1] * v.y + g.m[0][2] * v.z + g.t.x,
               g.m[1][0] * v.x + g.m[1][1] * v.y + g.m[1][2] * v.z + g.t.y,
               g.m[2][0] * v.x + g.m[2][1] * v.y + g.m[2][2] * v.z + g.t.z};
  out = r;
  return out;
}

// Leaves out the translation, as suits directions and velocities; positions go through
// currentXformPoint.
CVector& currentXformVector(CVector& out, const CVector& v) {
  const auto& g = gCurrentXform;
  CVector r = {g.m[0][0] * v.x + g.m[0][1] * v.y + g.m[0][2] * v.z, g.m[1][0] * v.x + g.m[1][1] * v.y + g.m[1][2] * v.z,
               g.m[2][0] * v.x + g.m[2][1] * v.y + g.m[2][2] * v.z};
  out = r;
  return out;
}
