// Debug bitmap text: a built-in font of 11-pixel-high glyphs written straight into the rows of a
// locked 32-bit frame buffer, grey on black. Needs no font file, texture or renderer.
#pragma once

#include <cstdint>

// Glyphs of the codes 32 to 255: a width byte w, then 11 rows of w bytes (0 clear, 255 set).
constexpr int kDebugGlyphCount = 224;
constexpr int kDebugGlyphBytes = 145;
constexpr int kDebugGlyphRows = 11;
struct SDebugGlyphTable {
  uint8_t glyph[kDebugGlyphCount][kDebugGlyphBytes];
};
extern const SDebugGlyphTable gDebugGlyphs;

constexpr uint32_t kDebugTextInk = 0xFF7F7F7F;
constexpr uint32_t kDebugTextPaper = 0xFF000000;

int drawDebugGlyph(int code, int x, int y);
int debugTextWidth(const char* text);
void drawDebugText(const char* text, int x, int y);
void drawDebugTextAt(int x, int y, const char* text);
void printfDebugText(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void drawDebugTextRight(const char* text, int x, int y);
void drawDebugTextRightAt(int x, int y, const char* text);
void printfDebugTextRight(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void drawDebugTextCentred(const char* text, int x, int y);
void drawDebugTextCentredAt(int x, int y, const char* text);
void printfDebugTextCentred(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void drawDebugTextCentredBetween(const char* text, int x0, int x1, int y);
void drawDebugTextCentredBetweenAt(int x0, int x1, int y, const char* text);
void printfDebugTextCentredBetween(int x0, int x1, int y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void drawDebugTextInBox(const char* text, int x, int y, int right, int bottom);
void drawDebugTextNoWrap(const char* text, int x, int y, int bottom);
