#include "platform/window/window.h"

#include <SDL.h>

#include <string>

#include "platform/os/os.h"
#include "platform/window/msgbox.h"

namespace plat {

struct Window {
  SDL_Window* sdl = nullptr;
  int width = 0;
  int height = 0;
};

namespace {

bool gVideoStarted = false;

// Starts SDL's video; on failure the program runs headless from here on.
bool startVideo() {
  if (headless()) return false;
  if (gVideoStarted) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::string line = std::string("**WARNING** No display (") + SDL_GetError() + "): running headless\n";
    debuggerOutput(line.c_str());
    setHeadless(true);
    return false;
  }
  gVideoStarted = true;
  return true;
}

Uint32 modeFlags(bool fullScreen, bool resizable) {
  if (fullScreen) return SDL_WINDOW_FULLSCREEN_DESKTOP;
  return resizable ? SDL_WINDOW_RESIZABLE : 0;
}

}  // namespace

Window* openWindow(const char* title, int width, int height, bool fullScreen, bool resizable) {
  auto* w = new Window;
  w->width = width;
  w->height = height;
  if (startVideo()) {
    w->sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              modeFlags(fullScreen, resizable));
    if (!w->sdl) {
      std::string line = std::string("**WARNING** Failed to create window (") + SDL_GetError() + ")\n";
      debuggerOutput(line.c_str());
      setHeadless(true);
    }
  }
  return w;
}

void closeWindow(Window* window) {
  if (!window) return;
  if (window->sdl) SDL_DestroyWindow(window->sdl);
  delete window;
}

void setWindowMode(Window* window, int width, int height, bool fullScreen, bool resizable) {
  if (!window) return;
  window->width = width;
  window->height = height;
  if (!window->sdl) return;
  SDL_SetWindowFullscreen(window->sdl, 0);
  SDL_SetWindowResizable(window->sdl, resizable && !fullScreen ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowSize(window->sdl, width, height);
  if (fullScreen) SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowWindow(window->sdl);
}

void getClientSize(const Window* window, int* width, int* height) {
  int w = 0, h = 0;
  if (window) {
    w = window->width;
    h = window->height;
    if (window->sdl && !(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN))
      SDL_GetWindowSize(window->sdl, &w, &h);
  }
  if (width) *width = w;
  if (height) *height = h;
}

SDL_Window* sdlWindow(const Window* window) { return window ? window->sdl : nullptr; }

void getScreenSize(int* width, int* height) {
  int w = 640, h = 480;
  SDL_DisplayMode mode;
  if (startVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    w = mode.w;
    h = mode.h;
  }
  if (width) *width = w;
  if (height) *height = h;
}

bool pumpWindowEvents() {
  if (!gVideoStarted) return false;
  bool close = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) close = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) close = true;
  }
  return close;
}

}  // namespace plat
