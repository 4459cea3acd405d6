// The character's collide-and-slide move: the capsule swept along a displacement at most three
// times, sliding along what it touches, then stepping down small drops and falling off big ones;
// and the per-frame move by velocity, walk step and the motion's own displacement.
#include <algorithm>
#include <cmath>

#include "core/actors/door.h"
#include "core/characters/movementquery.h"
#include "core/physics/vecops.h"
#include "core/characters/character.h"
#include "core/state/game.h"
#include "core/state/mission.h"

using namespace vecops;

namespace movementslide {
constexpr float kBackOff = 0.01f * 0.5f;
constexpr int kMaxSweeps = 3;
constexpr float kTinyFraction = 1e-6f;
constexpr float kLeastApproach = 0.1f;
constexpr float kOnGround = 0.01f;
// A steep fall that meets something loses speed to it as if it were airborne.
constexpr float kSteepDrop = -0.9f;
// A drop smaller than this is stepped down rather than fallen.
constexpr float kStepDown = 3.0f;
constexpr float kLandingSpeed = 10.0f;
constexpr float kMaxStepSpeed = 100.0f;
constexpr float kOutOfWorld = 200.0f;
constexpr int kAlive = 0;

bool isZero(const CVector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

CVector limitLength(const CVector& v, float most) {
  const float l = std::sqrt(lengthSquared(v));
  return l > most ? v * (most / l) : v;
}
}  // namespace movementslide

void CCharacter::slideMove(CVector& d) {
  using namespace movementslide;
  const CVector incoming = unit(d);
  CScratchMoveQuery q;
  for (int sweep = 0; sweep < kMaxSweeps && contactCount < kMaxContacts; sweep++) {
    const float length = std::sqrt(lengthSquared(d));
    if (length == 0) break;
    q.reset();
    CVector lower, upper;
    float capsuleRadius;
    getCollisionCapsule(lower, upper, capsuleRadius);
    const CVector swept = d * (1 + kBackOff / length);
    q->probe = SProbe::movingCapsule(lower, upper, capsuleRadius, swept);
    q->probe.queryClass = 0;
    q->probe.ignored = this;
    attemptedMove[contactCount] = d;
    const bool hit = worldQuery()->sweep(q->probe, &q->hit);
    CVector n(0, 0, 0);
    if (hit) {
      const int slot = contactCount;
      contactPart[slot] = q->hit.face >= 0 ? q->hit.face : q->hit.part;
      contactNormal[slot] = n = q->hit.normal;
      for (int i = 0; i < 3; i++) contactInfo[slot].corners[i] = q->hit.triangle[i];
      if (q->hit.actor) {
        lastHitActor = q->hit.actor;
        if (castActor(q->hit.actor, gDoorType.hash)) doorBumped = true;  // a creature reads it
      }
      collided = true;
      lastHitGroundType = q->hit.groundType;
      contactCount++;
    }
    float f = hit ? q->hit.fraction : 1.0f;
    if (std::fabs(f) < kTinyFraction) f = 0;
    if (f < 0) {
      // Started inside something: out along its normal, and try again from there.
      const CVector out = position + n * (f * dot(swept, n) + kBackOff);
      setLocation(&out, nullptr);
      continue;
    }
    if (hit) {
      const float approach = std::max(std::fabs(dot(d, n)) / length, kLeastApproach);
      f = f * (1 + kBackOff / length) - kBackOff / (length * approach);
      f = std::clamp(f, 0.0f, 1.0f);
    } else {
      f = std::min(f, 1.0f);
    }
    const CVector moved = position + d * f;
    setLocation(&moved, nullptr);
    d = d * (1 - f);
    const float into = dot(d, n);
    d = d - n * into;
    if (airborne || d.y < kSteepDrop) {
      const float k = -into;
      const float left = std::sqrt(lengthSquared(d));
      if (left < k) {
        d = CVector(0, 0, 0);
        airborne = 0;
        break;
      }
      if (left > 0) d = d * (1 - k / left);
    }
    if (f > 0.9f) break;
    const CVector remaining = unit(d);
    if (incoming.y > -0.3f && incoming.y < 0.5f && std::fabs(remaining.y) > 0.9f) break;  // no climbing walls
  }
}

void CCharacter::moveWithCollision(const CVector& displacement) {
  using namespace movementslide;
  collided = false;
  lastHitActor = nullptr;
  lastHitGroundType = 1;
  contactCount = 0;
  for (int i = 0; i < kMaxContacts; i++) {
    contactPart[i] = -1;
    contactNormal[i] = attemptedMove[i] = CVector(0, 0, 0);
    contactInfo[i] = SContactTriangle{};
  }
  if (motionIgnoresCollision()) {
    velocity = CVector(0, 0, 0);
    return;
  }
  CVector w;
  matrix.transform(w, displacement);
  float ground = collisionProbe();
  const bool stood = std::fabs(position.y - ground) < kOnGround && w.y <= 0;
  if (stood && w.x == 0 && w.z == 0) {
    airborne = 0;
    velocity = CVector(0, 0, 0);
    return;
  }
  const CVector old = position;
  const float dt = gGameState.getTimeStep();
  // A frame of no time has no speed to tell: the velocity is left as it was.
  auto velocityOfMove = [&](float most) {
    if (dt <= 0) return;
    CVector v;
    matrix.transformTransposed(v, (position - old) * (1 / dt));
    velocity = limitLength(v, most);
  };
  if (airborne) {
    slideMove(w);
    velocityOfMove(INFINITY);
    if (lengthSquared(velocity) < kLandingSpeed * kLandingSpeed) airborne = 0;
  } else {
    CVector across(w.x, 0, w.z);
    if (!isZero(across)) slideMove(across);
    ground = collisionProbe();
    if (position.y <= ground && softBodyState <= 0) {
      const CVector raised(position.x, ground, position.z);
      setLocation(&raised, nullptr);
    }
    bool stepping = false;
    const float v = position.y + w.y - ground;
    CVector down(0, w.y, 0);
    if (v <= 0 || (stood && v < kStepDown)) {
      down.y = ground - position.y;
      stepping = true;
    }
    if (down.y != 0) slideMove(down);
    ground = collisionProbe();
    if (std::fabs(position.y - ground) < kOnGround)
      velocity = CVector(0, 0, 0);
    else if (stepping || collided)
      velocityOfMove(kMaxStepSpeed);
  }
  // Fallen out of the world: killed at the mission's death altitude, taken out well below it.
  if (position.y < gMissionState.deathAltitude && getLifeState() == kAlive) kill(EDamageType::kFall, nullptr, 0);
  if (position.y < gMissionState.deathAltitude - kOutOfWorld) gMissionState.setActorActive(this, false);
}

void CCharacter::moveByVelocity(float timeStep) {
  using namespace movementslide;
  setCharacterNoCollision(this, wantsNoCollision());
  const float ground = collisionProbe();
  if (!airborne && position.y - ground >= kOnGround) airborne = 1;
  if (airborne) {
    moveWithCollision(velocity * timeStep);
    walkStep.y = 0;
  }
  if (airborne) {
    walkStep = CVector(0, 0, 0);
    model.motionDelta = CVector(0, 0, 0);
    return;
  }
  CVector step = walkStep + model.motionDelta;
  if (holdPosFlag && creatureFlag) step.x = step.z = 0;
  moveWithCollision(step);
}
