#include "core/physics/rigidbody.h"

#include <cmath>

#include "core/physics/collisioninfo.h"
#include "core/physics/simmath.h"
#include "core/physics/substeps.h"
#include "core/physics/vecops.h"
#include "core/state/services.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

using namespace vecops;

namespace {

constexpr float kMaxSpin = 6.0f * kPi;
constexpr float kRestitution = 0.5f;
constexpr float kBounceSpeed = 5.0f;
// How far above a surface a corner its turn took through it is put back.
constexpr float kCornerClearance = 0.005f;

// The module's shared step state.
float gStepLength = 0;
int gAttempts = 0;
CVector gForceSum{0, 0, 0};
CVector gTorqueSum{0, 0, 0};
CSimState gCandidate;
CSimState gNext;
CCollisionInfo gQuery;  // made once; owners add themselves to its ignore list
const CBoundingBox3D* gBox = nullptr;
bool gFalseContact = false;

CVector transform(const CMatrix& m, const CVector& v) {
  CVector out;
  return simMatrixTransform(out, m, v);
}

CVector transformTransposed(const CMatrix& m, const CVector& v) { return transform(simMatrixTranspose(m), v); }

float inverseOf(float v) { return v != 0 ? 1.0f / v : 0.0f; }

// R diag(1/I) transpose(R).
CMatrix worldInverseInertia(const CMatrix& r, const CVector& inertia) {
  CMatrix d = {{{inverseOf(inertia.x), 0, 0}, {0, inverseOf(inertia.y), 0}, {0, 0, inverseOf(inertia.z)}}};
  return simMatrixMultiply(simMatrixMultiply(r, d), simMatrixTranspose(r));
}

void clearAccumulators() { gForceSum = gTorqueSum = CVector(0, 0, 0); }

CSimState combine(const CSimState& a, const CSimState& b, float sign) {
  CSimState out;
  out.position = a.position + b.position * sign;
  out.orientation = simMatrixAdd(a.orientation, simMatrixScale(b.orientation, sign));
  out.linearMomentum = a.linearMomentum + b.linearMomentum * sign;
  out.angularMomentum = a.angularMomentum + b.angularMomentum * sign;
  out.mass = a.mass;
  out.inertia = a.inertia;
  return out;
}

// Caps w at 6 pi; the body-axes copy and L follow.
void capSpin(CSimState& s) {
  float estimate = approximateSqrt(lengthSquared(s.angularVelocity));
  if (estimate <= kMaxSpin) return;
  float length = std::sqrt(lengthSquared(s.angularVelocity));
  if (length <= 0) return;
  s.angularVelocity = s.angularVelocity * (kMaxSpin / length);
  s.bodyAngularVelocity = transformTransposed(s.orientation, s.angularVelocity);
  s.setAngularMomentumFromVelocity();
}

void moveAlong(CSimState& s, const CVector& n, float distance) { s.position = s.position + n * distance; }

}  // namespace

namespace rigidbody {

// Sliding friction, Coulomb's rule in impulses: the sliding speed drops by this much per unit of
// speed the surface takes out along its normal, never past a standstill.
constexpr float kFriction = 0.5f;
// A supported body slower than these (units per second, radians per second) falls asleep.
constexpr float kRestSpeed = 0.1f;
constexpr float kRestSpin = 0.1f;
// How far below a pressed body its support is looked for again; it rests 0.005 above it.
constexpr float kSupportReach = 0.02f;
// Rounding leaves a body sliding on its support a trace of speed off it; faster than this it
// is leaving.
constexpr float kLeaveSpeed = 1e-3f;

// The support's push (force) on the body in the step being integrated; 0 when unsupported.
float gSupportPush = 0;

// Takes the motion into the surface out of the state and lets friction act on the sliding motion.
// pressed: the speed along the normal the surface has already taken out in this step.
void settleOnSurface(CSimState& s, const CVector& n, float pressed) {
  CVector v = s.velocity;
  const float into = dot(v, n);
  if (into < 0) {
    v = v - n * into;
    pressed -= into;
  }
  const CVector slide = v - n * dot(v, n);
  const float speed = std::sqrt(lengthSquared(slide));
  if (speed > 0 && pressed > 0) v = v - slide * (std::fmin(speed, kFriction * pressed) / speed);
  s.velocity = v;
  s.bodyVelocity = transformTransposed(s.orientation, v);
  s.linearMomentum = v * s.mass;
}

}  // namespace rigidbody

