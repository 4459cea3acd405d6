/*
 * Lends the drawing code a pixel vector as its screen: the global row pointers, clip rectangle and
 * display fields are saved, then aimed at it. The destructor writes the saved values back, so
 * nested frames must end in reverse order of creation.
 */
#include "softframe.h"

#include <cstring>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

namespace testutil {

SoftFrame::SoftFrame(int w, int h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {
  savedRows_.assign(gFrameBufferRows, gFrameBufferRows + kFrameRows);
  memcpy(savedClip_, CMini3D::clipRect, sizeof savedClip_);
  savedBpp_ = gDisplay.bpp;
  savedWidth_ = gDisplay.width;
  savedHeight_ = gDisplay.height;
  savedReady_ = gRenderReady;
  // Rows from h on become null, and of a taller frame only the first kFrameRows are mapped.
  for (int y = 0; y < kFrameRows; y++)
    gFrameBufferRows[y] = y < h ? reinterpret_cast<uint8_t*>(&pixels[size_t(y) * size_t(w)]) : nullptr;
  // Right and bottom are inclusive: a 64 by 48 frame gives 0, 0, 63, 47.
  const int clip[4] = {0, 0, w - 1, h - 1};
  memcpy(CMini3D::clipRect, clip, sizeof clip);
  gDisplay.bpp = 32;
  gDisplay.width = w;
  gDisplay.height = h;
  gRenderReady = 0;
}

SoftFrame::~SoftFrame() {
  for (int y = 0; y < kFrameRows; y++) gFrameBufferRows[y] = savedRows_[size_t(y)];
  memcpy(CMini3D::clipRect, savedClip_, sizeof savedClip_);
  gDisplay.bpp = savedBpp_;
  gDisplay.width = savedWidth_;
  gDisplay.height = savedHeight_;
  gRenderReady = savedReady_;
}

}  // namespace testutil
