// System fonts: the interface through which bitmap fonts hand texts of double-byte languages to
// a font of the system, with a small queue of texts drawn together at a flush; and the system
// font itself, drawn with FreeType from a face that fontconfig picks.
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

  // Appends a text (cut to 255 characters, never inside a double-byte character); dropped when
  // the queue is full.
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

// Copies text into a buffer of size bytes, cut at a character boundary of the current
// translation table's character set.
void copyOSFontText(char* destination, int size, const char* text);

struct SFontFace;

// A system font: texts are converted from the language's code page, rendered black on the key
// colour into a surface of display width x 100, and every covered pixel is copied into the
// frame buffer in the full text colour.
class CWinFont : public COSFont {
 public:
  static constexpr uint32_t kKeyColour = 0xFF00FF;

  CWinFont(const char* faceName, int pixelHeight);
  ~CWinFont() override;
  CWinFont(const CWinFont&) = delete;
  CWinFont& operator=(const CWinFont&) = delete;

  int drawText(const char* text, int x, int y, uint32_t colour, uint32_t shadowColour) override;
  int textWidth(const char* text) override;
  int textHeight(const char* text) override;
  int charWidth(int code) override { return 0; }

  bool ensureSurface(int width, int height);
  int drawTextOnSurface(const char* text, int x, int y, uint32_t colour);
  void releaseSurface();

  SFontFace* font = nullptr;  // null when no face could be opened: nothing is drawn or measured
  uint32_t* surfacePixels = nullptr;
  char textBuffer[kTextSize];
  int32_t measuredWidth = 0;
  int32_t measuredHeight = 0;
  int32_t surfaceWidth = 0;
  int32_t surfaceHeight = 0;
  int32_t surfaceBpp = 0;

 private:
  bool measure(const char* text, int* width, int* height);
  void renderToSurface(const char* text);
};
