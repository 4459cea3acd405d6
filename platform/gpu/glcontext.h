// The OpenGL 3.3 core context the GPU layer draws with. A window that has an SDL2 surface that
// can take OpenGL gets a context of its own and frames are swapped into it; otherwise (headless,
// or a window without OpenGL) the context comes from EGL on Mesa's surfaceless platform, every
// frame is drawn off screen, and a window, when there is one, is shown through the software
// frame buffer's presentation.
#pragma once

#include "platform/window/window.h"

namespace plat::gpu {

// Whether an OpenGL 3.3 core context can be had at all; the answer is probed once. renderer
// names the driver (empty when none).
bool openGLAvailable();
const char* openGLVendor();
const char* openGLRenderer();

// Makes the context current for drawing into window (null: headless) and loads the entry points.
// An existing context is kept when it serves the same window.
bool createContext(HWND window);
void destroyContext();
// Ends OpenGL for the run: the context, and the surfaceless display with the driver's worker
// threads, so that none of them runs on while the process ends. The probe's answer stands; a
// later createContext starts the display again.
void closeOpenGL();
bool contextCurrent();
// The window frames go to (null headless) and whether it swaps an OpenGL surface of its own.
HWND contextWindow();
bool contextSwaps();
// Size of the window's drawable surface in pixels (0 when the context has none).
void drawableSize(int* width, int* height);
// Shows the default framebuffer of a swapping context; interval 0 immediate, n every n-th retrace.
void swapBuffers(int interval);
// After a presentation through another renderer, the context is made current again.
void makeCurrent();

}  // namespace plat::gpu
