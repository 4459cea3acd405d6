#include "core/state/gamecamera.h"

#include "engine/base/stub.h"

SGameCameraList gGameCameras;

CGameCamera* getPlayerCamera() {
  traceStub("getPlayerCamera");
  return gGameCameras.count > 0 ? gGameCameras.cameras[0] : nullptr;
}

int getViewMode() {
  CGameCamera* camera = getPlayerCamera();
  return camera ? camera->viewMode : 0;
}

void CGameCamera::init(CCharacter* character) {
  traceStub("CGameCamera::init");
  target = character;
}

void CGameCamera::setViewRect(float left, float top, float right, float bottom) {
  viewLeft = left;
  viewTop = top;
  viewRight = right;
  viewBottom = bottom;
}
