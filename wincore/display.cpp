#include "wincore/display.h"

#include <strings.h>

#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "engine/base/settings.h"
#include "wincore/window.h"

int32_t gResourcesReleased = 0;
int32_t gLastWindowedMode = 1;

namespace {

// The OpenGL back end keeps its device across a focus change.
bool keepsDevice() { return strcasecmp(gRendererDLLPath, "kvigl.dll") == 0; }

void deviceBack() {
  gRenderReady = 1;
  reloadTextures();
  plat::setFocus(gMainWindowHandle);
}

}  // namespace

void videoSave() {
  if (gResourcesReleased) return;
  debugPrintf("videoSave\n");
  if (gRenderApi.APIDLLreleaseResources) {
    gRenderApi.APIDLLreleaseResources();
    gResourcesReleased = 1;
    gRenderReady = 0;
    return;
  }
  if (!keepsDevice()) {
    if (gRenderApi.APIDLLcloseDevice) gRenderApi.APIDLLcloseDevice();
    gRenderReady = 0;
  }
  if (gDisplay.windowMode == 0) plat::showWindow(gMainWindowHandle, plat::Show::Minimize);
}

void videoRestore() {
  debugPrintf("videoRestore\n");
  if (gRenderApi.APIDLLrestoreResources && gResourcesReleased) {
    gResourcesReleased = 0;
    gRenderApi.APIDLLrestoreResources();
    deviceBack();
    return;
  }
  if (keepsDevice()) {
    deviceBack();
    return;
  }
  if (!gRenderApi.APIDLLsetVideoMode) {
    gRenderReady = 0;
    return;
  }
  if (gRenderApi.APIDLLsetVideoMode(gDisplay.width, gDisplay.height, gDisplay.bpp, gFrameBufferRows, 0))
    deviceBack();
  else
    gRenderReady = 0;  // the drawing layer draws in software until a later mode change succeeds
}

void setWindowedMode(int mode) {
  // Without a device the window cannot go full screen. The software frame buffer (no back end
  // at all) stands in for the device and can.
  if (!gRenderApi.APIDLLsetVideoMode && hasRenderBackEnd() && mode == 0) mode = gLastWindowedMode;
  if (mode == gDisplay.windowMode) return;
  if (mode == 0) gLastWindowedMode = gDisplay.windowMode;
  gDisplay.windowMode = mode;
  if (gMainRenderWindow) gMainRenderWindow->applyVideoMode();
  if (mode == 0) {
    while (plat::showCursor(false) > 0) {
    }
  } else {
    plat::showCursor(true);
  }
}
