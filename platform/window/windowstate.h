// Inside the window layer: the window record and the few functions its files share.
#pragma once

#include <string>
#include <vector>

#include "platform/window/window.h"

namespace plat {

struct Window {
  HWND self = nullptr;  // the window's handle
  std::string className;
  WindowProc proc = nullptr;
  std::string text;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  HWND parent = nullptr;  // a child's parent, or a top-level window's owner
  // The window rectangle, relative to the parent's client area (screen for a top-level window).
  int x = 0, y = 0, width = 0, height = 0;
  bool invalid = false;
  bool fullScreen = false;
  bool destroying = false;
  SDL_Window* sdl = nullptr;
};

// Live windows in creation order; the first top-level one is the main window.
std::vector<Window*>& liveWindows();
// The live window a handle names, or null.
Window* checked(HWND window);
inline HWND handleOf(const Window* w) { return w ? w->self : nullptr; }
HWND mainWindow();
bool isTopLevel(const Window* w);
void clientInsets(const Window* w, int* left, int* top, int* right, int* bottom);

// The SDL side of a top-level window; each does nothing without one.
void sdlCreate(Window* w);
void sdlDestroy(Window* w);
void sdlApplyGeometry(Window* w);
void sdlApplyVisibility(Window* w);
void sdlApplyTitle(Window* w);
void sdlApplyFullScreen(Window* w);
void sdlMinimize(Window* w, int how);  // 0 restore, 1 minimize, 2 maximize
bool sdlIsMinimized(const Window* w);
bool sdlIsMaximized(const Window* w);
bool sdlGetScreenSize(int* width, int* height);
void sdlShowCursor(bool show);
void sdlSetCursor(Cursor cursor);
void sdlWarpCursor(Window* w, int x, int y);
// A full-screen window whose client shows scaled on its SDL window (the OpenGL path's frame):
// where the client lies on the SDL window. False where the client is shown as it is, or where
// SDL's renderer scales the mouse itself (the software frame buffer's frame).
bool sdlScaledClient(const Window* w, FitRect* out);
// A point on the SDL window of a top-level window as a point of its client, and back.
void sdlToClient(const Window* w, int* x, int* y);
void sdlFromClient(const Window* w, int* x, int* y);
void sdlFocus(Window* w);
void sdlCapture(bool on);
// Takes SDL's waiting events into the message queue.
void sdlGatherEvents();

// Message queue entry points used by the input side.
void queueMessage(const Message& m);
// The last queued message, when it is a key-down without a character, for a typed character
// to ride on; null otherwise.
Message* lastKeyDownWithoutCharacter();
// Focus bookkeeping shared by setFocus and the input side.
void forgetWindow(Window* w);
void forgetInputWindow(Window* w);
// System events taken in one go: activation settles at the end.
void beginInputBatch();
void endInputBatch();

}  // namespace plat
