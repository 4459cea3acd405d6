// The character's ground: the cached probe below the capsule and the owner it stands on, gravity,
// and riding an owner that moves.
#include <cmath>
#include <cstring>

#include "core/characters/movementquery.h"
#include "core/characters/character.h"
#include "core/state/game.h"
#include "core/world/orvexset.h"
#include "engine/model/motion.h"

namespace movementground {
constexpr float kNoGround = 9999.0f;
constexpr float kProbeDepth = 30.0f;
constexpr float kSkin = 0.01f;
constexpr float kOnGround = 0.01f;
constexpr int32_t kWaterGround = 6;
// Posture class of a character that must not be carried by what it touches.
constexpr int kUnriddenPosture = 3;
}  // namespace movementground

float CCharacter::collisionProbe() {
  using namespace movementground;
  if (groundCache != kNoGround) return groundCache;
  {
    CScratchMoveQuery q;
    const float sphere = radius - kSkin;
    const CVector start(position.x, position.y + height - radius - kSkin, position.z);
    q->probe = SProbe::movingSphere(start, sphere, CVector(start.x, start.y - kProbeDepth, start.z));
    q->probe.ignoredClasses = "CCharacter";
    q->probe.queryClass = 8;
    if (worldQuery()->sweep(q->probe, &q->hit)) {
      groundCache = start.y - kProbeDepth * q->hit.fraction - sphere;
      // Standing on an actor links the character to it, so the actor carries it when it moves.
      if (q->hit.actor && getPostureClass() != kUnriddenPosture)
        setOwner(q->hit.actor);
      else
        clearOwner();
      groundType = q->hit.groundType;
    } else {
      clearOwner();
      groundCache = start.y - sphere - kProbeDepth;
    }
  }
  waterHeight = gOrvexSet.getWaterHeight(position);
  if (waterHeight > groundCache) groundType = kWaterGround;
  return groundCache;
}

bool CCharacter::isOnGround() { return std::fabs(position.y - collisionProbe()) < movementground::kOnGround; }

bool CCharacter::motionIgnoresCollision() {
  if (!hasModel() || !model.motionList) return false;
  const SMotion* motion = model.getCurrentMotion();
  return motion && std::strstr(motion->name, "noCollision") != nullptr;
}

void CCharacter::applyGravity(float timeStep, float scale) {
  if (motionIgnoresCollision()) {
    velocity = CVector(0, 0, 0);
    return;
  }
  velocity.y -= gGameState.gravity * timeStep * scale;
}

void CCharacter::getCollisionCapsule(CVector& lower, CVector& upper, float& capsuleRadius) const {
  // Along the character's up axis, the second column of its matrix.
  const CVector up(matrix.m[0][1], matrix.m[1][1], matrix.m[2][1]);
  lower = position.add(up.scaled(radius + movementground::kSkin));
  upper = position.add(up.scaled(height - radius));
  capsuleRadius = radius;
}

void CCharacter::onOwnerMessage(SOwnerMessage* message) {
  COrvexActor* const oldOwner = owner;
  if (!oldOwner) return;
  if (message->kind == 1 && std::fabs(position.y - collisionProbe()) < movementground::kOnGround)
    setLocation(&message->newPosition, &message->newOrientation);
  clearOwner();
  groundCache = movementground::kNoGround;
  collisionProbe();
  // An owner that is going away must not be taken up again by the probe.
  if (message->kind == 0 && owner == oldOwner) clearOwner();
}
