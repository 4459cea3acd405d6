// The device side of the back end: adapters, the six window records, video modes and device
// creation with render.ini, scenes, composing each window's scene texture onto its back buffer,
// presenting, the back-buffer lock for the software path, clears, and focus loss and return.
#include "directx/rendd3dlocal.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/base/fatal.h"
#include "engine/base/ini.h"
#include "engine/draw/mini3d.h"
#include "platform/window/window.h"

using namespace plat::gpu;

// Keeps one global record of the Direct3D back end and carries it from an open state through
// device creation to drawing. Opening leaves window record 0 and an adapter list but no device;
// the first video mode creates the device and later ones reset it. A frame then runs from choosing
// a window through beginning and ending a scene to presenting, which composes the window first. A
// back-buffer lock outside a scene composes early and leaves a flag so that the next present does
// not do it again. Device resources are released before each reset or teardown and made again
// after a reset. Most device failures go through reportD3DError, which does not let the program
// carry on.
SD3DBackEnd gD3D;

namespace {

const char* kRenderIni = ".\\system\\render.ini";

struct SErrorText {
  Result result;
  const char* text;
};
const SErrorText kErrorTexts[] = {
    {kErrFail, "An undetermined error occurred inside the Direct3D subsystem."},
    {kErrOutOfMemory, "Direct3D could not allocate sufficient memory to complete the call."},
    {kErrInvalidArg, "An invalid parameter was passed to the returning function"},
    {kErrOutOfVideoMemory, "Direct3D does not have enough display memory to perform the operation."},
    {kErrWrongTextureFormat, "The pixel format of the texture surface is not valid."},
    {kErrUnsupportedColorOperation,
     "The device does not support a specified texture-blending operation for color values."},
    {kErrUnsupportedColorArg, "The device does not support a specified texture-blending argument for color values."},
    {kErrUnsupportedAlphaOperation,
     "The device does not support a specified texture-blending operation for the alpha channel."},
    {kErrUnsupportedAlphaArg,
     "The device does not support a specified texture-blending argument for the alpha channel."},
    {kErrTooManyOperations,
     "The application is requesting more texture-filtering operations than the device supports."},
    {kErrConflictingTextureFilter, "The current texture filters cannot be used together."},
    {kErrUnsupportedFactorValue, "The device does not support the specified texture factor value."},
    {kErrConflictingRenderState, "The currently set render states cannot be used together."},
    {kErrUnsupportedTextureFilter, "The device does not support the specified texture filter."},
    {kErrConflictingTexturePalette,
     "The current textures cannot be used simultaneously. This generally occurs when a multitexture device requires "
     "that all palletized textures simultaneously enabled also share the same palette."},
    {kErrDriverInternalError, "Internal driver error."},
    {kErrNotFound, "The requested item was not found."},
    {kErrMoreData, "There is more data available than the specified buffer size can hold."},
    {kErrDeviceLost, "The device is lost and cannot be restored at the current time, so rendering is not possible."},
    {kErrDeviceNotReset, "The device cannot be reset."},
    {kErrNotAvailable, "This device does not support the queried technique."},
    {kErrInvalidDevice, "The requested device type is not valid."},
    {kErrInvalidCall, "The method call is invalid. For example, a method's parameter may have an invalid value."},
};

// The loop variable is a reference to the slot, so setting it to null empties the table itself. A
// depth pointer equal to the device's automatic depth buffer is passed over, because the record
// does not own that surface. Callers run this before releaseDevice.
void freeWindowRecords() {
  for (SWindowRecord*& w : gD3D.windows) {
    if (w) {
      release(w->swapChain);
      release(w->depth == autoDepthStencil() ? nullptr : w->depth);
      release(w->sceneTexture);
    }
    delete w;
    w = nullptr;
  }
  gD3D.currentIndex = -1;
  gD3D.current = nullptr;
}

static_assert(kSavedRows == kFrameRows, "every row the lock may move must be saved to be restored");

// The rows of the caller's table that a lock may point elsewhere: exactly those saved.
int savedRowCount(const SWindowRecord* w) {
  // A height above kSavedRows is held to kSavedRows, and a negative one such as -1 becomes 0, so
  // the loops that use this count do nothing.
  int n = w->height < kSavedRows ? w->height : kSavedRows;
  return n < 0 ? 0 : n;
}

// Keeps the caller's table by pointer and saves its entries, since the lock overwrites them and
// the unlock puts them back. The height must be set beforehand because it decides how many entries
// are read, and the table must outlive its use here. With null rows a lock still succeeds but
// hands out no row pointers.
void copyRows(SWindowRecord* w, uint8_t** rows) {
  w->rows = rows;
  if (!rows) return;
  for (int i = 0, n = savedRowCount(w); i < n; i++) w->savedRows[i] = rows[i];
}

// Win32 keeps cursor visibility as a count, so one call may not be enough; the loop goes on until
// the returned value is 1 or more.
void showCursorUntilShown() {
  while (plat::showCursor(true) < 1) {
  }
}

void hideCursorUntilHidden() {
  while (plat::showCursor(false) > 0) {
  }
}

// Lists the adapters; false when the system object cannot be made.
bool listAdapters() {
  // The adapter queries below need the system object; openWith closes it again once the list is
  // filled.
  if (!openSystem()) return false;
  gD3D.adapterCount = 0;
  for (int a = 0; a < adapterCount() && a < kMaxAdapters; a++) {
    SAdapterRecord& r = gD3D.adapters[a];
    SAdapterIdentifier id;
    if (adapterIdentifier(a, &id) != kOk) {
      // An adapter that cannot be identified still takes its slot, with zero ids, so a position in
      // this table remains the adapter number that the device calls expect.
      memset(&r, 0, sizeof r);
      snprintf(r.driver, sizeof r.driver, "BOGUS ENTRY");
      snprintf(r.description, sizeof r.description, "BOGUS ENTRY");
    } else {
      // The copy length is that of the destination, so the arrays in SAdapterIdentifier must be at
      // least as large as those in SAdapterRecord.
      memcpy(r.driver, id.driver, sizeof r.driver);
      memcpy(r.description, id.description, sizeof r.description);
      r.vendorId = id.vendorId;
      r.deviceId = id.deviceId;
      memcpy(r.identifier, id.deviceIdentifier, sizeof r.identifier);
    }
    gD3D.adapterCount++;
  }
  return true;
}

// Open and adapter select share these steps.
int openWith(HWND window, const SRenderOptions* options) {
  // Tears down from the dependent objects to the system object: resources, window records, device,
  // system. On a first open there is nothing behind these calls yet.
  releaseDeviceResources(0);
  freeWindowRecords();
  releaseDevice();
  closeSystem();
  // With this false, the next APIDLLsetVideoMode creates a device instead of resetting one.
  gD3D.systemObject = false;

  auto* base = new (std::nothrow) SWindowRecord;
  if (!base) FATAL("Unable to allocate memory for base window.");
  // Slot 0 was emptied by freeWindowRecords, so no earlier record is lost. The other entry points
  // take window 0 as the main window.
  gD3D.windows[0] = base;
  gD3D.current = base;
  gD3D.currentIndex = 0;

  // On failure the base record stays in place, but the focus window and options keep their former
  // values.
  if (!listAdapters()) return 0;
  gD3D.focusWindow = window;
  base->window = window;
  if (options) gD3D.options = *options;
  // The system object was needed only for the listing; APIDLLsetVideoMode opens it again when it
  // creates the device.
  closeSystem();
  return 1;
}

void readRenderSettings() {
  CIniFile ini(kRenderIni, "Graphics");
  SRenderSettings& s = gD3D.settings;
  ini.getInt("useFixedFunctionPipe", &s.useFixedFunctionPipe);
  ini.getInt("syncRetrace", &s.syncRetrace);
  ini.getInt("renderTextureCount", &s.renderTextureCount);
  ini.getInt("renderTextureSize", &s.renderTextureSize);
  ini.getInt("cubeMapCount", &s.cubeMapCount);
  ini.getInt("cubeMapSize", &s.cubeMapSize);
  ini.getInt("dynamicTextureCount", &s.dynamicTextureCount);
  ini.getInt("dynamicTextureSize", &s.dynamicTextureSize);
  ini.getInt("useWBuffer", &s.useWBuffer);
  // These three values are fixed here and replace whatever the file gave for them.
  s.renderTextureCount = 3;
  s.renderTextureSize = 256;
  s.cubeMapCount = 0;
  // The file is the player's: counts and sizes that no device could make are held to its limits.
  if (s.dynamicTextureCount < 0) s.dynamicTextureCount = 0;
  if (s.dynamicTextureCount > kMaxTargetTextures) s.dynamicTextureCount = kMaxTargetTextures;
  // A count is moved to the nearest limit, but a size out of range is replaced by a default: a
  // dynamicTextureSize of 0 becomes 128, and a cubeMapSize of -5 becomes 256.
  if (s.dynamicTextureSize < 1 || s.dynamicTextureSize > kImageSurfaceSize) s.dynamicTextureSize = 128;
  if (s.cubeMapSize < 1 || s.cubeMapSize > kImageSurfaceSize) s.cubeMapSize = 256;
}

// Window 0 uses the device's automatic depth buffer and not the field in its record. An additional
// window has its own depth buffer only if it was set up with a swap chain, otherwise the result is
// null. The index must be within the table, as the slot is read before anything is tested.
Surface* windowDepth(int index) {
  SWindowRecord* w = gD3D.windows[index];
  return index == 0 ? autoDepthStencil() : (w ? w->depth : nullptr);
}

// A full-screen flip chain with two back buffers and a front buffer has three surfaces, so three
// rounds reach each of them when window 0 is current.
void clearAndPresentThrice() {
  for (int i = 0; i < 3; i++) {
    if (clear(kClearTarget | kClearZBuffer | kClearStencil, 0, 1.0f, 0) != kOk) FATAL("Clear failed");
    APIDLLpresent();
  }
}

// Finishes a window's frame on its back buffer. Scenes are drawn straight into the back buffer
// (our back buffer is a texture the post effects can sample), so nothing is copied: the frame is
// there to the last bit. What the copy did besides stays: the back buffer is the target, with a
// viewport of the window and the near and far distances the copy recorded, fog and blending off.
void compose(int index) {
  if (index < 0 || index >= kMaxRenderWindows || !gD3D.windows[index]) return;
  // APIDLLlockBackBuffer sets this flag after composing window 0 itself. It is used up here, so
  // only one following compose is skipped and the pixels written under the lock go out with the
  // states left as they were.
  if (index == 0 && gD3D.frameComposed) {
    gD3D.frameComposed = false;
    return;
  }
  SWindowRecord* w = gD3D.windows[index];
  Surface* back = index == 0 ? backBuffer() : swapChainBackBuffer(w->swapChain);
  if (!back) reportD3DError(kErrInvalidCall, "Get Back Buffer");
  reportD3DError(setRenderTarget(back, windowDepth(index)), "Set render target to primary window.");
  // A record that has no size yet leaves the viewport and projection alone.
  if (w->width > 0) {
    setViewport(SViewport{0, 0, w->width, w->height, 0.0f, 1.0f});
    gTransform.nearZ = 0.1f;
    gTransform.farZ = 1000.0f;
    // The distances are written straight into the shared transform, so the flag must be raised by
    // hand for the projection to follow them.
    gTransform.projectionDirty = true;
  }
  CMini3D::disableFog();
  CMini3D::disableAlphaBlend();
}

}  // namespace

