/*
 * Restarts a camera's follow, sets its view rectangle and turns blasts into shake and controller
 * rumble. The player camera is the first entry of gGameCameras, which SGameState::rebuildViews
 * refills. The shake calls only store strengths and times; nothing here moves the view.
 */
#include "core/state/gamecamera.h"

#include <algorithm>

#include "core/state/characterbase.h"
#include "core/state/heroes.h"
#include "core/state/services.h"
#include "wincore/vibration.h"

SGameCameraList gGameCameras;
SGameCamera* gDrawingCamera = nullptr;
float gCameraHeight = 6.0f;
float gCameraFacing = 1.0f;

SGameCamera* getPlayerCamera() { return gGameCameras.count > 0 ? gGameCameras.cameras[0] : nullptr; }

int getViewMode() {
  SGameCamera* camera = getPlayerCamera();
  return camera ? camera->viewMode : 0;
}

void noteCameraJumped() { gCoreServices.cameraJumped(); }

namespace gamecamera {

constexpr float kShakeDuration = 1.0f;
constexpr int kShakeRumbleKind = 6;

}  // namespace gamecamera

void SGameCamera::init(CCharacterBase* character) {
  // The view, its mode and the rooms the world linked it into belong to the view, not the follow.
  SGameCamera fresh;
  // Whatever is not copied into fresh, such as a running shake, falls back to its default when it
  // overwrites this camera.
  fresh.viewMode = viewMode;
  fresh.roomCount = roomCount;
  for (int i = 0; i < kMaxCameraRooms; i++) fresh.rooms[i] = rooms[i];
  fresh.setViewRect(viewLeft, viewTop, viewRight, viewBottom);
  *this = fresh;
  target = character;
  if (character) character->camera = this;
  noteCameraJumped();
  // This height is global, so restarting even the inset camera with null resets it.
  gCameraHeight = 6.0f;
}

void SGameCamera::setViewRect(float left, float top, float right, float bottom) {
  viewLeft = left;
  viewTop = top;
  viewRight = right;
  viewBottom = bottom;
}

bool SGameCamera::isLookUnchanged() const {
  // Exact comparison: the slightest offset counts as a changed look.
  return followOffset.x == 0.0f && followOffset.y == 0.0f && followOffset.z == kRestOffsetZ;
}

void SGameCamera::setShake(float target, float time) {
  jitterTarget = target;
  jitterTime = time;
}

void SGameCamera::shake(const CVector& point, float radius, float strength) {
  CCharacterBase* hero = gHeroes.heroes[0];
  // Distance counts from the first hero; the camera's own position serves only without one.
  const CVector centre = hero ? hero->position : position;
  const float reach = 3.0f * radius;
  // A blast with no reach shakes nothing (and must not divide by its zero reach).
  if (!(reach > 0.0f)) return;
  const float d = centre.subtract(point).length();
  if (d > reach) return;
  const float s = (reach - d) / reach * strength;
  // Falloff is quadratic: radius 10 reaches 30, so strength 2 at distance 15 gives s = 1 and 0.25
  // before the cap.
  shakeStrength = std::min(s * 0.25f * s, kMaxShakeStrength);
  shakeTime = gamecamera::kShakeDuration;
  rumbleController(gamecamera::kShakeRumbleKind, 0, shakeStrength, gamecamera::kShakeDuration);
}
