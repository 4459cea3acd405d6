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
