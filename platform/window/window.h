// The program's windows: an SDL2 window where a display exists, otherwise a headless window that
// only keeps its size. Either way the handle is never null once opened.
#pragma once

struct SDL_Window;

namespace plat {

struct Window;

// Opens a window with a client area of width x height. Where SDL2 cannot open a display the
// program switches to headless (plat::headless()) and the window is a headless one.
Window* openWindow(const char* title, int width, int height, bool fullScreen, bool resizable);
void closeWindow(Window* window);
// Puts the window into full screen or a window with that client size.
void setWindowMode(Window* window, int width, int height, bool fullScreen, bool resizable);
void getClientSize(const Window* window, int* width, int* height);
// Null for a headless window.
SDL_Window* sdlWindow(const Window* window);
// Size of the primary screen; headless, the default display mode 640 x 480.
void getScreenSize(int* width, int* height);

// Takes every waiting event off the system's queue; true when the player asked to close the
// program (close box, window manager, or a termination signal).
bool pumpWindowEvents();

}  // namespace plat

// The window handle of the layers above.
using HWND = plat::Window*;
