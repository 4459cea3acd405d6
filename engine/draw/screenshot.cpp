#include "engine/draw/screenshot.h"

#include <cstring>

#include "engine/draw/mini3d.h"
#include "engine/render/imagefile.h"

bool writeScreenshot(const char* path) {
  int width = gDisplay.width, height = gDisplay.height;
  if (width < 1 || height < 1 || height > kFrameRows) return false;
  if (!CMini3D::lockFrameBuffer()) return false;
  bool ok = gFrameBufferRows[0] != nullptr && gFrameBufferRows[0] != CMini3D::scratchLine;
  CImageFile image;
  if (ok) {
    image.width = width;
    image.height = height;
    image.bitsPerPixel = 32;
    image.alphaKind = 3;
    ok = image.allocPixels() != 0;
  }
  // The frame's rows need not follow each other: copy them into the picture.
  for (int y = 0; ok && y < height; y++) {
    ok = gFrameBufferRows[y] != nullptr;
    if (!ok) break;
    uint8_t* row = image.pixels + size_t(y) * size_t(image.rowPitch());
    memcpy(row, gFrameBufferRows[y], size_t(width) * 4);
    // What blending left in the frame's alpha is no part of the picture: it is kept opaque.
    for (int x = 0; x < width; x++) row[size_t(x) * 4 + 3] = 0xFF;
  }
  CMini3D::unlockFrameBuffer();
  if (!ok) return false;
  char errorText[kImageErrorSize];
  image.setFileNameOnly(path);
  return image.write(errorText) != 0;
}