// ---- CSimState

void CSimState::reset() {
  *this = CSimState();
  clearAccumulators();
}

void CSimState::scale(float s) {
  position = position * s;
  linearMomentum = linearMomentum * s;
  angularMomentum = angularMomentum * s;
  orientation = simMatrixScale(orientation, s);
}

CSimState CSimState::scaled(float s) const {
  CSimState out;
  out.position = position * s;
  out.orientation = simMatrixScale(orientation, s);
  out.linearMomentum = linearMomentum * s;
  out.angularMomentum = angularMomentum * s;
  out.mass = mass;
  out.inertia = inertia;
  return out;
}

CSimState CSimState::sum(const CSimState& a, const CSimState& b) { return combine(a, b, 1.0f); }

CSimState CSimState::difference(const CSimState& a, const CSimState& b) { return combine(a, b, -1.0f); }

void CSimState::computeLinearVelocity() {
  if (mass <= 0) FATAL("Zero Mass");
  velocity = linearMomentum * (1.0f / mass);
  bodyVelocity = transformTransposed(orientation, velocity);
}

void CSimState::computeAngularVelocity() {
  if (mass <= 0) FATAL("Zero Mass");
  CVector local = transformTransposed(orientation, angularMomentum);
  bodyAngularVelocity = CVector(local.x * inverseOf(inertia.x), local.y * inverseOf(inertia.y),
                                local.z * inverseOf(inertia.z));
  angularVelocity = transform(orientation, bodyAngularVelocity);
}

void CSimState::computeDerived() {
  computeLinearVelocity();
  computeAngularVelocity();
}

void CSimState::setAngularMomentumFromVelocity() {
  CVector local = transformTransposed(orientation, angularVelocity);
  angularMomentum = transform(orientation, CVector(local.x * inertia.x, local.y * inertia.y, local.z * inertia.z));
}

void CSimState::limitAngularVelocity() {
  capSpin(*this);
  orthonormalizeMatrix(orientation);
}

CSimState CSimState::derivative(CRigidBody* body, const CSimState& s) {
  float saved = gStepLength;
  gStepLength = 0;
  body->computeForces(s);
  gStepLength = saved;
  CSimState d;
  d.position = s.velocity;
  d.orientation = simMatrixMultiply(simCrossMatrix(s.angularVelocity), s.orientation);
  d.linearMomentum = transform(s.orientation, gForceSum);
  d.angularMomentum = transform(s.orientation, gTorqueSum);
  d.mass = s.mass;
  d.inertia = s.inertia;
  clearAccumulators();
  return d;
}

CEulerAngles& CSimState::getOrientation(CEulerAngles& out) const { return orientation.toEuler(out); }

// ---- CIntegrator

CSimState CIntegrator::step(CRigidBody* body, const CSimState& s, int method) {
  const float dt = gStepLength;
  if (method == kSemiImplicitEuler) {
    gStepLength = 0;
    body->computeForces(s);
    gStepLength = dt;
    CSimState n = s;
    n.linearMomentum = s.linearMomentum + transform(s.orientation, gForceSum) * dt;
    n.angularMomentum = s.angularMomentum + transform(s.orientation, gTorqueSum) * dt;
    n.computeDerived();
    capSpin(n);
    n.position = s.position + n.velocity * dt;
    n.orientation = simMatrixAdd(s.orientation,
                                 simMatrixScale(simMatrixMultiply(simCrossMatrix(n.angularVelocity), s.orientation), dt));
    orthonormalizeMatrix(n.orientation);
    clearAccumulators();
    return n;
  }
  if (method == kExplicitEuler) {
    CSimState n = CSimState::sum(s, CSimState::derivative(body, s).scaled(dt));
    orthonormalizeMatrix(n.orientation);
    n.mass = s.mass;
    n.inertia = s.inertia;
    n.computeDerived();
    return n;
  }
  CSimState zero;
  zero.orientation = CMatrix{};
  return zero;
}

// ---- CRigidBody

