// The SDL2 side of the program's top-level windows: an SDL window shows the client area, and
// the record stays the authority on styles and sizes. Headless, every call here does nothing.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/os/debugout.h"
#include "platform/window/msgbox.h"
#include "platform/window/numlock.h"
#include "platform/window/windowstate.h"

namespace plat {

namespace {

bool gVideoStarted = false;
SDL_Cursor* gWaitCursor = nullptr;
SDL_Cursor* gArrowCursor = nullptr;

// Starts SDL's video; on failure the program runs headless from here on.
bool startVideo() {
  if (headless()) return false;
  if (gVideoStarted) return true;
  // The program decides itself what losing the focus does to a full-screen window.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::string line = std::string("**WARNING** No display (") + SDL_GetError() + "): running headless\n";
    debuggerOutput(line.c_str());
    setHeadless(true);
    return false;
  }
  gVideoStarted = true;
  // The lock key's state as the keyboard has it now; presses from here on flip it.
  setNumLockState((SDL_GetModState() & KMOD_NUM) != 0);
  return true;
}

void clientRect(const Window* w, int* x, int* y, int* width, int* height) {
  clientOrigin(w->self, x, y);
  getClientSize(w->self, width, height);
}

}  // namespace

void sdlCreate(Window* w) {
  if (!startVideo()) return;
  int x, y, width, height;
  clientRect(w, &x, &y, &width, &height);
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (w->style & kWsThickFrame) flags |= SDL_WINDOW_RESIZABLE;
  if ((w->style & kWsCaption) != kWsCaption) flags |= SDL_WINDOW_BORDERLESS;
  // OpenGL-capable where the display offers it, so that the renderer can draw into it.
  w->sdl = SDL_CreateWindow(w->text.c_str(), x, y, width > 0 ? width : 1, height > 0 ? height : 1,
                            flags | SDL_WINDOW_OPENGL);
  if (!w->sdl) w->sdl = SDL_CreateWindow(w->text.c_str(), x, y, width > 0 ? width : 1, height > 0 ? height : 1, flags);
  if (!w->sdl) {
    std::string line = std::string("**WARNING** Failed to create window (") + SDL_GetError() + "): running headless\n";
    debuggerOutput(line.c_str());
    setHeadless(true);
    return;
  }
  SDL_SetWindowData(w->sdl, "plat", w->self);
}

void sdlDestroy(Window* w) {
  if (!w->sdl) return;
  SDL_DestroyWindow(w->sdl);
  w->sdl = nullptr;
}

void sdlApplyGeometry(Window* w) {
  if (!w->sdl) return;
  SDL_SetWindowResizable(w->sdl, (w->style & kWsThickFrame) && !w->fullScreen ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowBordered(w->sdl, (w->style & kWsCaption) == kWsCaption ? SDL_TRUE : SDL_FALSE);
  if (w->fullScreen) return;  // the full-screen window covers the screen whatever its record says
  int x, y, width, height;
  clientRect(w, &x, &y, &width, &height);
  SDL_SetWindowSize(w->sdl, width > 0 ? width : 1, height > 0 ? height : 1);
  SDL_SetWindowPosition(w->sdl, x, y);
}

void sdlApplyVisibility(Window* w) {
  if (!w->sdl) return;
  if (w->style & kWsVisible)
    SDL_ShowWindow(w->sdl);
  else
    SDL_HideWindow(w->sdl);
}

void sdlApplyTitle(Window* w) {
  if (w->sdl) SDL_SetWindowTitle(w->sdl, w->text.c_str());
}

void sdlApplyFullScreen(Window* w) {
  if (!w->sdl) return;
  if (w->fullScreen) {
    // Cover the screen first: where no window manager honours the full-screen state, the
    // window still fills the display.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w->sdl), &bounds) == 0) {
      SDL_SetWindowPosition(w->sdl, bounds.x, bounds.y);
      SDL_SetWindowSize(w->sdl, bounds.w, bounds.h);
    }
  }
  SDL_SetWindowFullscreen(w->sdl, w->fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!w->fullScreen) sdlApplyGeometry(w);
}

