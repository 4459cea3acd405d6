/*
 * Moves particles along ballistic arcs and settles what happens when they meet the world. launch
 * predicts the collision once, as a time along the arc or as a ground height, and step then
 * compares against that instead of querying the world each time. onImpact decides between an end
 * and a bounce, and a bounce off a predicted path predicts again. update splits long frames into
 * steps and publishes their length through gFlightStep, which fxTimeStep reads.
 */
#include "core/fx/orvexparticle.h"

#include <cmath>

#include "core/fx/fxworld.h"
#include "core/state/game.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/substeps.h"
#include "core/physics/vecops.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "engine/sound/sndmain.h"

using namespace vecops;

namespace {

// Set while a long frame's flight is walked in steps: what an impact measures is the step's time.
float gFlightStep = 0.0f;

}  // namespace

float fxTimeStep() { return gFlightStep > 0.0f ? gFlightStep : gGameState.dt; }

CVector randomLaunchVelocity() {
  const float a = randomFloat(kPi / 4, kPi / 2), h = randomFloat(0.0f, 2 * kPi);
  return CVector(std::cos(a) * std::cos(h) * 10.0f, std::sin(a) * 10.0f, std::cos(a) * std::sin(h) * 10.0f);
}

void COrvexParticle::launch(const CVector& p, const CVector* v, float l) {
  hitRoom = hitPart = hitBreaker = -1;
  hitGroundType = 0;
  acceleration = CVector(0, kGravity, 0);
  position = p;
  velocity = v ? *v : randomLaunchVelocity();
  moving = 1;
  life = l;
  // findGround reads position, velocity, acceleration and life, so all four must be set by now.
  if (collisionMode == kPathTest) {
    findGround();
  } else if (collisionMode == kGroundHeight) {
    CCollisionInfo query;
    query.setSegment(position, position + CVector(0, -10, 0));
    query.ignoreAllActors();
    // Measured once, up to 10 units straight down, and kept for the whole flight.
    groundHeight = fxCollideWorld(&query) ? query.hitPoint.y : kNoGround;
  }
}

void COrvexParticle::findGround() {
  CCollisionInfo query_;
  CCollisionInfo* query = &query_;
  query->setParabola(position, velocity, acceleration, life);
  query->ignoreAllActors();
  if (fxCollideWorld(query)) {
    // Used as seconds from now, which step counts down. A miss stores 999.9 instead.
    timeToImpact = query->hitFraction;
    hitNormal = query->hitNormal;
    hitRoom = query->roomIndex;
    hitPart = fxHitPart(*query);
    hitBreaker = query->breakerIndex;
    hitGroundType = query->groundType;
  } else {
    timeToImpact = kNoImpact;
  }
}

void COrvexParticle::clearGround() {
  hitRoom = hitPart = hitBreaker = -1;
  hitGroundType = 0;
  life = 0.0f;
}

void COrvexParticle::update() {
  if (!moving) {
    velocity = acceleration = CVector(0, 0, 0);
    return;
  }
  const float dt = fxTimeStep();
  // A long frame's flight is walked as the bodies' steps, so a bounce starts from where the last
  // step began at any frame rate.
  const int steps = physics::stepCount(dt);
  if (steps <= 1) {
    step(dt);
    return;
  }
  // Saved and restored, so an update made from inside another flight's step leaves that flight's
  // value intact.
  const float outer = gFlightStep;
  gFlightStep = dt / float(steps);
  for (int i = 0; i < steps && moving && life > 0.0f; i++) step(gFlightStep);
  gFlightStep = outer;
}

void COrvexParticle::step(float dt) {
  life -= dt;
  if (life < 0.0f) life = 0.0f;
  if (life <= 0.0f) return;
  previousPosition = position;
  // Exact for constant acceleration, so the steps stay on the arc that findGround tested. It needs
  // the velocity from before the step, hence the order.
  position = position + velocity * dt + acceleration * (0.5f * dt * dt);
  velocity = velocity + acceleration * dt;
  if (collisionMode == kPathTest) {
    timeToImpact -= dt;
    if (timeToImpact < 0.0f) {
      // Time from the step's start to the impact: with 0.005 s left and a step of 0.02, the timer
      // falls to -0.015 and t is 0.005.
      const float t = timeToImpact + dt;
      // The velocity of the end of the step: the impact point lies on the path from the start.
      const CVector startVelocity = velocity - acceleration * dt;
      position = previousPosition + startVelocity * t + acceleration * (0.5f * t * t);
      if (onImpact(hitNormal)) {
        life = 0.0f;
      } else {
        // A bounce restarts from the step's start, not from the surface. On a floor, velocity (3,
        // -10, 0) becomes (1.11, 3.7, 0).
        position = previousPosition;
        const CVector& n = hitNormal;
        velocity = (velocity - n * (2.0f * dot(n, velocity))) * kRestitution;
        findGround();
      }
    }
  } else if (collisionMode == kGroundHeight) {
    if (position.y < groundHeight) {
      position.y = groundHeight;
      if (onImpact(CVector(0, 1, 0)))
        life = 0.0f;
      else
        velocity.y *= -kRestitution;
    }
  }
}

void COrvexParticle::render() { FATAL("Base class shouldn't render"); }

int COrvexParticle::onImpact(const CVector&) { return 1; }

void COrvexParticle::attachSfx(uint32_t handle) {
  setSfxPosSource(handle, &position.x);
  setSfxVelSource(handle, &velocity.x);
}
