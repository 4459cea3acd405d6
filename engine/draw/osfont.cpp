#include "engine/draw/osfont.h"

#include <cstring>

#include "engine/base/newmsg.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

void copyOSFontText(char* destination, int size, const char* text) {
  if (size <= 0) return;
  int length = 0;
  while (text[length]) {
    int step = (isDoubleByteLead(uint8_t(text[length])) && text[length + 1]) ? 2 : 1;
    if (length + step > size - 1) break;
    length += step;
  }
  memcpy(destination, text, size_t(length));
  destination[length] = 0;
}

int COSFont::queueText(const char* line, int atX, int atY, uint32_t textColour, uint32_t shadowColour) {
  if (count >= kQueueSize) return 0;
  x[count] = atX;
  y[count] = atY;
  copyOSFontText(text[count], kTextSize, line);
  colour[count] = textColour;
  shadow[count] = shadowColour;
  count++;
  return 0;
}

void COSFont::flush() {
  // A back end with text output of its own keeps the back buffer unlocked.
  bool locked = gRenderReady && !gRenderApi.APIDLLhasTextOutput;
  if (locked) CMini3D::lockFrameBuffer();
  for (int i = 0; i < count; i++) drawText(text[i], x[i], y[i], colour[i], shadow[i]);
  if (locked) CMini3D::unlockFrameBuffer();
  count = 0;
}
