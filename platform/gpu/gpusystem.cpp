// The system object: adapters, display modes and capabilities. There is one adapter, the
// OpenGL driver. Full screen is the desktop's own mode with the frame scaled to it, so every
// size can be shown: the modes are a list of common sizes and the screen's own, then the
// modes the display reports.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/gpu/glcontext.h"
#include "platform/gpu/gpuinternal.h"
#include "platform/window/msgbox.h"

namespace plat::gpu {

// A mask of Refuse bits; 0 refuses nothing. The create functions for textures consult it through
// refused.
int gRefusals = 0;

namespace {

bool gSystemOpen = false;

const int kCommonSizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},
                                 {1280, 960},  {1280, 1024}, {1366, 768},  {1600, 900},  {1600, 1200},
                                 {1680, 1050}, {1920, 1080}, {1920, 1200}, {2048, 1536}};
constexpr int kCommonSizeCount = sizeof kCommonSizes / sizeof kCommonSizes[0];
// Every size comes in the 16-bit format and the 32-bit one.
const Format kModeFormats[2] = {Format::R5G6B5, Format::X8R8G8B8};

// Tells whether SDL can be asked about displays. Where it can't, the callers make do with
// getScreenSize and the common list.
bool sdlModes() { return !headless() && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumVideoDisplays() > 0; }

// The extra one is the screen's own size. With 14 common sizes that makes 15 * 2 = 30 modes.
int commonModeCount() { return (kCommonSizeCount + 1) * 2; }

// Even and odd indices are the two formats of one size. Index 3 is size 1, 800x600, in X8R8G8B8;
// indices 28 and 29 fall past the table and give the screen's size.
SDisplayMode commonMode(int index) {
  int size = index / 2;
  SDisplayMode mode{};
  if (size < kCommonSizeCount) {
    mode.width = kCommonSizes[size][0];
    mode.height = kCommonSizes[size][1];
  } else {
    getScreenSize(&mode.width, &mode.height);
  }
  mode.refreshRate = 60;
  mode.format = kModeFormats[index & 1];
  return mode;
}

}  // namespace

bool refused(Refuse what) { return (gRefusals & int(what)) != 0; }
void setRefusals(int refuseMask) { gRefusals = refuseMask; }
int refusals() { return gRefusals; }

// Bytes per pixel, from which pitches and offsets are computed. The default covers the 32-bit
// colour formats as well as D24S8 and D32.
int formatBytes(Format format) {
  switch (format) {
    case Format::R8G8B8: return 3;
    case Format::R5G6B5:
    case Format::A4R4G4B4:
    case Format::D16: return 2;
    case Format::Unknown: return 0;
    default: return 4;
  }
}

// The adapter queries below fail or count zero until this has succeeded, and again after
// closeSystem.
bool openSystem() {
  gSystemOpen = openGLAvailable();
  return gSystemOpen;
}

void closeSystem() { gSystemOpen = false; }
bool systemOpen() { return gSystemOpen; }

int adapterCount() { return gSystemOpen ? 1 : 0; }

Result adapterIdentifier(int adapter, SAdapterIdentifier* out) {
  if (adapter != 0 || !gSystemOpen) return kErrInvalidCall;
  memset(out, 0, sizeof *out);
  snprintf(out->driver, sizeof out->driver, "%s", openGLVendor()[0] ? openGLVendor() : "OpenGL");
  snprintf(out->description, sizeof out->description, "%s", openGLRenderer()[0] ? openGLRenderer() : "OpenGL");
  // A stable identifier made from the renderer's name.
  uint32_t hash = 2166136261u;
  // Hashes the description as stored, after any cut to the field's size. The unsigned product
  // wraps, so the same name gives the same value on each run. The rest of the identifier stays
  // zero from the memset.
  for (const char* p = out->description; *p; p++) hash = (hash ^ uint8_t(*p)) * 16777619u;
  memcpy(out->deviceIdentifier, &hash, sizeof hash);
  return kOk;
}

Result adapterDisplayMode(int adapter, SDisplayMode* out) {
  if (adapter != 0 || !gSystemOpen) return kErrInvalidCall;
  *out = SDisplayMode{};
  SDL_DisplayMode mode;
  if (sdlModes() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    out->width = mode.w;
    out->height = mode.h;
    out->refreshRate = mode.refresh_rate;
    // Anything other than 16 bits a pixel is reported as the 32-bit format.
    out->format = SDL_BITSPERPIXEL(mode.format) == 16 ? Format::R5G6B5 : Format::X8R8G8B8;
    return kOk;
  }
  // Reached when SDL has no display to ask or the query fails, so this still returns a usable
  // mode.
  getScreenSize(&out->width, &out->height);
  out->refreshRate = 60;
  out->format = Format::X8R8G8B8;
  return kOk;
}

// Modes from SDL count twice, once per format, like the common ones. adapterMode relies on this
// total for its range check.
int adapterModeCount(int adapter) {
  if (adapter != 0 || !gSystemOpen) return 0;
  int count = commonModeCount();
  if (sdlModes()) count += SDL_GetNumDisplayModes(0) * 2;
  return count;
}

Result adapterMode(int adapter, int index, SDisplayMode* out) {
  // The count is 0 for a wrong adapter or a closed system, so this one test refuses those cases
  // too.
  if (index < 0 || index >= adapterModeCount(adapter)) return kErrInvalidCall;
  if (index < commonModeCount()) {
    *out = commonMode(index);
    return kOk;
  }
  // What remains counts through SDL's modes in pairs. With 30 common modes, index 33 becomes 3:
  // SDL's mode 1 in X8R8G8B8.
  index -= commonModeCount();
  SDL_DisplayMode mode;
  if (SDL_GetDisplayMode(0, index / 2, &mode) != 0) return kErrNotAvailable;
  out->width = mode.w;
  out->height = mode.h;
  out->refreshRate = mode.refresh_rate;
  out->format = kModeFormats[index & 1];
  return kOk;
}

// The answer depends on the depth format alone, whatever the display format. D32 is turned down
// here.
Result checkDepthStencilMatch(int adapter, Format display, Format depth) {
  if (adapter != 0 || !gSystemOpen) return kErrInvalidCall;
  return depth == Format::D16 || depth == Format::D24S8 ? kOk : kErrNotAvailable;
}

Result adapterCaps(int adapter, SCaps* out) {
  if (adapter != 0 || !gSystemOpen) return kErrInvalidCall;
  out->vertexShaderVersion = 0x101;
  out->pixelShaderVersion = 0x101;
  out->dotProduct3 = true;
  // Follows the refusal mask, in step with createCubeTexture, which fails under the same bit.
  out->cubeTextures = !refused(Refuse::CubeTextures);
  out->dynamicTextures = true;
  return kOk;
}

}  // namespace plat::gpu
