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
  // The texts are written into the frame pixel by pixel: with a renderer ready, into its locked
  // back buffer. Only a back end that answers that it puts text out itself keeps it unlocked; ours
  // fills the slot but answers 0, and without the lock the rows would point at no frame at all.
  const bool ownTextOutput = gRenderApi.APIDLLhasTextOutput && gRenderApi.APIDLLhasTextOutput() != 0;
  const bool locked = gRenderReady && !ownTextOutput;
  if (locked) CMini3D::lockFrameBuffer();
  for (int i = 0; i < count; i++) drawText(text[i], x[i], y[i], colour[i], shadow[i]);
  if (locked) CMini3D::unlockFrameBuffer();
  count = 0;
}
