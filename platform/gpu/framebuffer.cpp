/*
 * Keeps one shared frame in main memory for software drawing and, where the window has an SDL
 * window behind it, a renderer and texture to show it with. Callers open the buffer, write through
 * the colour and depth pointers, then present, which uploads the whole colour buffer. The screen
 * half is optional: if SDL refuses it, the buffers still work and presenting only notes the frame.
 */
#include "platform/gpu/framebuffer.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/os/debugout.h"
#include "platform/os/hangguard.h"

namespace plat {

namespace {

// Width 0 means closed. While open, both vectors hold width * height entries, and renderer and
// texture are either both set or both null once openScreen has returned.
struct SFrameBuffer {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> colour;
  std::vector<int32_t> depth;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};
SFrameBuffer gFrame;

void warn(const char* what) {
  std::string line = std::string("**WARNING** ") + what + " (" + SDL_GetError() + "): frames stay in memory\n";
  debuggerOutput(line.c_str());
}

void releaseScreen() {
  // The texture goes first, because destroying a renderer also frees its textures and would leave
  // this pointer dangling.
  if (gFrame.texture) SDL_DestroyTexture(gFrame.texture);
  if (gFrame.renderer) SDL_DestroyRenderer(gFrame.renderer);
  gFrame.texture = nullptr;
  gFrame.renderer = nullptr;
}

void openScreen(HWND window, bool fullScreen) {
  SDL_Window* sdl = sdlWindow(window);
  if (!sdl) return;
  gFrame.renderer = SDL_CreateRenderer(sdl, -1, 0);
  // The first try lets SDL pick a driver; the second asks for its software renderer by flag.
  if (!gFrame.renderer) gFrame.renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
  if (!gFrame.renderer) {
    warn("No renderer for the window");
    return;
  }
  // Full screen keeps the frame's shape and scales it to the screen.
  if (fullScreen) SDL_RenderSetLogicalSize(gFrame.renderer, gFrame.width, gFrame.height);
  // The fourth byte of a pixel is not shown.
  gFrame.texture = SDL_CreateTexture(gFrame.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     gFrame.width, gFrame.height);
  if (!gFrame.texture) {
    warn("No streaming texture for the window");
    // A renderer without a texture is of no use, and presentFrameBuffer tests the texture alone.
    releaseScreen();
  }
}

}  // namespace

bool openFrameBuffer(HWND window, int width, int height, bool fullScreen) {
  // Closing comes before the size check, so a refused size also leaves the old buffer closed.
  closeFrameBuffer();
  if (width < 1 || height < 1 || width > kMaxFrameBufferSize || height > kMaxFrameBufferSize) return false;
  gFrame.width = width;
  gFrame.height = height;
  gFrame.colour.assign(size_t(width) * height, 0u);
  gFrame.depth.assign(size_t(width) * height, 0);
  // The outcome is not part of the result: without a screen the open still succeeds.
  openScreen(window, fullScreen);
  return true;
}

void closeFrameBuffer() {
  releaseScreen();
  gFrame.width = gFrame.height = 0;
  gFrame.colour = {};
  gFrame.depth = {};
}

bool frameBufferOpen() { return gFrame.width > 0; }
int frameBufferWidth() { return gFrame.width; }
int frameBufferHeight() { return gFrame.height; }
// The pointer holds until the next open or close, since both change the vector beneath it.
uint32_t* frameBufferColour() { return gFrame.width ? gFrame.colour.data() : nullptr; }
int32_t* frameBufferDepth() { return gFrame.width ? gFrame.depth.data() : nullptr; }

void presentFrameBuffer() {
  // Noted before the texture test, so frames that stay in memory count too.
  notePresentedFrame();
  if (!gFrame.texture) return;
  // The pitch is in bytes: a row 640 pixels wide takes 2560.
  SDL_UpdateTexture(gFrame.texture, nullptr, gFrame.colour.data(), gFrame.width * 4);
  // Black also fills the bars that a logical size leaves when the screen has another shape.
  SDL_SetRenderDrawColor(gFrame.renderer, 0, 0, 0, 255);
  SDL_RenderClear(gFrame.renderer);
  SDL_RenderCopy(gFrame.renderer, gFrame.texture, nullptr, nullptr);
  SDL_RenderPresent(gFrame.renderer);
}

}  // namespace plat
