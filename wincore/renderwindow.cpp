// The render window, the video mode it applies, and the main window.
#include <new>

#include "engine/base/fatal.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "platform/gpu/framebuffer.h"
#include "platform/os/os.h"
#include "platform/window/sdlevents.h"
#include "wincore/keyboard.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

// Where the windowed modes come back to. sizeHandling records the primary window's position and,
// in mode 2, its client size; applyVideoMode reads them, so a trip through full screen keeps them.
SWindowGeometry gWindowGeometry;
intptr_t gMessageResult = 0;
// While this is set, or gSizeMoveDepth is above zero, sizeHandling holds back the mode change.
CWindow* gSizingWindow = nullptr;
int32_t gSizeMoveDepth = 0;
CRenderWindow* gMainRenderWindow = nullptr;
CRenderWindow* gCurrentMainRenderWindow = nullptr;
// Non-zero while applyVideoMode restyles and moves the primary window; sizeHandling then only
// invalidates and records nothing.
uint8_t gApplyingStyles = 0;
HWND gMainWindowHandle = nullptr;

namespace {

// Without a back end the software frame buffer stands in for the video mode: it is made at the
// display size and presented into the window.
bool applySoftwareMode(CRenderWindow* w) {
  // CMini3D is switched to the software frame buffer whether or not it opens; only the result
  // differs, and on false applyVideoMode leaves the applied size at 0x0.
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

// Reads gMainWindowHandle at each call, so it follows a replaced main window.
void moveCursorInMainWindow(int x, int y) { plat::warpCursor(gMainWindowHandle, x, y); }

}  // namespace

CRenderWindow::~CRenderWindow() { releaseExtra(); }

// False can also mean that the window exists but its video mode could not be set.
bool CRenderWindow::create(const SWindowCreate& record) {
  if (!CWindow::create(record)) return false;
  return applyVideoMode();
}

// The back end's extra window was made from this handle, so it goes before the window itself.
void CRenderWindow::destroy() {
  releaseExtra();
  CWindow::destroy();
}

// The base class goes first, and the handle is tested after it because a message may end the
// window. The end of a drag runs sizeHandling again, which can then apply the size it held back.
intptr_t CRenderWindow::windowProc(uint32_t message, uintptr_t first, intptr_t second) {
  intptr_t result = CWindow::windowProc(message, first, second);
  if ((message == plat::kWmSize || message == plat::kWmExitSizeMove) && handle) {
    measureClient();
    sizeHandling();
  }
  return result;
}

intptr_t CRenderWindow::onPaint() {
  if (primary) {
    plat::validate(handle);  // the renderer presents the frames
    return 1;
  }
  drawContent();
  return 0;
}

void CRenderWindow::onSize() {
  CWindow::onSize();
  sizeHandling();
}

void CRenderWindow::drawContent() {}

// Compares the client size with the size last applied and sets the mode again when they differ. In
// full screen (mode 0) it neither records nor applies anything. A failed mode leaves 0x0 applied,
// so the next size event in a window tries again.
void CRenderWindow::sizeHandling() {
  if (primary) {
    if (gApplyingStyles) {
      invalidate(true);
      return;
    }
    if (gDisplay.windowMode != 0) {
      getPosition(&gWindowGeometry.windowedX, &gWindowGeometry.windowedY);
      // Only mode 2 takes its size from the player; mode 1 uses the full-screen size, so only its
      // position is recorded above.
      if (gDisplay.windowMode == 2) {
        gWindowGeometry.resizableWidth = clientWidth;
        gWindowGeometry.resizableHeight = clientHeight;
      }
    }
  }
  // While the player drags a frame edge nothing is applied: the mode is set once at the end.
  if (!gSizingWindow && gSizeMoveDepth <= 0 && gDisplay.windowMode != 0 &&
      (clientWidth != appliedWidth || clientHeight != appliedHeight))
    applyVideoMode();
  invalidate(true);
}

// Brings the back end, the window's styles and its size in line with gDisplay.windowMode. The
// applied size is cleared first and filled in only on success. The primary window uses back-end
// index 0; other windows get an index of their own in extraIndex.
bool CRenderWindow::applyVideoMode() {
  CBusySection busy;
  appliedWidth = appliedHeight = 0;
  if (extraIndex) {
    if (gRenderApi.APIDLLdestroyWindow) gRenderApi.APIDLLdestroyWindow(extraIndex);
    extraIndex = 0;
  }
  // An empty client area, as in a minimised window, is no failure. The applied size stays 0x0, so
  // a windowed mode is set once the client has a size again.
  if (clientWidth < 1 || clientHeight < 1) return true;
  // With no back end at all the software frame buffer takes the video mode's place.
  bool software = !hasRenderBackEnd();
  if (!gRenderApi.APIDLLsetVideoMode && !software) {
    invalidate(true);
    return true;
  }

  if (!primary) {
    // In full screen another window gets no target and still counts as a success; in a window
    // without a back end it fails.
    if (gDisplay.windowMode == 0 || software) return gDisplay.windowMode == 0;
    int index = gRenderApi.APIDLLcreateWindow
                    ? gRenderApi.APIDLLcreateWindow(clientWidth, clientHeight, gDisplay.bpp, gFrameBufferRows, handle)
                    : 0;
    // Index 0 belongs to the primary window, so only a positive index is a new target.
    if (index > 0 && gRenderApi.APIDLLsetVideoMode(clientWidth, clientHeight, gDisplay.bpp, gFrameBufferRows, index)) {
      extraIndex = index;
      appliedWidth = clientWidth;
      appliedHeight = clientHeight;
      return true;
    }
    // The target was made but its mode failed, so it is given back here; extraIndex never held it.
    if (index > 0 && gRenderApi.APIDLLdestroyWindow) gRenderApi.APIDLLdestroyWindow(index);
    return false;
  }

  int mode = gDisplay.windowMode;
  if (gRenderApi.APIDLLsetWindow) gRenderApi.APIDLLsetWindow(handle, mode != 0);

  uint32_t exStyle = getExStyle();
  exStyle = mode == 0 ? (exStyle | plat::kWsExTopmost) : (exStyle & ~plat::kWsExTopmost);
  uint32_t style = getStyle();
  if (!(style & plat::kWsChild)) style = mode == 2 ? (style | plat::kWsThickFrame) : (style & ~plat::kWsThickFrame);
  style |= plat::kWsVisible;
  // Restyling can send size messages. With the applied size at 0x0, their handler would otherwise
  // call this method again.
  gApplyingStyles = 1;
  setExStyle(exStyle, false);
  setStyle(style, true);
  // The platform's full screen stands in for the full-screen device's display mode.
  plat::setFullScreen(handle, mode == 0);

  if (mode == 2) {
    gDisplay.width = gWindowGeometry.resizableWidth;
    gDisplay.height = gWindowGeometry.resizableHeight;
  } else {
    gDisplay.width = gWindowGeometry.fullScreenWidth;
    gDisplay.height = gWindowGeometry.fullScreenHeight;
  }
  int left = 0, top = 0;
  plat::frameInsets(style, exStyle, &left, &top, nullptr, nullptr);
  // In full screen the frame is pushed off the screen so that the client area starts at 0,0:
  // insets of 8 and 31 give x = -8 and y = -31.
  int x = mode == 0 ? -left : gWindowGeometry.windowedX;
  int y = mode == 0 ? -top : gWindowGeometry.windowedY;
  int32_t frameWidth = 0, frameHeight = 0;
  getFrameSize(&frameWidth, &frameHeight);
  // The flag also covers the move and size, so that the size handler never starts a mode change
  // inside this one.
  plat::setWindowPos(handle, x, y, gDisplay.width + frameWidth, gDisplay.height + frameHeight,
                     plat::kSwpNoZOrder | plat::kSwpNoActivate);
  gApplyingStyles = 0;
  measureClient();

  if (software) {
    if (!applySoftwareMode(this)) return false;
    appliedWidth = gDisplay.width;
    appliedHeight = gDisplay.height;
    return true;
  }
  // The software path has returned by now, so this pointer is set: the check near the top let
  // nothing else through without it.
  gRenderReady = gRenderApi.APIDLLsetVideoMode(gDisplay.width, gDisplay.height, gDisplay.bpp, gFrameBufferRows, 0);
  if (!gRenderReady) return false;
  appliedWidth = gDisplay.width;
  appliedHeight = gDisplay.height;
  gRenderReady = 1;
  reloadTextures();
  return true;
}

bool CRenderWindow::createChild(HWND parent, int x, int y, int width, int height) {
  SWindowCreate record{0, plat::kWsChild | plat::kWsVisible | plat::kWsClipSiblings, gApplication.name,
                       gApplication.title, x, y, width, height, parent, nullptr, nullptr};
  return create(record);
}

// Can be called twice: the index is zero after the first call, so destroy() followed by the
// destructor releases the target once.
void CRenderWindow::releaseExtra() {
  if (extraIndex && gRenderApi.APIDLLdestroyWindow) gRenderApi.APIDLLdestroyWindow(extraIndex);
  extraIndex = 0;
  appliedWidth = appliedHeight = 0;
}

// Sizes the window by its client area: 640x480 with a frame of 16x39 asks for 656x519.
void CRenderWindow::resizeClient(int width, int height) {
  int32_t frameWidth = 0, frameHeight = 0;
  getFrameSize(&frameWidth, &frameHeight);
  resize(width + frameWidth, height + frameHeight, true);
}

// gDisplay takes this window's applied size, so it changes with the selected target and not only
// with the mode.
void CRenderWindow::setViewportToWindow() {
  gDisplay.width = appliedWidth;
  gDisplay.height = appliedHeight;
  CMini3D::setViewport(0.0f, 0.0f, float(appliedWidth), float(appliedHeight));
}

bool CRenderWindow::selectTarget() {
  if (!gRenderApi.APIDLLselectWindow || !gRenderApi.APIDLLselectWindow(extraIndex, gFrameBufferRows)) return false;
  setViewportToWindow();
  return true;
}

// On false no scene was begun, so the caller must skip both its drawing and endFrame.
bool CRenderWindow::beginFrame() {
  if (!selectTarget()) return false;
  CMini3D::beginScene();
  return true;
}

// Fonts are flushed before the present, or their output would miss this frame. Another window then
// hands the target back to the main window, which also restores gDisplay and the viewport.
void CRenderWindow::endFrame() {
  CMini3D::endScene();
  flushFonts();
  if (gRenderApi.APIDLLpresent) gRenderApi.APIDLLpresent();
  if (gMainRenderWindow && gMainRenderWindow != this) gMainRenderWindow->selectTarget();
}

// ---------------------------------------------------------------------------------------------
// The main window

namespace {

HWND mainWindowForRenderer() { return gMainWindowHandle; }
int applyMainVideoMode() { return gMainRenderWindow && gMainRenderWindow->applyVideoMode() ? 1 : 0; }

}  // namespace

void createMainWindow() {
  // WinMain registers the class and installs the input hook; both are made sure of here.
  registerMainWindowClass();
  installInputHook();
  gMini3DWindowHooks = {mainWindowForRenderer, applyMainVideoMode, processMessages};

  int screenWidth = 0, screenHeight = 0;
  plat::getScreenSize(&screenWidth, &screenHeight);
  gDisplay.width = screenWidth;
  gDisplay.height = screenHeight;

  uint32_t style = plat::kWsPopup | plat::kWsClipChildren | plat::kWsCaption | plat::kWsSysMenu |
                   plat::kWsMinimizeBox | plat::kWsMaximizeBox;
  if (gDisplay.windowMode == 2) style |= plat::kWsThickFrame;
  SWindowCreate record{plat::kWsExAppWindow | plat::kWsExDlgModalFrame,
                       style,
                       gApplication.name,
                       gApplication.title,
                       0,
                       0,
                       screenWidth,
                       screenHeight,
                       nullptr,
                       nullptr,
                       nullptr};

  if (gCurrentMainRenderWindow) {
    // Replacing the main window is no request to quit: the old one is no longer the main window
    // when its destroy message comes.
    gMainWindowHandle = nullptr;
    delete gCurrentMainRenderWindow;
    gCurrentMainRenderWindow = gMainRenderWindow = nullptr;
  }
  auto* w = new (std::nothrow) CRenderWindow;
  if (!w) FATAL("Unable to allocate primary application window.");
  // Must be set before create(), which applies the video mode and would otherwise treat this as an
  // extra window.
  w->primary = true;
  if (!w->create(record)) plat::exitNow(1);

  gMainRenderWindow = gCurrentMainRenderWindow = w;
  gMainWindowHandle = w->handle;
  w->setForeground();
  while (plat::showCursor(false) > 0) {
  }
  setKeyNameQuery(plat::keyNameOfParam);
  setCursorMover(moveCursorInMainWindow);
}

// Unlike a replacement in createMainWindow, gMainWindowHandle stays set while the window is
// destroyed, so its destroy message still comes from the main window.
void destroyMainWindow() {
  if (gCurrentMainRenderWindow) {
    gCurrentMainRenderWindow->destroy();
    delete gCurrentMainRenderWindow;
  }
  gCurrentMainRenderWindow = gMainRenderWindow = nullptr;
  gMainWindowHandle = nullptr;
}