// Window 0 draws into the device's back buffer and a window with a swap chain into that chain's.
// Without a chain, as after a full-screen rebuild, the top level of the scene texture is the
// target. An invalid index or empty slot gives null.
Surface* windowFrameTarget(int index) {
  if (index < 0 || index >= kMaxRenderWindows || !gD3D.windows[index]) return nullptr;
  SWindowRecord* w = gD3D.windows[index];
  if (index == 0) return backBuffer();
  return w->swapChain ? swapChainBackBuffer(w->swapChain) : textureLevel(w->sceneTexture, 0);
}

// Every result other than kOk is fatal here, so a caller that can live with a failure must filter
// it out first, as APIDLLpresent does with a lost device.
void reportD3DError(Result result, const char* what) {
  if (result == kOk) return;
  const char* description = d3dErrorDescription(result);
  // A lost device is forgotten before the program ends.
  if (result == kErrDeviceLost) releaseDevice();
  FATAL("DirectX error\nCode: %08X\nDescription: %s\nWhile trying to do this: %s", uint32_t(result), description,
        what);
}

// Falls back to a fixed text for an unlisted code, so the result is never null and can go straight
// into a format string.
const char* d3dErrorDescription(Result result) {
  for (const SErrorText& e : kErrorTexts)
    if (e.result == result) return e.text;
  return "D3DERR_ELIFINO: An unknown error code was returned.";
}

