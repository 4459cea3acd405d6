// The software frame buffer: a 32-bit colour buffer (0xAARRGGBB words) and a 32-bit depth buffer
// of one size, rows without gaps. Presenting shows the colour buffer in the window as a streaming
// texture (scaled to the screen in full screen); a headless window keeps it in memory only.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

namespace plat {

constexpr int kMaxFrameBufferSize = 8192;  // widest and tallest mode the software path accepts

// Replaces any open buffer. False (nothing open) for a size outside 1..kMaxFrameBufferSize.
bool openFrameBuffer(HWND window, int width, int height, bool fullScreen);
void closeFrameBuffer();
bool frameBufferOpen();
int frameBufferWidth();
int frameBufferHeight();
uint32_t* frameBufferColour();
int32_t* frameBufferDepth();
void presentFrameBuffer();

}  // namespace plat
