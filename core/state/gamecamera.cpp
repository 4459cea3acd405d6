#include "core/state/gamecamera.h"

#include "core/state/character.h"
#include "core/state/services.h"

SGameCameraList gGameCameras;
CGameCamera* gDrawingCamera = nullptr;
float gCameraHeight = 6.0f;
float gCameraFacing = 1.0f;

CGameCamera* getPlayerCamera() { return gGameCameras.count > 0 ? gGameCameras.cameras[0] : nullptr; }

int getViewMode() {
  CGameCamera* camera = getPlayerCamera();
  return camera ? camera->viewMode : 0;
}

void noteCameraJumped() { gCoreServices.cameraJumped(); }

void CGameCamera::init(CCharacter* character) {
  // The view, its mode and the rooms the world linked it into belong to the view, not the follow.
  CGameCamera fresh;
  fresh.viewMode = viewMode;
  fresh.roomCount = roomCount;
  for (int i = 0; i < kMaxCameraRooms; i++) fresh.rooms[i] = rooms[i];
  fresh.setViewRect(viewLeft, viewTop, viewRight, viewBottom);
  *this = fresh;
  target = character;
  if (character) character->camera = this;
  noteCameraJumped();
  gCameraHeight = 6.0f;
}

void CGameCamera::setViewRect(float left, float top, float right, float bottom) {
  viewLeft = left;
  viewTop = top;
  viewRight = right;
  viewBottom = bottom;
}