CCollisionInfo* CRigidBody::getCollisionInfo() { return &gQuery; }

void CRigidBody::setBounds(const CBoundingBox3D* box) { gBox = box; }

CVector CRigidBody::centreOffset() const { return centreOffsets[0] + centreOffsets[1]; }

void CRigidBody::computeForces(const CSimState& s) {
  const CMatrix& r = s.orientation;
  gForceSum = gForceSum + transformTransposed(r, CVector(0, -1, 0)) * (s.mass * getGravity());
  if (support) {
    CVector d = transformTransposed(r, supportNormal);
    float a = dot(gForceSum, d);
    if (a < 0) {
      CVector push = d * -a;
      gForceSum = gForceSum + push;
      rigidbody::gSupportPush = -a;
      // No torque: the push stands for the whole face the body rests on, not the one corner found.
    }
  }
}

void CRigidBody::integrate() { gCandidate = CIntegrator::step(this, state, CIntegrator::kSemiImplicitEuler); }

void CRigidBody::simulate(float dt) {
  gAttempts = 0;
  if (state.mass <= 0) FATAL("Mass is zero");
  // Of length 0 only when every moment is 0: squared, the moments of a light enough body would
  // round to 0 though the body has them.
  if (state.inertia.x == 0 && state.inertia.y == 0 && state.inertia.z == 0) FATAL("MOI is zero");
  if (asleep) {
    const bool pushed = lengthSquared(state.linearMomentum) > 0 || lengthSquared(state.angularMomentum) > 0;
    const bool moved = state.position.x != sleepPosition.x || state.position.y != sleepPosition.y ||
                       state.position.z != sleepPosition.z;
    if (!pushed && !moved && isSupportUnder()) {
      force = torque = CVector(0, 0, 0);
      return;
    }
    // Pushed, moved, or left in the air by a support that went away (a lift car that left, a
    // pane that broke): it wakes and steps from here.
    asleep = 0;
    if (moved) support = 0;  // its old support is elsewhere now
    state.computeDerived();
  }
  // A long frame runs as several short steps: in one step of a quarter second the body turns far
  // and lands far, and its contacts come too late to hold it.
  const int steps = physics::stepCount(dt);
  for (int i = 0; i < steps && !asleep; i++) step(dt / float(steps));
  force = torque = CVector(0, 0, 0);
}

void CRigidBody::step(float dt) {
  gAttempts = 0;
  gStepLength = dt;
  rigidbody::gSupportPush = 0;
  const CSimState start = state;
  integrate();
  checkCollision();
  force = torque = CVector(0, 0, 0);
  clearAccumulators();
  state = gNext;
  gCandidate = CSimState();
  gNext = CSimState();
  keepCornersOut(start);
  if (support && std::sqrt(lengthSquared(state.velocity)) < rigidbody::kRestSpeed &&
      std::sqrt(lengthSquared(state.angularVelocity)) < rigidbody::kRestSpin) {
    state.linearMomentum = state.angularMomentum = CVector(0, 0, 0);
    state.velocity = state.bodyVelocity = state.angularVelocity = state.bodyAngularVelocity = CVector(0, 0, 0);
    asleep = 1;
    sleepPosition = state.position;
  }
}

void CRigidBody::keepCornersOut(const CSimState& start) {
  // The sweep carries the box at its starting turn; the turn during the step can still take a
  // corner through a surface. Each corner's path from where it was to where it ends is checked:
  // the body leaves the deepest surface crossed along its normal, and takes the impulse of that
  // corner's contact. A corner may cross a second surface once pushed off the first.
  static const CBoundingBox3D kUnit = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
  const CBoundingBox3D& box = gBox ? *gBox : kUnit;
  CCollisionInfo& q = gQuery;
  for (int round = 0; round < 3; round++) {
    float deepest = 0;
    CVector normal, point;
    for (int i = 0; i < 8; i++) {
      CVector corner;
      getBoxCorner(&box, &corner, i);
      const CVector from = start.position + transform(start.orientation, corner);
      const CVector to = state.position + transform(state.orientation, corner);
      q.setSegment(from, to);
      q.setMaxFraction(CCollisionInfo::kNoHit);
      if (q.segmentLength <= 0 || !gCoreServices.collideWithSet(&q)) continue;
      const float depth = (1 - q.hitFraction) * q.segmentLength * -dot(q.hitNormal, q.segmentDirection);
      if (depth > deepest) {
        deepest = depth;
        normal = q.hitNormal;
        point = to + q.hitNormal * depth;
      }
    }
    if (deepest <= 0) return;
    moveAlong(state, normal, deepest + kCornerClearance);
    applyContactImpulse(state, normal, point + normal * kCornerClearance);
  }
}