// Fills the presentation parameters from the record's size, depth and window, starting from an
// empty structure so that nothing of an earlier mode carries over. The windowed flag, adapter and
// render settings must be set before the call.
void chooseVideoMode(SWindowRecord* record, SPresentParams* params) {
  SDisplayMode mode{};
  if (gD3D.windowed) {
    // In a window the back buffer takes the desktop's format. The record's bpp still chooses the
    // depth format below, so 16 gives D16 on a 32-bit desktop too.
    reportD3DError(adapterDisplayMode(gD3D.adapter, &mode), "Can't get display mode for window mode");
  } else {
    int count = adapterModeCount(gD3D.adapter);
    bool found = false;
    for (int i = 0; i < count && !found; i++) {
      SDisplayMode m;
      reportD3DError(adapterMode(gD3D.adapter, i, &m), "Error enumerating modes");
      // The first mode with the right size and format wins and also supplies the refresh rate. For
      // 800x600 at 32 bpp an R5G6B5 mode is passed over and an X8R8G8B8 one accepted; any bpp
      // other than 16 is treated like 32.
      if (m.width != record->width || m.height != record->height) continue;
      bool match = record->bpp == 16 ? m.format == Format::R5G6B5
                                     : (m.format == Format::R8G8B8 || m.format == Format::A8R8G8B8 ||
                                        m.format == Format::X8R8G8B8);
      if (match) {
        mode = m;
        found = true;
      }
    }
    // The size comes from the settings file; say where, and how to choose one the display has.
    if (!found)
      FATAL("Can't find valid video mode for %dx%d\n\nThe size is set in system\\quelmar.ini (gamePIXX, "
            "gamePIXY). Start the game as \"quelmar /options\" to choose another.",
            record->width, record->height);
  }

  Format depth = Format::D16;
  // At 16 bpp D16 is taken without a check. Otherwise D24S8, D32 and D16 are tried in that order,
  // and only the failure of the last is fatal.
  if (record->bpp != 16) {
    if (checkDepthStencilMatch(gD3D.adapter, mode.format, Format::D24S8) == kOk)
      depth = Format::D24S8;
    else if (checkDepthStencilMatch(gD3D.adapter, mode.format, Format::D32) == kOk)
      depth = Format::D32;
    else
      reportD3DError(checkDepthStencilMatch(gD3D.adapter, mode.format, Format::D16), "Can't find a Z buffer format");
  }

  *params = SPresentParams{};
  params->width = record->width;
  params->height = record->height;
  params->backBufferFormat = mode.format;
  params->window = record->window;
  params->windowed = gD3D.windowed != 0;
  params->autoDepthStencil = true;
  params->autoDepthFormat = depth;
  // APIDLLlockBackBuffer locks the back buffer directly, which Direct3D allows only if it was
  // created lockable.
  params->lockable = true;
  if (gD3D.windowed) {
    params->backBufferCount = 1;
    params->swapEffect = kSwapCopy;
    // Direct3D requires a refresh rate of 0 for windowed presentation; the rate of a chosen mode
    // applies only to full screen.
    params->refreshRate = 0;
    params->presentInterval = 0;
  } else {
    params->backBufferCount = 2;
    params->swapEffect = kSwapFlip;
    params->refreshRate = mode.refreshRate;
    params->presentInterval = gD3D.settings.syncRetrace ? 2 : 0;
  }
}

