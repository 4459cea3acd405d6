#include "engine/draw/screenshot.h"

#include <cstdint>
#include <cstdio>

#include "engine/draw/mini3d.h"

bool writeScreenshot(const char* path) {
  int width = gDisplay.width, height = gDisplay.height;
  if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF || height > kFrameRows) return false;
  if (!CMini3D::lockFrameBuffer()) return false;
  bool ok = gFrameBufferRows[0] != nullptr && gFrameBufferRows[0] != CMini3D::scratchLine;
  FILE* f = ok ? fopen(path, "wb") : nullptr;
  if (f) {
    // Type 2 (true colour), 32 bits, 8 alpha bits, origin at the top left.
    uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 32, 0x28};
    ok = fwrite(header, 1, sizeof header, f) == sizeof header;
    // Pixels are 0xAARRGGBB words: in memory blue, green, red, alpha, as the file wants them.
    for (int y = 0; ok && y < height; y++)
      ok = gFrameBufferRows[y] && fwrite(gFrameBufferRows[y], 4, size_t(width), f) == size_t(width);
    ok = (fclose(f) == 0) && ok;
    if (!ok) remove(path);
  } else {
    ok = false;
  }
  CMini3D::unlockFrameBuffer();
  return ok;
}
