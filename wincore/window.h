// Windows: the main render window and the video mode it applies.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

// The window the renderer draws into; the main window is the only one the game makes.
class CRenderWindow {
 public:
  HWND handle = nullptr;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  bool primary = false;
  int32_t appliedWidth = 0;  // the size for which the video mode was last set
  int32_t appliedHeight = 0;

  // Puts the window into the display record's window mode and sets the video mode for it.
  bool applyVideoMode();
};

// Where the main window goes in each mode; the video options dialog sets both sizes.
struct SWindowGeometry {
  int32_t fullScreenWidth = 640;
  int32_t fullScreenHeight = 480;
  int32_t resizableWidth = 640;
  int32_t resizableHeight = 480;
};
extern SWindowGeometry gWindowGeometry;

extern CRenderWindow* gMainRenderWindow;
extern HWND gMainWindowHandle;

void createMainWindow();
