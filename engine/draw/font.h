// Bitmap fonts: a page image of glyphs and a text file of where each glyph lies. Texts are
// measured, batched as screen-space quads when the renderer is ready, drawn glyph by glyph into
// the 32-bit frame buffer when it is not, or handed to a system font in double-byte languages.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "engine/draw/vertex.h"
#include "engine/render/texture.h"

class COSFont;

struct SFontGlyph {
  int32_t x;  // left edge on the page, in page pixels
  int32_t y;  // top edge on the page
  int32_t width;
  int32_t height;
  int32_t yOffset;  // from the text's top line down to the glyph's top
  float uLeft, vTop;
  float uRight, vBottom;
};
static_assert(sizeof(SFontGlyph) == 36);

class CFont {
 public:
  static constexpr int kBatchVertices = 1000;
  static constexpr int kBatchIndices = 1000;
  static constexpr int kBatchBlockBytes = 32032;
  static constexpr int kFormatBuffer = 4096;

  SFontGlyph glyphs[256];
  STextureRef page;
  void* batchBlock;
  SD3DTLVertex* batchVertices;  // batchBlock rounded up to 32 bytes
  uint16_t* batchIndices;
  int32_t vertexCount;
  int32_t indexCount;
  int32_t widest;
  int32_t tallest;
  int32_t lineHeight;
  int32_t charGap;
  int32_t lineSpacing;
  int32_t shadowX;
  int32_t shadowY;
  int32_t usesSystemFont;
  COSFont* systemFont;  // owned
  float depth;
  float reciprocalDepth;
  float scale;  // size factor of the batched path and of every measurement

  CFont();
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  int load(const char* fileName);
  void clear();
  void release();
  void allocBatch();
  void cacheTexture();
  void selectPageTexture();
  void setDepth(int value);

  // Drawing: (x, y) is the text's top-left pixel; a shadow colour of 0 draws no shadow.
  int print(const char* text, int x, int y, uint32_t colour, uint32_t shadowColour);
  int printAt(int x, int y, uint32_t colour, uint32_t shadowColour, const char* text);
  int printRight(int x, int y, uint32_t colour, uint32_t shadowColour, const char* text);
  int printCentred(int x, int y, uint32_t colour, uint32_t shadowColour, const char* text);
  int printCentredBetween(int x0, int x1, int y, uint32_t colour, uint32_t shadowColour, const char* text);
  int printCentredInClip(int y, uint32_t colour, uint32_t shadowColour, const char* text);
  int printf(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, ...)
      __attribute__((format(printf, 6, 7)));
  int printfRight(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, ...)
      __attribute__((format(printf, 6, 7)));
  int printfCentred(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, ...)
      __attribute__((format(printf, 6, 7)));
  int printfCentredBetween(int x0, int x1, int y, uint32_t colour, uint32_t shadowColour, const char* format, ...)
      __attribute__((format(printf, 7, 8)));
  int printfCentredInClip(int y, uint32_t colour, uint32_t shadowColour, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  int vprintf(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, va_list args)
      __attribute__((format(printf, 6, 0)));
  int vprintfRight(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, va_list args)
      __attribute__((format(printf, 6, 0)));
  int vprintfCentred(int x, int y, uint32_t colour, uint32_t shadowColour, const char* format, va_list args)
      __attribute__((format(printf, 6, 0)));
  int vprintfCentredBetween(int x0, int x1, int y, uint32_t colour, uint32_t shadowColour, const char* format,
                            va_list args) __attribute__((format(printf, 7, 0)));
  int vprintfCentredInClip(int y, uint32_t colour, uint32_t shadowColour, const char* format, va_list args)
      __attribute__((format(printf, 5, 0)));
  int printBatched(const char* text, int x, int y, uint32_t colour);
  int addChar(int c, int x, int y, uint32_t colour);
  int drawCharDirect(int c, int x, int y, uint32_t colour, uint32_t shadowColour);
  void flush();

  // Measuring.
  float textWidth(const char* text);
  int textHeight(const char* text);
  float charWidth(int code);
  int charHeight(int code);
  int charYOffset(int code);
  void setCharYOffset(int offset, int first, int last);
  int getSpaceWidth();
  void setSpaceWidth(int width);
  SFontGlyph* glyph(int c);
  int osCharWidth(int c);

  // Wrapping and fitting (textwrap.cpp).
  int wrapLine(const char* text, char* destination, int destinationSize, int maximumWidth, int flags,
               int* consumed);
  int wrapTextLines(const char* text, char* lines, int lineCount, int lineSize, int maximumWidth);
  int wrapText(const char* text, char* destination, int destinationSize, int maximumWidth);
  int wrapTextLinesSimple(const char* text, char* lines, int lineCount, int lineSize, int maximumWidth);
  void fitText(const char* text, char* destination, int destinationSize, int maximumWidth);

 private:
  void setDefaults();
  void freeBatch();
  bool appendQuad(const SFontGlyph& g, float left, float top, uint32_t quadColour);
};

// Every loaded font, so that one call draws all batched text.
struct SFontList {
  static constexpr int kCapacity = 20;
  CFont* fonts[kCapacity];
  int count;
};
extern SFontList gFontList;

void flushFonts();
// 1 when the width x height rectangle at (x, y) is not wholly inside the clip rectangle.
int isRectOutsideClip(int width, int height, int x, int y);
