#include "wincore/window.h"

#include <new>

#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "platform/gpu/framebuffer.h"
#include "platform/os/os.h"
#include "wincore/winrun.h"

SWindowGeometry gWindowGeometry;
CRenderWindow* gMainRenderWindow = nullptr;
HWND gMainWindowHandle = nullptr;

namespace {

// Without a renderer the software frame buffer stands in for the video mode: it is made at the
// display size and presented into the window.
bool applySoftwareMode(CRenderWindow* w) {
  if (!plat::openFrameBuffer(w->handle, gDisplay.width, gDisplay.height, gDisplay.windowMode == 0)) {
    debugPrintf("**WARNING** Software frame buffer %dx%d is beyond what the software path holds\n",
                gDisplay.width, gDisplay.height);
    CMini3D::useSoftwareFrameBuffer();
    return false;
  }
  CMini3D::useSoftwareFrameBuffer();
  debugPrintf("Software frame buffer %dx%dx%d\n", gDisplay.width, gDisplay.height, gDisplay.bpp);
  return true;
}

}  // namespace

bool CRenderWindow::applyVideoMode() {
  appliedWidth = appliedHeight = 0;
  if (clientWidth < 1 || clientHeight < 1) return true;
  if (!primary) return true;  // secondary render windows come with the window manager

  int mode = gDisplay.windowMode;
  if (gRenderApi.APIDLLsetWindow) gRenderApi.APIDLLsetWindow(handle, mode != 0);
  if (mode == 2) {
    gDisplay.width = gWindowGeometry.resizableWidth;
    gDisplay.height = gWindowGeometry.resizableHeight;
  } else {
    gDisplay.width = gWindowGeometry.fullScreenWidth;
    gDisplay.height = gWindowGeometry.fullScreenHeight;
  }
  plat::setWindowMode(handle, gDisplay.width, gDisplay.height, mode == 0, mode == 2);
  plat::getClientSize(handle, &clientWidth, &clientHeight);

  if (!gRenderApi.APIDLLsetVideoMode) return hasRenderBackEnd() ? true : applySoftwareMode(this);
  gRenderReady = gRenderApi.APIDLLsetVideoMode(gDisplay.width, gDisplay.height, gDisplay.bpp, gFrameBufferRows, 0);
  if (!gRenderReady) return false;
  appliedWidth = gDisplay.width;
  appliedHeight = gDisplay.height;
  gRenderReady = 1;
  return true;
}

void createMainWindow() {
  int screenWidth, screenHeight;
  plat::getScreenSize(&screenWidth, &screenHeight);
  gDisplay.width = screenWidth;
  gDisplay.height = screenHeight;

  if (gMainRenderWindow) {
    plat::closeWindow(gMainRenderWindow->handle);
    delete gMainRenderWindow;
    gMainRenderWindow = nullptr;
  }
  auto* w = new (std::nothrow) CRenderWindow;
  if (!w) FATAL("Unable to allocate primary application window.");
  w->primary = true;
  w->handle = plat::openWindow(gApplication.title, screenWidth, screenHeight, false, gDisplay.windowMode == 2);
  plat::getClientSize(w->handle, &w->clientWidth, &w->clientHeight);
  gMainRenderWindow = w;
  gMainWindowHandle = w->handle;
  if (!w->applyVideoMode()) plat::exitNow(1);
}
