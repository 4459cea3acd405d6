// A small rigid-body simulation of one box that props, breakable pieces, dropped items and
// weapons embed: it falls, tests its corners against the floor or the set, bounces, turns its
// contacts into torque and goes to sleep when it lies still. Gravity 32 units per second squared.
#pragma once

#include <cstdint>

#include "engine/math/dirmat.h"
#include "engine/math/vector.h"

class CCollisionInfo;
class CInStream;
class COutStream;

struct SScrape {
  CVector offset;     // half-size corner offset, box frame
  CVector end;        // the corner's world position after the step
  float fraction;
  CVector normal;
  CVector direction;  // centre to corner, world axes
};

class CBox {
 public:
  enum : int32_t { kAsleep = 0, kFloorOnly = 1, kFullCorners = 2 };

  CVector position{0, 0, 0};
  CEulerAngles orientation{0, 0, 0};  // pitch, heading, bank
  CMatrix matrix{};
  CVector velocity{0, 0, 0};
  CVector localVelocity{0, 0, 0};
  CVector force{0, 0, 0};
  CVector angularVelocity{0, 0, 0};
  CVector torque{0, 0, 0};
  float mass = 0;
  CVector inertia{0, 0, 0};
  CVector size{0, 0, 0};
  int32_t mode = kAsleep;
  float floorHeight = -9999.9f;
  int32_t contactCount = 0;

  CBox() = default;
  ~CBox() = default;
  // A weight of 0 or less leaves the box asleep: it has no mass to move.
  void setup(const CVector& position, const CEulerAngles& orientation, const CVector& size, float weight);
  void setup(const CVector& position, const CEulerAngles& orientation, float weight);
  void setVelocity(const CVector* velocity, const CVector* angularVelocity);
  // query: the owner's, with the owner (and what it carries) already ignored. A long time step
  // runs as several equal steps of at most a thirtieth of a second.
  void simulate(float timeStep, CCollisionInfo* query);
  void saveState(COutStream* stream, const char* prefix) const;
  // False when the text is cut short or malformed; the box is then left asleep.
  bool loadState(CInStream* stream);

 private:
  void setMass(float weight);
  void step(float timeStep, CCollisionInfo* query);
};
