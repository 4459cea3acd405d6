#include "engine/draw/osfont.h"

#include <cstdio>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

int COSFont::queueText(const char* line, int atX, int atY, uint32_t textColour, uint32_t shadowColour) {
  if (count >= kQueueSize) return 0;
  x[count] = atX;
  y[count] = atY;
  snprintf(text[count], kTextSize, "%s", line);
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