bool CRigidBody::isSupportUnder() {
  if (!support) return false;
  CCollisionInfo& q = gQuery;
  q.setMaxFraction(CCollisionInfo::kNoHit);
  buildBoxPolyhedron(state, supportNormal * -rigidbody::kSupportReach);
  if (gCoreServices.collideWithSet(&q)) return true;
  support = 0;
  return false;
}

void CRigidBody::buildBoxPolyhedron(const CSimState& at, const CVector& sweep) {
  CCollisionInfo& q = gQuery;
  static const CBoundingBox3D kUnit = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
  q.setBoxPolyhedron(gBox ? *gBox : kUnit);
  for (int i = 0; i < q.vertexCount; i++) q.vertices[i] = at.position + transform(at.orientation, q.vertices[i]);
  q.sweep = sweep;
  q.computePolyhedronBounds();
}

void CRigidBody::checkCollision() {
  gAttempts++;
  // The support's push over this step, as speed along its normal; only the first attempt had it.
  const float pressed = rigidbody::gSupportPush * gStepLength / state.mass;
  rigidbody::gSupportPush = 0;
  const CVector pressedOn = supportNormal;
  support = 0;
  CCollisionInfo& q = gQuery;
  q.setMaxFraction(CCollisionInfo::kNoHit);
  const CVector sweep = gCandidate.position - state.position;
  buildBoxPolyhedron(state, sweep);
  if (!gCoreServices.collideWithSet(&q)) {
    gNext = gCandidate;
    if (pressed > 0) keepSupport(pressedOn, pressed);
    return;
  }
  CVector contact;
  findContactPoint(&contact);
  const CVector n = q.hitNormal;
  const CVector r = contact - (state.position + sweep * q.hitFraction + transform(state.orientation, centreOffset()));
  const float u = dot(state.velocity + cross(state.angularVelocity, r), n);
  if (std::fabs(u) >= kBounceSpeed)
    bounceOnContact();
  else
    restOnContact(n, contact, pressed);
}

void CRigidBody::findContactPoint(CVector* out) const {
  const CCollisionInfo& q = gQuery;
  const CVector& sweep = q.sweep;
  int face = q.hitFaceIndex >= 0 && q.hitFaceIndex < q.faceCount ? q.hitFaceIndex : 0;
  int best = q.faces[face].vertex[0];
  for (int k = 1; k < 3; k++) {
    int v = q.faces[face].vertex[k];
    if (dot(q.vertices[v], q.hitNormal) < dot(q.vertices[best], q.hitNormal)) best = v;
  }
  *out = q.vertices[best] + sweep * q.hitFraction;
}

void CRigidBody::restOnContact(const CVector& n, const CVector& point, float pressed) {
  // The candidate ran on past the contact: the body rests where it touched, just above it,
  // or it would sink by the rest of each step.
  gNext = gCandidate;
  const float fraction = gQuery.hitFraction < 0 ? 0 : gQuery.hitFraction > 1 ? 1 : gQuery.hitFraction;
  gNext.position = state.position + (gCandidate.position - state.position) * fraction;
  moveAlong(gNext, n, 0.005f);
  support = 1;
  supportNormal = n;
  supportPoint = point;
  // The contact knows one corner only: left turning, a body of real inertia would spin up on it.
  // So a resting contact stops the turning, while the body may still slide, against friction.
  gNext.orientation = state.orientation;
  gNext.angularMomentum = gNext.angularVelocity = gNext.bodyAngularVelocity = CVector(0, 0, 0);
  rigidbody::settleOnSurface(gNext, n, pressed);
}

