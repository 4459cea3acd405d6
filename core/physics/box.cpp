#include "core/physics/box.h"

#include <algorithm>
#include <cmath>

#include "core/physics/collisioninfo.h"
#include "core/physics/substeps.h"
#include "core/physics/vecops.h"
#include "core/state/services.h"
#include "engine/base/kvstream.h"

using namespace vecops;

namespace {

constexpr float kBoxGravity = 32.0f;
constexpr float kMaxBoxSpin = 8.0f * kPi;
// A corner that moves farther than this in a step also sweeps its path: the inward probe of one
// unit alone lets a fast corner pass through a wall between two steps.
constexpr float kCornerSweep = 0.5f;

CVector rotate(const CMatrix& m, const CVector& v) {
  CVector out;
  return m.transform(out, v);
}

CVector unrotate(const CMatrix& m, const CVector& v) {
  CVector out;
  return m.transformTransposed(out, v);
}

float divideOrZero(float a, float b) { return b != 0 ? a / b : 0.0f; }

bool runSegment(CCollisionInfo* q, const CVector& a, const CVector& b) {
  q->setSegment(a, b);
  q->ignoreAllActors();
  q->setMaxFraction(CCollisionInfo::kNoHit);
  return gCoreServices.collideWithSet(q);
}

}  // namespace

void CBox::setMass(float weight) {
  mass = weight > 0 ? weight / kBoxGravity : 0.0f;
  const float k = mass / 12.0f;
  inertia = CVector(k * (size.y * size.y + size.z * size.z), k * (size.x * size.x + size.z * size.z),
                    k * (size.x * size.x + size.y * size.y));
}

void CBox::setup(const CVector& at, const CEulerAngles& angles, const CVector& edges, float weight) {
  size = edges;
  setup(at, angles, weight);
}

void CBox::setup(const CVector& at, const CEulerAngles& angles, float weight) {
  position = at;
  orientation = angles;
  matrix.fromEuler(orientation);
  setMass(weight);
  velocity = localVelocity = force = angularVelocity = torque = CVector(0, 0, 0);
  mode = mass > 0 ? kFloorOnly : kAsleep;
}

void CBox::setVelocity(const CVector* v, const CVector* w) {
  if (v) {
    velocity = *v;
    localVelocity = unrotate(matrix, *v);
  }
  if (w) angularVelocity = *w;
}

void CBox::simulate(float t, CCollisionInfo* query) {
  if (mode == kAsleep || !(t > 0)) return;
  // A long frame runs as equal steps of at most a thirtieth of a second: in one step of a
  // quarter second the box would sink far into the floor and never lie still on it, and pass
  // through walls its corners do not reach in between.
  const int steps = physics::stepCount(t);
  for (int i = 0; i < steps && mode != kAsleep; i++) step(t / float(steps), query);
}

