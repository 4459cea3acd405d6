// Game camera modes, shakes and the camera path clock; the per-frame step is in gamecameraupdate.cpp.
#include "core/state/gamecamera.h"

#include <algorithm>

#include "core/actors/campath.h"
#include "core/game/game.h"
#include "core/state/character.h"
#include "core/state/heroes.h"
#include "wincore/vibration.h"

namespace gamecamera {

constexpr float kRestOffsetZ = -10.0f;
constexpr float kShakeDuration = 1.0f;
constexpr int kShakeRumbleKind = 6;
constexpr float kLockOnTransitionDistance = 99999.0f;
constexpr float kDegrees = kPi / 180.0f;

}  // namespace gamecamera

bool CGameCamera::isLookUnchanged() const {
  return followOffset.x == 0.0f && followOffset.y == 0.0f && followOffset.z == gamecamera::kRestOffsetZ;
}

void CGameCamera::setShake(float target, float time) {
  jitterTarget = target;
  jitterTime = time;
}

void CGameCamera::shake(const CVector& point, float radius, float strength) {
  CCharacter* hero = gHeroes.heroes[0];
  const CVector centre = hero ? hero->position : position;
  const float reach = 3.0f * radius;
  // A blast with no reach shakes nothing (and must not divide by its zero reach).
  if (!(reach > 0.0f)) return;
  const float d = centre.subtract(point).length();
  if (d > reach) return;
  const float s = (reach - d) / reach * strength;
  shakeStrength = std::min(s * 0.25f * s, kMaxShakeStrength);
  shakeTime = gamecamera::kShakeDuration;
  rumbleController(gamecamera::kShakeRumbleKind, 0, shakeStrength, gamecamera::kShakeDuration);
}

void CGameCamera::advancePath(float dt) {
  if (mode != kModePath) return;
  auto* path = static_cast<CCameraPathActor*>(castActor(modeActor, gCameraPathActorType.hash));
  if (!path) return;
  pathTime = std::clamp(pathTime + pathSpeed * dt, 0.0f, std::max(0.0f, path->path.getTotalDuration()));
}

void CGameCamera::beginTransition(COrvexActor* actor, float maxTransitionDistance, float transitionTime,
                                  int32_t blendState) {
  if (transitionTime > 0.0f && target && actor &&
      target->position.subtract(actor->position).length() < maxTransitionDistance) {
    cutState = blendState;
    transitionHold = transitionTime;
  } else {
    cutState = kCutJump;
  }
}

void CGameCamera::setPathActor(COrvexActor* pathActor, float transitionTime, float startTime, float timeFactor) {
  gGame.setTimeFactor(timeFactor, 0.0f);
  mode = kModePath;
  pathSpeed = 1.0f;
  modeActor = pathActor;
  pathTime = startTime;
  if (transitionTime > 0.0f) {
    cutState = kCutBlendPath;
    transitionHold = transitionTime;
  } else {
    cutState = kCutJump;
    transitionHold = 0.0f;
  }
}

void CGameCamera::setNormalMode(float maxTransitionDistance, float transitionTime) {
  if (mode == kModeNormal) return;
  mode = kModeNormal;
  cutState = kCutJump;
  transitionHold = 0.0f;
  modeActor = nullptr;
  if (transitionTime > 0.0f && target && target->position.subtract(position).length() < maxTransitionDistance) {
    cutState = kCutBlendPath;
    transitionHold = transitionTime;
  }
}

void CGameCamera::setOrbitMode(COrvexActor* actor, float radius, float rate, float heightScale, float height,
                               float maxTransitionDistance, float transitionTime, float startAngle, float,
                               float) {
  if (!actor) return;
  mode = kModeOrbit;
  lockOn = false;
  modeActor = actor;
  orbitRadius = radius;
  orbitRate = rate;
  orbitHeight = height;
  orbitHeightScaled = (actor->localBoxMax.y - actor->localBoxMin.y) * heightScale;
  orbitAngle = startAngle * gamecamera::kDegrees * actor->matrix.m[1][1];
  beginTransition(actor, maxTransitionDistance, transitionTime, kCutBlendActor);
}

void CGameCamera::setLockOnMode(COrvexActor* actor, float radius, float heightScale, float height, float angle,
                                float, float transitionTime, float) {
  if (!actor) return;
  setOrbitMode(actor, radius, 0.0f, heightScale, height, gamecamera::kLockOnTransitionDistance, transitionTime, angle, 0.0f,
               0.0f);
  lockOn = true;
}

void CGameCamera::setFollowMode(COrvexActor* actor, float maxTransitionDistance, float transitionTime, float,
                                float) {
  if (!actor) return;
  mode = kModeFollow;
  modeActor = actor;
  beginTransition(actor, maxTransitionDistance, transitionTime, kCutBlendActor);
}
