// Rigid bodies: a solid box with mass and inertia that falls under gravity, tumbles, and
// either bounces off the set by impulse or rests on it. Steps run one at a time: the step
// length, the accumulators, the candidate and next states and one collision query are shared.
#pragma once

#include <cstdint>

#include "engine/math/box.h"
#include "engine/math/dirmat.h"
#include "engine/math/vector.h"

class CCollisionInfo;
class CInStream;
class CRigidBody;

class CSimState {
 public:
  CVector position{0, 0, 0};
  CMatrix orientation;  // body to world
  CVector linearMomentum{0, 0, 0};
  CVector angularMomentum{0, 0, 0};
  float mass = 0;
  CVector inertia{0, 0, 0};  // the inertia tensor's diagonal in body axes
  // Derived by computeDerived.
  CVector bodyVelocity{0, 0, 0};
  CVector velocity{0, 0, 0};
  CVector bodyAngularVelocity{0, 0, 0};
  CVector angularVelocity{0, 0, 0};

  CSimState() { orientation.identity(); }
  // Zero with identity orientation; the shared accumulators are cleared too.
  void reset();
  void scale(float s);
  CSimState scaled(float s) const;
  static CSimState sum(const CSimState& a, const CSimState& b);
  static CSimState difference(const CSimState& a, const CSimState& b);
  void computeLinearVelocity();
  void computeAngularVelocity();
  void computeDerived();
  void setAngularMomentumFromVelocity();
  // Caps the angular speed at 6 pi and re-orthonormalizes the orientation.
  void limitAngularVelocity();
  static CSimState derivative(CRigidBody* body, const CSimState& state);
  CEulerAngles& getOrientation(CEulerAngles& out) const;
};

class CIntegrator {
 public:
  enum { kExplicitEuler = 1, kSemiImplicitEuler = 3 };
  // The state integrated over the shared step length; any other method gives a zero state.
  static CSimState step(CRigidBody* body, const CSimState& state, int method);
};

class CRigidBody {
 public:
  CVector force{0, 0, 0};
  CVector torque{0, 0, 0};
  CSimState state;
  CVector centreOffsets[2] = {{0, 0, 0}, {0, 0, 0}};  // their sum: the centre of mass, body axes
  uint8_t support = 0;
  CVector supportNormal{0, 0, 0};
  CVector supportPoint{0, 0, 0};
  // A supported body that has come to rest sleeps: its steps do nothing until it is given
  // momentum, moved from where it fell asleep, or its support is no longer under it.
  uint8_t asleep = 0;
  CVector sleepPosition{0, 0, 0};

  CRigidBody() = default;
  virtual ~CRigidBody() = default;
  virtual void readSimStream(CInStream* stream, const char* name);
  // Gravity and the support's push into the body's accumulators (body axes).
  virtual void computeForces(const CSimState& on);
  virtual void integrate();
  virtual void respondToCollision();

  // A frame: several equal steps when it is longer than a thirtieth of a second.
  void simulate(float dt);
  static CCollisionInfo* getCollisionInfo();
  static void setBounds(const CBoundingBox3D* box);
  void loadSimFile(const char* name);

  CVector centreOffset() const;
  // The current box placed by the state, swept by the given motion, into the shared query.
  void buildBoxPolyhedron(const CSimState& at, const CVector& sweep);
  void checkCollision();
  void findContactPoint(CVector* out) const;
  // pressed: the speed the support's push took out along its normal during this step.
  void restOnContact(const CVector& normal, const CVector& point, float pressed);
  // A pressed body that met nothing: still on its support when it finds it just below.
  void keepSupport(const CVector& normal, float pressed);
  // A sleeping body's support still just below it; when gone the support is cleared.
  bool isSupportUnder();
  void bounceOnContact();
  // The impulse of a contact at the point (restitution 0.5) into the state, unless the body is
  // already leaving the surface there; returns it (negative: leaving, nothing applied).
  float applyContactImpulse(CSimState& s, const CVector& normal, const CVector& point) const;

 private:
  void step(float dt);
  // Puts back above the surface a corner that the body's turn took through it during the step
  // that began at start.
  void keepCornersOut(const CSimState& start);
};

struct SCollisionImpulse {
  struct SBody {
    float mass;
    CVector inertia;
    CVector position;
    CVector contactVelocity;
    CMatrix orientation;
    CVector offset;  // from the centre of mass to the contact point
    float inverseMass;
    float angularTerm;
    CMatrix inverseInertia;  // world axes
  };
  float restitution;
  CVector normal;
  CVector point;
  SBody bodies[2];  // a body of mass 0 takes no part
};
float computeCollisionImpulse(SCollisionImpulse* impulse);
