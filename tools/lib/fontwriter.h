// Writes bitmap fonts: the .fnt text file (read from the "data" folder) and its page, an 8-bit
// TIFF with an alpha sample (read as a texture from the "art" folder, named like the font).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SFontGlyphBox {
  int32_t x = 0, y = 0;  // top-left on the page
  int32_t width = 0, height = 0;
  int32_t yOffset = 0;  // from the text's top line down to the glyph's top
};

struct SFontDescription {
  int32_t charGap = 1;
  int32_t lineHeight = 0;
  int32_t lineSpacing = 2;
  int32_t shadowX = 2;
  int32_t shadowY = 1;
  int32_t first = 32;
  int32_t last = 126;
  std::vector<SFontGlyphBox> glyphs;  // one per code first..last
  int32_t pageWidth = 0;
  int32_t pageHeight = 0;
  std::vector<uint8_t> coverage;  // pageWidth x pageHeight, rows top first: the glyphs' alpha
};

// The .fnt text.
std::string buildFontFile(const SFontDescription& font);
// The page: white with the coverage as alpha. False with the reason on failure.
bool buildFontPage(const SFontDescription& font, std::vector<uint8_t>* tif, std::string* error = nullptr);
// Writes root/data/<name>.fnt and root/art/<name>.tif.
bool writeFont(const std::string& root, const std::string& name, const SFontDescription& font,
               std::string* error = nullptr);

}  // namespace tools