void CRigidBody::keepSupport(const CVector& n, float pressed) {
  // A body leaving its support is not held to it.
  if (dot(gNext.velocity, n) > rigidbody::kLeaveSpeed) return;
  CCollisionInfo& q = gQuery;
  q.setMaxFraction(CCollisionInfo::kNoHit);
  buildBoxPolyhedron(gNext, n * -rigidbody::kSupportReach);
  if (!gCoreServices.collideWithSet(&q)) return;  // slid off its edge: it falls from here
  CVector point;
  findContactPoint(&point);
  support = 1;
  supportNormal = q.hitNormal;
  supportPoint = point;
  rigidbody::settleOnSurface(gNext, q.hitNormal, pressed);
}

float CRigidBody::applyContactImpulse(CSimState& s, const CVector& normal, const CVector& point) const {
  SCollisionImpulse impulse{};
  impulse.restitution = kRestitution;
  impulse.normal = normal;
  impulse.point = point;
  SCollisionImpulse::SBody& b = impulse.bodies[0];
  b.mass = s.mass;
  b.inertia = s.inertia;
  b.position = s.position;
  b.orientation = s.orientation;
  b.offset = point - (s.position + transform(s.orientation, centreOffset()));
  b.contactVelocity = s.velocity + cross(s.angularVelocity, b.offset);
  impulse.bodies[1].mass = 0;
  const float j = computeCollisionImpulse(&impulse);
  if (j < 0) return j;
  s.linearMomentum = s.linearMomentum + normal * j;
  s.angularMomentum = s.angularMomentum + cross(b.offset, normal * j);
  s.computeDerived();
  return j;
}

void CRigidBody::respondToCollision() {
  const CCollisionInfo& q = gQuery;
  float a = q.hitFraction < 0 ? 0 : q.hitFraction > 1 ? 1 : q.hitFraction;
  gNext = CSimState::sum(state, CSimState::difference(gCandidate, state).scaled(a));
  gNext.limitAngularVelocity();
  gNext.computeDerived();
  CVector point;
  findContactPoint(&point);
  // Already separating at the contact: no impulse. The body stays where it touched rather than
  // taking the candidate, which lies past the surface.
  gFalseContact = applyContactImpulse(gNext, q.hitNormal, point) < 0;
}

void CRigidBody::bounceOnContact() {
  respondToCollision();
  const CVector n = gQuery.hitNormal;
  const float fraction = gQuery.hitFraction;
  moveAlong(gNext, n, 0.1f);
  if (gFalseContact || gAttempts > 5) return;
  if (fraction >= 0 && fraction <= 0.95f) {
    gStepLength *= 1 - fraction;
    state = gNext;
    gCandidate = CIntegrator::step(this, state, CIntegrator::kExplicitEuler);
    checkCollision();
  }
}

float computeCollisionImpulse(SCollisionImpulse* c) {
  float denominator = 0;
  for (SCollisionImpulse::SBody& b : c->bodies) {
    if (b.mass <= 0) continue;
    b.inverseMass = 1.0f / b.mass;
    b.inverseInertia = worldInverseInertia(b.orientation, b.inertia);
    b.angularTerm = dot(c->normal, cross(transform(b.inverseInertia, cross(b.offset, c->normal)), b.offset));
    denominator += b.inverseMass + b.angularTerm;
  }
  if (denominator <= 0) return 0;
  CVector va = c->bodies[0].mass > 0 ? c->bodies[0].contactVelocity : CVector(0, 0, 0);
  CVector vb = c->bodies[1].mass > 0 ? c->bodies[1].contactVelocity : CVector(0, 0, 0);
  return -(1 + c->restitution) * dot(va - vb, c->normal) / denominator;
}

// ---- SIM files

void CRigidBody::loadSimFile(const char* name) {
  SFileInfo info;
  if (!findFileInfoIn("data", name, &info)) FATAL("Unable to open Sim File : %s", name);
  CInStreamFile stream;
  if (!stream.open("data", name, 0)) FATAL("Unable to load Sim File : %s", name);
  readSimStream(&stream, name);
}

void CRigidBody::readSimStream(CInStream* stream, const char* name) {
  skipLines(stream, 4);
  int version = -1;
  readIntLine(stream, &version);
  if (version != 0) FATAL("SIM File Version Error (%d) in %s", version, name);
}
