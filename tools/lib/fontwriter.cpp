/*
 * Builds a bitmap font as two outputs: a text table of metrics and glyph boxes, and a TIFF page
 * whose alpha is the glyph coverage. writeFont runs both builders on one description, so the boxes
 * and the page agree on the page size, and puts the results in sibling folders under the root.
 * Failures come back as false with a reason, if the caller gave a string for it.
 */
#include "tools/lib/fontwriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/kvstream.h"
#include "engine/render/imagefile.h"
#include "tools/lib/files.h"

namespace tools {

std::string buildFontFile(const SFontDescription& font) {
  char line[256];
  std::string text = "// Quelmar bitmap font\n1\n// gap, line height, line spacing, shadow x, shadow y\n";
  snprintf(line, sizeof line, "%d,%d,%d,%d,%d\n", font.charGap, font.lineHeight, font.lineSpacing, font.shadowX,
           font.shadowY);
  text += line;
  text += "// first and last code\n";
  snprintf(line, sizeof line, "%d,%d\n", font.first, font.last);
  text += line;
  // An unset page size becomes 1, so the divisions below never divide by zero.
  float pw = float(font.pageWidth > 0 ? font.pageWidth : 1), ph = float(font.pageHeight > 0 ? font.pageHeight : 1);
  for (int code = font.first; code <= font.last; code++) {
    size_t i = size_t(code - font.first);
    // A code without a box gets an all-zero one, which keeps one line per code from first to last.
    SFontGlyphBox g = i < font.glyphs.size() ? font.glyphs[i] : SFontGlyphBox{};
    // The last four numbers are the box edges as fractions of the page: x 64 and width 16 on a
    // page 256 wide give 0.25 and 0.3125.
    snprintf(line, sizeof line, "%d,%d, %d,%d, %d, %g,%g, %g,%g\n", g.x, g.y, g.width, g.height, g.yOffset,
             double(float(g.x) / pw), double(float(g.y) / ph), double(float(g.x + g.width) / pw),
             double(float(g.y + g.height) / ph));
    text += line;
  }
  return text;
}

bool buildFontPage(const SFontDescription& font, std::vector<uint8_t>* tif, std::string* error) {
  size_t texels = size_t(font.pageWidth) * size_t(font.pageHeight);
  if (font.pageWidth < 1 || font.pageHeight < 1 || font.coverage.size() != texels) {
    if (error) *error = "the page needs one coverage byte per texel";
    return false;
  }
  CImageFile page;
  page.setFileName("page.tif");
  page.width = font.pageWidth;
  page.height = font.pageHeight;
  page.bitsPerPixel = 8;
  page.alphaKind = 1;
  if (!page.allocPixels()) {
    if (error) *error = "out of memory";
    return false;
  }
  // Every palette entry is white and every pixel is index 0, so the colour is the same everywhere
  // and only alpha draws the glyphs.
  memset(page.palette, 255, sizeof page.palette);
  memset(page.pixels, 0, texels);
  memcpy(page.alphaPlane, font.coverage.data(), texels);
  COutStreamMemory out;
  char reason[kImageErrorSize];
  if (!page.writeTo(&out, reason)) {
    if (error) *error = reason;
    return false;
  }
  int size = 0;
  // detach hands over the buffer, so it is copied into tif and then freed here.
  void* bytes = out.detach(&size);
  tif->assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
  free(bytes);
  return true;
}

bool writeFont(const std::string& root, const std::string& name, const SFontDescription& font, std::string* error) {
  std::vector<uint8_t> page;
  // The page is built before any folder or file is made, so a bad description leaves nothing on
  // disk.
  if (!buildFontPage(font, &page, error)) return false;
  if (!makeFolders(root + "/data") || !makeFolders(root + "/art") ||
      !writeFile(root + "/data/" + name + ".fnt", buildFontFile(font)) ||
      !writeFile(root + "/art/" + name + ".tif", page.data(), page.size())) {
    if (error) *error = "cannot write the font files of " + name;
    return false;
  }
  return true;
}

}  // namespace tools