void CBox::step(float t, CCollisionInfo* query) {
  if (mass <= 0) {
    mode = kAsleep;
    return;
  }
  if (lengthSquared(position) > 25000000.0f) {
    mode = kAsleep;
    return;
  }
  // The floor under the centre.
  floorHeight = -9999.9f;
  if (runSegment(query, position, position - CVector(0, 10, 0))) floorHeight = query->hitPoint.y;

  const CVector h = size * 0.5f;
  SScrape corners[8];
  const CVector kSigns[8] = {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1},
                             {1, 1, 1},  {-1, 1, 1},  {-1, 1, -1},  {1, 1, -1}};
  for (int i = 0; i < 8; i++) corners[i].offset = CVector(h.x * kSigns[i].x, h.y * kSigns[i].y, h.z * kSigns[i].z);

  // The spin loses a tenth each thirtieth of a second, the game's own frame: as much a second
  // in shorter steps and in a long frame's.
  angularVelocity = angularVelocity * std::pow(0.9f, t * physics::kStepsPerSecond);
  force = force + unrotate(matrix, CVector(0, -kBoxGravity * mass, 0));

  // Integration.
  const CVector acceleration = rotate(matrix, force * (1.0f / mass));
  const CVector angularAcceleration(divideOrZero(torque.x, inertia.x), divideOrZero(torque.y, inertia.y),
                                    divideOrZero(torque.z, inertia.z));
  force = torque = CVector(0, 0, 0);
  CVector w = angularVelocity + angularAcceleration * t;
  const float spin = std::sqrt(lengthSquared(w));
  if (spin > kMaxBoxSpin) w = w * (kMaxBoxSpin / spin);
  const CVector v = velocity + acceleration * t;
  const CVector x = position + v * t;
  CMatrix turn, next;
  turn.fromEuler(CEulerAngles{w.x * t, w.y * t, w.z * t});
  next.multiply(matrix, turn);

  // Corners. reach: the length of the probe the corner's fraction is taken along.
  bool contact[8] = {};
  float reach[8];
  for (SScrape& c : corners) {
    const int i = int(&c - corners);
    c.end = x + rotate(next, c.offset);
    c.direction = rotate(matrix, c.offset);
    const CVector start = position + c.direction;
    float length = std::sqrt(lengthSquared(c.direction));
    c.direction = length > 0.01f ? c.direction * (1.0f / length) : CVector(0, -1, 0);
    c.fraction = 1e30f;
    c.normal = CVector(0, 1, 0);
    reach[i] = 1.0f;
    if (!(c.end.y < floorHeight)) {
      if (mode != kFullCorners) continue;
      if (runSegment(query, c.end - c.direction, c.end)) {
        c.fraction = query->hitFraction;
        c.normal = query->hitNormal;
        contact[i] = true;
        continue;
      }
      const float travel = std::sqrt(lengthSquared(c.end - start));
      if (travel > kCornerSweep && runSegment(query, start, c.end)) {
        // Its path crossed a surface: it is pushed back along the path to where it met it.
        c.direction = (c.end - start) * (1.0f / travel);
        reach[i] = travel;
        c.fraction = query->hitFraction;
        c.normal = query->hitNormal;
        contact[i] = true;
      }
    } else {
      contact[i] = true;
      c.normal = CVector(0, 1, 0);
      if (mode == kFullCorners) {
        // The fraction along the corner's own probe (from one unit above the corner down to it)
        // at which the floor lies, so that the push is the depth under the floor.
        c.direction = CVector(0, -1, 0);
        c.fraction = 1 - (floorHeight - c.end.y);
      }
    }
  }

  // Commit.
  matrix = next;
  matrix.toEuler(orientation);
  velocity = v;
  localVelocity = unrotate(matrix, v);
  angularVelocity = w;
  position = x;

  // Contacts.
  int count = 0;
  for (bool c : contact) count += c;
  if (count > 0) {
    // In mode 2 the box leaves the surface along its normal, by how deep past it the corner's
    // probe ended: pushed along the probe itself, a corner that meets a wall would drive the box
    // down through the floor it stands on.
    auto push = [&](const SScrape& c, float k) {
      const int i = int(&c - corners);
      if (mode != kFullCorners) return CVector(0, c.end.y - floorHeight, 0);
      const float depth = (1 - c.fraction) * reach[i] * -dot(c.normal, c.direction);
      return c.normal * (-depth * k);
    };
    auto bounce = [&](const CVector& worldNormal, float e) {
      const CVector n = unrotate(matrix, worldNormal);
      localVelocity = (localVelocity - n * (2 * dot(n, localVelocity))) * e;
      velocity = rotate(matrix, localVelocity);
      angularVelocity = CVector(0, 0, 0);
    };
    const CVector support = unrotate(matrix, CVector(0, kBoxGravity * mass, 0));
    const float k = count == 1 ? 1.001f : 1.01f;
    int strongest = -1;
    float strongestPush = 0;
    for (int i = 0; i < 8; i++) {
      if (!contact[i]) continue;
      float p = std::sqrt(lengthSquared(push(corners[i], k)));
      if (strongest < 0 && count <= 2) strongest = i;
      if (p > strongestPush) {
        strongestPush = p;
        strongest = i;
      }
    }
    if (strongest >= 0) position = position - push(corners[strongest], k);
    const CVector before = localVelocity;
    const CVector normal = strongest >= 0 ? corners[strongest].normal : CVector(0, 1, 0);
    bounce(normal, count == 1 ? 0.5f : 0.125f);
    const CVector f = (localVelocity - before) * (mass / t);
    for (int i = 0; i < 8; i++) {
      if (!contact[i]) continue;
      const CVector& o = corners[i].offset;
      if (count <= 2) torque = torque + cross(o, f) * 0.1f;
      torque = torque + cross(o, support * (1.0f / float(count)));
    }
    contactCount = count >= 3 ? 3 : count;
    torque = torque * (count == 1 ? 0.6f : count == 2 ? 0.5f : 0.4f);
  }

  // Sleep.
  if (std::sqrt(lengthSquared(localVelocity)) < 1.0f) {
    int resting = 0;
    for (const SScrape& c : corners) resting += std::fabs(c.end.y - floorHeight) <= 0.1f;
    if (resting >= 4 || (resting > 2 && std::sqrt(lengthSquared(angularVelocity)) < 0.2f)) mode = kAsleep;
  }
}

void CBox::saveState(COutStream* s, const char* p) const {
  writeFormatted(s, "%sboxVersion\n", p);
  writeFormatted(s, "%s%d\n", p, 1);
  writeFormatted(s, "%sboxStateInfo\n", p);
  writeFormatted(s, "%s%f,%f,%f\n", p, position.x, position.y, position.z);
  writeFormatted(s, "%s%f,%f,%f\n", p, orientation.pitch, orientation.bank, orientation.heading);
  writeFormatted(s, "%s%f,%f,%f\n", p, size.x, size.y, size.z);
  writeFormatted(s, "%s%f\n", p, mass * kBoxGravity);
  writeFormatted(s, "%s%f,%f,%f\n", p, localVelocity.x, localVelocity.y, localVelocity.z);
  writeFormatted(s, "%s%f,%f,%f\n", p, angularVelocity.x, angularVelocity.y, angularVelocity.z);
  writeFormatted(s, "%s%d\n", p, mode);
}

bool CBox::loadState(CInStream* s) {
  int version = 0, newMode = 0;
  CVector at, edges, lv, w;
  CEulerAngles angles{};
  float weight = 0;
  if (skipLines(s, 1) != 1 || readFormatted(s, " %d", &version) != 1 || skipLines(s, 2) != 2 ||
      readFormatted(s, " %f,%f,%f", &at.x, &at.y, &at.z) != 3 ||
      readFormatted(s, " %f,%f,%f", &angles.pitch, &angles.bank, &angles.heading) != 3 ||
      readFormatted(s, " %f,%f,%f", &edges.x, &edges.y, &edges.z) != 3 || readFormatted(s, " %f", &weight) != 1 ||
      readFormatted(s, " %f,%f,%f", &lv.x, &lv.y, &lv.z) != 3 || readFormatted(s, " %f,%f,%f", &w.x, &w.y, &w.z) != 3 ||
      readFormatted(s, " %d", &newMode) != 1) {
    mode = kAsleep;
    return false;
  }
  setup(at, angles, edges, weight);
  localVelocity = lv;
  angularVelocity = w;
  velocity = rotate(matrix, lv);
  mode = mass > 0 && newMode >= kAsleep && newMode <= kFullCorners ? newMode : kAsleep;
  return true;
}
