// The software path's frame-buffer clears and the palettised span blenders.
#include <cstring>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

// A memory target takes the place of the display for width, rows and pixel depth alike.
int softwareTargetWidth() {
  int width = CMini3D::memoryTarget ? CMini3D::memoryTargetWidth : gDisplay.width;
  return width < 0 ? 0 : width;
}

int softwareTargetRows() {
  int rows = CMini3D::memoryTarget ? CMini3D::memoryTargetRows : gDisplay.height;
  // The cap keeps loops over the row pointers below kFrameRows.
  return rows < 0 ? 0 : rows > kFrameRows ? kFrameRows : rows;
}

bool isRectOutsideTarget(int width, int height, int x, int y) {
  // Subtracting x, known here to be at least 0, avoids the overflow that x + width could have.
  // With a target 640 wide and x 600, width 40 fits and 41 does not.
  return x < 0 || y < 0 || width > softwareTargetWidth() - x || height > softwareTargetRows() - y;
}

namespace {

int targetBitsPerPixel() { return CMini3D::memoryTarget ? CMini3D::pixelDepth : gDisplay.bpp; }

}  // namespace

void clearColourBuffer() {
  if (gRenderReady) return;
  // Exactly the row's pixels: no block rounding past the end of a row.
  size_t bytes = size_t(softwareTargetWidth()) * targetBitsPerPixel() / 8;
  for (int y = 0, n = softwareTargetRows(); y < n; y++)
    if (gFrameBufferRows[y]) memset(gFrameBufferRows[y], 0, bytes);
}

void clearDepthBuffer() {
  // Only rows that exist are cleared, whatever the clip rectangle says.
  int top = CMini3D::clipRect[1], bottom = CMini3D::clipRect[3];
  if (top < 0) top = 0;
  if (bottom >= kFrameRows) bottom = kFrameRows - 1;
  // The clip rectangle limits the rows but not the columns: each row is cleared over the display's
  // width at 4 bytes a pixel.
  size_t bytes = size_t(gDisplay.width) * 4;
  for (int y = top; y <= bottom; y++)
    if (gDepthBufferRows[y]) memset(gDepthBufferRows[y], 0, bytes);
}

void clearClipRect() {
  if (gRenderReady) return;
  // The rectangle includes its right and bottom edges, hence the + 1 below: left 10 to right 19 is
  // 10 pixels, 20 bytes at 16 bits.
  int left = CMini3D::clipRect[0], top = CMini3D::clipRect[1];
  int right = CMini3D::clipRect[2], bottom = CMini3D::clipRect[3];
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right >= softwareTargetWidth()) right = softwareTargetWidth() - 1;
  if (bottom >= softwareTargetRows()) bottom = softwareTargetRows() - 1;
  // Without this a negative width would become a huge size_t in memset. An empty row range needs
  // no test, as the loop does not start.
  if (right < left) return;
  int bytesPerPixel = targetBitsPerPixel() == 8 ? 1 : targetBitsPerPixel() == 16 ? 2 : 4;
  for (int y = top; y <= bottom; y++)
    if (gFrameBufferRows[y])
      memset(gFrameBufferRows[y] + size_t(left) * bytesPerPixel, 0, size_t(right - left + 1) * bytesPerPixel);
}

namespace {

// One channel: returns the new destination value, or -1 to leave the pixel.
struct SBlend {
  // The pixel's alpha times the level's high byte; its own high byte is the weight.
  uint32_t a;
  bool additive;
};

int blendChannel(const SBlend& b, int colour, int dest) {
  if (b.additive) {
    // Adds the weighted colour to the full destination and stops at 255: colour 200 at weight 128
    // on 100 gives (25600 + 25600) >> 8 = 200.
    uint32_t sum = uint32_t(colour) * (b.a >> 8) + uint32_t(dest) * 256;
    if (sum > 65535) sum = 65535;
    return int(sum >> 8);
  }
  // The weights sum to 255 but the shift divides by 256, so a blend comes out slightly dark: 200
  // on 200 gives 199.
  uint32_t w = b.a >> 8;
  return int((uint32_t(colour) * w + uint32_t(dest) * (255 - w)) >> 8);
}

enum class EBlendKind { Blend, Opaque, Skip };

// Near-full and near-zero alpha bypass that rounding loss. 255 * 255 = 65025 counts as opaque and
// copies the colour exactly; up to 255 the weight is 0 and the pixel stays untouched. Additive
// blending loses nothing at weight 0, so it needs neither case.
EBlendKind kindOf(const SBlend& b) {
  if (b.additive) return EBlendKind::Blend;
  if (b.a >= 65000) return EBlendKind::Opaque;
  if (b.a <= 255) return EBlendKind::Skip;
  return EBlendKind::Blend;
}

}  // namespace

void blendSpan32(uint32_t* dest, const uint8_t* source, const uint8_t* alphaMap, uint32_t level, int count,
                 const uint32_t* palette) {
  uint32_t w0 = level >> 8;
  for (int i = 0; i < count; i++) {
    uint32_t c = palette[source[i]];
    SBlend b{alphaMap[i] * w0, CMini3D::destBlendMode == kBlendModeAdd};
    switch (kindOf(b)) {
      case EBlendKind::Skip:
        break;
      case EBlendKind::Opaque:
        dest[i] = c;
        break;
      case EBlendKind::Blend: {
        uint32_t d = dest[i];
        int r = blendChannel(b, (c >> 16) & 0xFF, (d >> 16) & 0xFF);
        int g = blendChannel(b, (c >> 8) & 0xFF, (d >> 8) & 0xFF);
        int bl = blendChannel(b, c & 0xFF, d & 0xFF);
        // The destination keeps its top byte here, while the opaque case copies the palette entry
        // whole.
        dest[i] = (d & 0xFF000000u) | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(bl);
        break;
      }
    }
  }
}

void blendSpan16(uint16_t* dest, const uint8_t* source, const uint8_t* alphaMap, uint32_t level, int count,
                 const uint32_t* palette) {
  // Packs 8-bit channels as 5-6-5 by dropping their low bits; the inputs must lie in 0 to 255.
  auto pack = [](int r, int g, int b) { return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); };
  uint32_t w0 = level >> 8;
  for (int i = 0; i < count; i++) {
    uint32_t c = palette[source[i]];
    int cr = (c >> 16) & 0xFF, cg = (c >> 8) & 0xFF, cb = c & 0xFF;
    SBlend b{alphaMap[i] * w0, CMini3D::destBlendMode == kBlendModeAdd};
    switch (kindOf(b)) {
      case EBlendKind::Skip:
        break;
      case EBlendKind::Opaque:
        dest[i] = pack(cr, cg, cb);
        break;
      case EBlendKind::Blend: {
        uint16_t d = dest[i];
        // Widened back to 8 bits with zero low bits, so a full red of 31 enters the blend as 248.
        int dr = ((d >> 11) & 0x1F) << 3, dg = ((d >> 5) & 0x3F) << 2, db = (d & 0x1F) << 3;
        dest[i] = pack(blendChannel(b, cr, dr), blendChannel(b, cg, dg), blendChannel(b, cb, db));
        break;
      }
    }
  }
}
