// Game camera modes and the camera path clock; the per-frame step is in gamecameraupdate.cpp.
#include "core/game/gamecamera.h"

#include <algorithm>

#include "core/actors/campath.h"
#include "core/game/game.h"
#include "core/characters/character.h"

namespace gamecamera {

// Wide enough that a lock-on in practice blends from any range, leaving the transition time to
// decide.
constexpr float kLockOnTransitionDistance = 99999.0f;
constexpr float kDegrees = kPi / 180.0f;

}  // namespace gamecamera

// The clock stops at the path's end instead of wrapping: at 9.9 of 10 seconds, speed 1 and a step
// of 0.2 give 10. The inner max keeps the upper bound from falling below the lower one, which
// std::clamp requires.
void CGameCamera::advancePath(float dt) {
  if (mode != kModePath) return;
  auto* path = static_cast<CCameraPathActor*>(castActor(modeActor, gCameraPathActorType.hash));
  if (!path) return;
  pathTime = std::clamp(pathTime + pathSpeed * dt, 0.0f, std::max(0.0f, path->path.getTotalDuration()));
}

// The distance runs from target, the hero noted by the last update, to the actor, not from the
// camera. Without a target the move is a plain cut.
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

// The actor's class is not tested here; update falls back to normal mode if it is no camera path.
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
  // Asking again while already normal must not restart the cut or drop a running blend.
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
  // Degrees become radians. For an unscaled matrix the last term is 1 when the actor is upright
  // and -1 when it is upside down, which mirrors the start angle.
  orbitAngle = startAngle * gamecamera::kDegrees * actor->matrix.m[1][1];
  beginTransition(actor, maxTransitionDistance, transitionTime, kCutBlendActor);
}

void CGameCamera::setLockOnMode(COrvexActor* actor, float radius, float heightScale, float height, float angle,
                                float, float transitionTime, float) {
  if (!actor) return;
  setOrbitMode(actor, radius, 0.0f, heightScale, height, gamecamera::kLockOnTransitionDistance, transitionTime, angle, 0.0f,
               0.0f);
  // setOrbitMode clears lockOn, so the flag has to be set after it.
  lockOn = true;
}

void CGameCamera::setFollowMode(COrvexActor* actor, float maxTransitionDistance, float transitionTime, float,
                                float) {
  if (!actor) return;
  mode = kModeFollow;
  modeActor = actor;
  beginTransition(actor, maxTransitionDistance, transitionTime, kCutBlendActor);
}