void sdlMinimize(Window* w, int how) {
  if (!w->sdl) return;
  if (how == 1)
    SDL_MinimizeWindow(w->sdl);
  else if (how == 2)
    SDL_MaximizeWindow(w->sdl);
  else
    SDL_RestoreWindow(w->sdl);
}

bool sdlIsMinimized(const Window* w) { return w->sdl && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MINIMIZED); }
bool sdlIsMaximized(const Window* w) { return w->sdl && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MAXIMIZED); }

bool sdlGetScreenSize(int* width, int* height) {
  SDL_DisplayMode mode;
  if (!startVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  *width = mode.w;
  *height = mode.h;
  return true;
}

void sdlShowCursor(bool show) {
  if (gVideoStarted) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void sdlSetCursor(Cursor cursor) {
  if (!gVideoStarted) return;
  SDL_Cursor*& c = cursor == Cursor::Wait ? gWaitCursor : gArrowCursor;
  if (!c) c = SDL_CreateSystemCursor(cursor == Cursor::Wait ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
  if (c) SDL_SetCursor(c);
}

void sdlWarpCursor(Window* w, int x, int y) {
  Window* top = w;
  while (top && !isTopLevel(top)) top = checked(top->parent);
  if (!top || !top->sdl) return;
  int cx = 0, cy = 0, tx = 0, ty = 0;
  clientOrigin(w->self, &cx, &cy);
  clientOrigin(top->self, &tx, &ty);
  x += cx - tx;
  y += cy - ty;
  sdlFromClient(top, &x, &y);
  SDL_WarpMouseInWindow(top->sdl, x, y);
}

bool sdlScaledClient(const Window* w, FitRect* out) {
  if (!w || !w->sdl || !w->fullScreen) return false;
  // The software frame buffer's renderer keeps the frame's size as its logical size, and SDL
  // reports the mouse in it already.
  if (SDL_Renderer* renderer = SDL_GetRenderer(w->sdl)) {
    int logicalWidth = 0, logicalHeight = 0;
    SDL_RenderGetLogicalSize(renderer, &logicalWidth, &logicalHeight);
    if (logicalWidth > 0 && logicalHeight > 0) return false;
  }
  int clientWidth = 0, clientHeight = 0, shownWidth = 0, shownHeight = 0;
  getClientSize(w->self, &clientWidth, &clientHeight);
  SDL_GetWindowSize(w->sdl, &shownWidth, &shownHeight);
  if (clientWidth < 1 || clientHeight < 1 || shownWidth < 1 || shownHeight < 1) return false;
  if (clientWidth == shownWidth && clientHeight == shownHeight) return false;
  *out = fitInside(clientWidth, clientHeight, shownWidth, shownHeight);
  return out->width > 0 && out->height > 0;
}

void sdlToClient(const Window* w, int* x, int* y) {
  FitRect shown;
  if (!sdlScaledClient(w, &shown)) return;
  int clientWidth = 0, clientHeight = 0;
  getClientSize(w->self, &clientWidth, &clientHeight);
  // A point on the bars beside the frame is taken to the frame's nearest edge.
  const int cx = int(std::floor(double(*x - shown.x) * clientWidth / shown.width));
  const int cy = int(std::floor(double(*y - shown.y) * clientHeight / shown.height));
  *x = std::clamp(cx, 0, clientWidth - 1);
  *y = std::clamp(cy, 0, clientHeight - 1);
}

void sdlFromClient(const Window* w, int* x, int* y) {
  FitRect shown;
  if (!sdlScaledClient(w, &shown)) return;
  int clientWidth = 0, clientHeight = 0;
  getClientSize(w->self, &clientWidth, &clientHeight);
  // The middle of the client pixel on the screen.
  *x = shown.x + int((*x + 0.5) * shown.width / clientWidth);
  *y = shown.y + int((*y + 0.5) * shown.height / clientHeight);
}

void sdlFocus(Window* w) {
  if (!w->sdl || !(w->style & kWsVisible)) return;
  SDL_RaiseWindow(w->sdl);
}

void sdlCapture(bool on) {
  if (gVideoStarted) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace plat
