// System fonts: the interface through which bitmap fonts hand texts of double-byte languages to
// a font of the system, with a small queue of texts drawn together at a flush.
#pragma once

#include <cstdint>

class COSFont {
 public:
  static constexpr int kQueueSize = 100;
  static constexpr int kTextSize = 256;

  COSFont() = default;
  virtual ~COSFont() = default;
  virtual int drawText(const char* text, int x, int y, uint32_t colour, uint32_t shadowColour) = 0;
  virtual int textWidth(const char* text) = 0;
  virtual int textHeight(const char* text) = 0;
  virtual int charWidth(int code) { return 0; }

  // Appends a text (cut to 255 characters); dropped when the queue is full.
  int queueText(const char* text, int x, int y, uint32_t colour, uint32_t shadowColour);
  // Draws the queued texts in order into the frame buffer and empties the queue.
  void flush();

  int32_t count = 0;
  int32_t x[kQueueSize];
  int32_t y[kQueueSize];
  char text[kQueueSize][kTextSize];
  uint32_t colour[kQueueSize];
  uint32_t shadow[kQueueSize];
};