// The pointers are cleared because the record lives on and may be filled again. The depth buffer
// is released without comparing it to the automatic one, so the record must own it.
void releaseWindowTargets(SWindowRecord* w) {
  release(w->swapChain);
  release(w->depth);
  release(w->sceneTexture);
  w->swapChain = nullptr;
  w->depth = nullptr;
  w->sceneTexture = nullptr;
}

namespace {

// The targets of an additional render window at its size: its swap chain and depth buffer
// (windowed only, where it presents on its own) and the scene texture it draws into.
void setUpExtraWindow(SWindowRecord* w, bool ownSwapChain) {
  if (ownSwapChain) {
    chooseVideoMode(w, &gD3D.extraPresentParams);
    reportD3DError(createSwapChain(gD3D.extraPresentParams, &w->swapChain), "Create additional SwapChain.");
    reportD3DError(createDepthStencilSurface(w->width, w->height, gD3D.extraPresentParams.autoDepthFormat, &w->depth),
                   "Can't create additional ZB");
  }
  reportD3DError(createTexture(w->width, w->height, 1, kUsageRenderTarget, gD3D.extraPresentParams.backBufferFormat,
                               Pool::Default, &w->sceneTexture),
                 "Can't create dummy back buffer");
}

}  // namespace

// Refuses index 0, whose buffers belong to the device. The new size goes into the record before
// the setup, which reads it from there; the bpp stays as it was when the window was created.
int rebuildExtraWindow(int width, int height, int index) {
  if (index < 1 || index >= kMaxRenderWindows || !gD3D.windows[index]) return 0;
  SWindowRecord* w = gD3D.windows[index];
  releaseWindowTargets(w);
  w->width = width;
  w->height = height;
  setUpExtraWindow(w, gD3D.windowed != 0);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Slots

int APIDLLopen(HWND window, const SRenderOptions* options) { return openWith(window, options); }

int APIDLLselectAdapter(int index) {
  gD3D.adapter = index;
  // A copy is passed because openWith writes gD3D.options from the pointer it is given. Reopening
  // drops every window and the device, so a video mode must be set again afterwards.
  SRenderOptions options = gD3D.options;
  return openWith(gD3D.focusWindow, &options);
}

// Frees the window records too, so APIDLLsetVideoMode is fatal afterwards until APIDLLopen has
// made window 0 again.
int APIDLLclose() {
  releaseDeviceResources(0);
  freeWindowRecords();
  releaseDevice();
  closeSystem();
  gD3D.systemObject = false;
  return 1;
}

// Only stores the values; they take effect when a later call chooses a mode or creates the device.
int APIDLLsetWindow(HWND window, int windowed) {
  gD3D.focusWindow = window;
  gD3D.windowed = windowed;
  return 1;
}

// With a device, index 0 resets it and any other index only rebuilds that window's targets,
// leaving bpp and rows unused. Without a device, window 0 is set up and the device created
// whatever valid index was given. An index with no record is fatal.
int APIDLLsetVideoMode(int width, int height, int bpp, uint8_t** rows, int index) {
  if (index < 0 || index >= kMaxRenderWindows || !gD3D.windows[index]) FATAL("Invalid window %d.", index);
  if (gD3D.systemObject && index != 0) return rebuildExtraWindow(width, height, index);
  SWindowRecord* w = gD3D.windows[0];
  if (gD3D.systemObject) {
    // Direct3D refuses a reset while resources in the default pool are still alive, so they go
    // first and are made again after it.
    releaseDeviceResources(0);
    w->width = width;
    w->height = height;
    w->bpp = bpp;
    copyRows(w, rows);
    chooseVideoMode(w, &gD3D.presentParams);
    reportD3DError(resetDevice(gD3D.presentParams), "Reset the device");
    SWindowRecord* previous = gD3D.current;
    int previousIndex = gD3D.currentIndex;
    // The resources are made with window 0 as the current window, after which the caller's
    // selection is put back.
    gD3D.current = w;
    gD3D.currentIndex = 0;
    createDeviceResources();
    gD3D.current = previous;
    gD3D.currentIndex = previousIndex;
    if (!gD3D.windowed) showCursorUntilShown();
  } else {
    w->width = width;
    w->height = height;
    w->bpp = bpp;
    // Settings are read only when the device is created, not on a reset, and before
    // chooseVideoMode because that uses syncRetrace.
    readRenderSettings();
    copyRows(w, rows);
    releaseDeviceResources(0);
    if (!openSystem()) FATAL("Can't create D3D8 object");
    gD3D.systemObject = true;
    adapterCaps(gD3D.adapter, &gD3D.caps);
    chooseVideoMode(w, &gD3D.presentParams);
    // Either shader version below 0x100 forces the fixed-function path, over the value from
    // render.ini. This must follow adapterCaps, which supplies the versions.
    if (gD3D.caps.vertexShaderVersion < 0x100 || gD3D.caps.pixelShaderVersion < 0x100)
      gD3D.settings.useFixedFunctionPipe = 1;
    if (createDevice(gD3D.adapter, gD3D.focusWindow, gD3D.presentParams) != kOk) {
      // A full-screen mode asks for two back buffers, so this second attempt needs less video
      // memory. The lower count stays in presentParams and is used again by APIDLLrestoreResources
      // until another mode is chosen.
      gD3D.presentParams.backBufferCount = 1;
      if (createDevice(gD3D.adapter, gD3D.focusWindow, gD3D.presentParams) != kOk)
        FATAL(
            "Cannot create hardware vertex processing device.  Please check with your hardware manufacturer to make "
            "sure that your video card indeed has hardware vertex processing.");
    }
    // The adapter's capabilities served to choose the settings; from here on those of the created
    // device replace them.
    gD3D.caps = deviceCaps();
    createDeviceResources();
    if (!gD3D.windowed) {
      // Parks the cursor on the last pixel, for example 799,599 at 800x600.
      plat::warpCursor(gD3D.focusWindow, width - 1, height - 1);
      hideCursorUntilHidden();
    }
  }
  clearAndPresentThrice();
  return 1;
}

// Unlike APIDLLclose this keeps the window records, so APIDLLsetVideoMode can create a device
// again without a new open.
int APIDLLcloseDevice() {
  releaseDeviceResources(0);
  releaseDevice();
  closeSystem();
  gD3D.systemObject = false;
  if (!gD3D.windowed) showCursorUntilShown();
  return 1;
}

int APIDLLbeginScene() {
  if (gD3D.sceneOpen || beginScene() != kOk) return 0;
  gD3D.sceneOpen = true;
  // During a pass into a texture the target already set must stay, so the window's own is bound
  // only outside such a pass.
  if (!gD3D.renderingToTarget && gD3D.current)
    reportD3DError(setRenderTarget(windowFrameTarget(gD3D.currentIndex), windowDepth(gD3D.currentIndex)),
                   "Set render target to primary window.");
  return 1;
}

int APIDLLendScene() {
  if (!gD3D.sceneOpen) return 0;
  // Cleared before the device call, so a failing endScene still leaves the scene closed and the
  // next begin is not refused.
  gD3D.sceneOpen = false;
  return endScene() == kOk ? 1 : 0;
}

int APIDLLpresent() {
  // With no device there is nothing to show, and the call still counts as a success.
  if (!deviceExists()) return 1;
  compose(gD3D.currentIndex);
  Result r = kOk;
  SWindowRecord* w = gD3D.current;
  // Only in windowed mode does an additional window present through its own swap chain; everything
  // else goes through the device's.
  if (gD3D.currentIndex > 0 && gD3D.windowed) {
    if (w && w->swapChain) r = present(w->swapChain);
  } else {
    r = present();
  }
  // A lost device drops the frame.
  if (r != kErrDeviceLost) reportD3DError(r, "Present the back buffer");
  return 1;
}

// Takes the first free slot from 1 up, as slot 0 belongs to the main window: with 0 and 1 in use
// the result is 2. A result of 0 therefore always means failure. Errors while making the targets
// are fatal and do not return.
int APIDLLcreateWindow(int width, int height, int bpp, uint8_t** rows, HWND window) {
  if (!gD3D.windowed) return 0;
  int index = 1;
  while (index < kMaxRenderWindows && gD3D.windows[index]) index++;
  if (index >= kMaxRenderWindows) return 0;
  auto* w = new (std::nothrow) SWindowRecord;
  if (!w) return 0;
  gD3D.windows[index] = w;
  // The entries are not saved as copyRows does, because the lock and unlock only ever use window
  // 0's table.
  w->rows = rows;
  w->width = width;
  w->height = height;
  w->bpp = bpp;
  if (window) w->window = window;
  setUpExtraWindow(w, true);
  return index;
}

int APIDLLdestroyWindow(int index) {
  if (index < 0 || index >= kMaxRenderWindows || !gD3D.windows[index]) return 0;
  SWindowRecord* w = gD3D.windows[index];
  release(w->swapChain);
  if (w->depth != autoDepthStencil()) release(w->depth);
  release(w->sceneTexture);
  delete w;
  gD3D.windows[index] = nullptr;
  // With index -1 and no record, compose returns at once and APIDLLbeginScene leaves the target
  // alone until another window is selected.
  if (gD3D.currentIndex == index) {
    gD3D.currentIndex = -1;
    gD3D.current = nullptr;
  }
  return 1;
}

int APIDLLselectWindow(int index, uint8_t** rows) {
  if (index < 0 || index >= kMaxRenderWindows || !gD3D.windows[index] || !deviceExists()) return 0;
  SWindowRecord* w = gD3D.windows[index];
  copyRows(w, rows);
  // An additional window rebuilt in full screen has no swap chain and is refused, though its row
  // table has been taken over by then.
  if (index > 0 && !w->swapChain) return 0;
  Surface* back = index == 0 ? backBuffer() : swapChainBackBuffer(w->swapChain);
  if (!back) reportD3DError(kErrInvalidCall, index == 0 ? "Get Back Buffer" : "Get Back Buffer from additional SwapChain.");
  reportD3DError(setRenderTarget(windowFrameTarget(index), windowDepth(index)),
                 index == 0 ? "Set render target to primary window." : "Set render target to secondary window.");
  // The selection changes only after the target is bound, so a refused call leaves the former
  // window current.
  gD3D.current = w;
  gD3D.currentIndex = index;
  return 1;
}

int APIDLLlockBackBuffer() {
  if (gD3D.backBufferLocked) return 1;
  if (gD3D.sceneOpen) {
    // In the middle of a scene (the system fonts' texts between other drawing) the frame is taken
    // as drawn so far and the scene goes on after the unlock, with its target and states as they
    // were. Only window 0's back buffer has the rows to lock: a texture pass or another window
    // refuses.
    if (!renderTarget() || renderTarget() != backBuffer()) return 0;
  } else {
    // The flag may be left over from an earlier lock with no present since; compose would then
    // return early. It is cleared first so that the work is done, then set so that the next
    // present skips it.
    gD3D.frameComposed = false;
    compose(0);
    gD3D.frameComposed = true;
  }
  Surface* target = renderTarget();
  SLockedRect locked;
  if (!target || lockSurface(target, nullptr, &locked, kLockNoSysLock) != kOk) return 0;
  // Each row starts a whole pitch after the one before, and the pitch may exceed the visible
  // width: with a pitch of 4096, row 2 begins 8192 bytes in. Rows past the surface height keep the
  // caller's pointers.
  SWindowRecord* w = gD3D.windows[0];
  if (w && w->rows)
    for (int y = 0, n = savedRowCount(w); y < n && y < surfaceHeight(target); y++)
      w->rows[y] = static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
  // The render target could change before the unlock, which must reach the same surface that was
  // locked.
  gD3D.lockedTarget = target;
  gD3D.backBufferLocked = true;
  return 1;
}

// Puts the caller's row pointers back before unlocking, since those into the surface lose their
// meaning once it is unlocked. The composed flag is left set for the present that follows.
int APIDLLunlockBackBuffer() {
  if (!gD3D.backBufferLocked) return 0;
  gD3D.backBufferLocked = false;
  SWindowRecord* w = gD3D.windows[0];
  if (w && w->rows)
    for (int y = 0, n = savedRowCount(w); y < n; y++) w->rows[y] = w->savedRows[y];
  if (unlockSurface(gD3D.lockedTarget) != kOk) FATAL("Cannot unlock back buffer");
  gD3D.lockedTarget = nullptr;
  return 1;
}

// Bit 1 clears the target, bit 2 depth and stencil together, bit 4 the stencil alone. Flags of 3
// clear all three, and 0 clears nothing yet returns 1.
int APIDLLclear(int flags, uint32_t colour) {
  uint32_t what = 0;
  if (flags & 1) what |= kClearTarget;
  if (flags & 2) what |= kClearZBuffer | kClearStencil;
  if (flags & 4) what |= kClearStencil;
  if (what && clear(what, colour, 1.0f, 0) != kOk) FATAL("Clear failed");
  return 1;
}

// The arrays may be null, but count may not, and each array given needs room for adapterCount
// entries. The strings are not copied: they point into gD3D and change when the adapters are
// listed again.
int APIDLLgetAdapters(int* count, const char** drivers, const char** descriptions, uint32_t* vendorIds,
                      uint32_t* deviceIds) {
  *count = gD3D.adapterCount;
  for (int a = 0; a < gD3D.adapterCount; a++) {
    if (drivers) drivers[a] = gD3D.adapters[a].driver;
    if (descriptions) descriptions[a] = gD3D.adapters[a].description;
    if (vendorIds) vendorIds[a] = gD3D.adapters[a].vendorId;
    if (deviceIds) deviceIds[a] = gD3D.adapters[a].deviceId;
  }
  return 1;
}

int APIDLLreleaseResources() {
  releaseDeviceResources(1);
  return 1;
}

// Resets with the parameters of the last mode, so size and format return unchanged. A failed reset
// is fatal, so call this only once the device can be reset and after APIDLLreleaseResources.
int APIDLLrestoreResources() {
  reportD3DError(resetDevice(gD3D.presentParams), "Can't reset the device");
  createDeviceResources();
  return 1;
}
