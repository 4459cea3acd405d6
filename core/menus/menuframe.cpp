/*
 * Draws menu boxes and bars as stretched textured grids whose corners and caps keep their size. A
 * box is a 4 by 4 vertex grid, built once and then drawn once per picture, with only the colours
 * and the blend mode changing between layers. A bar is a single strip drawn once for each pass its
 * caller lists. Both use the shared pictures in gMenuFrames or ones handed in, and both end by
 * setting fixed render states instead of restoring the earlier ones.
 */
#include "core/menus/menuframe.h"

#include <algorithm>

#include "core/state/chudtimer.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"

SMenuFrames gMenuFrames;

namespace menuframe {

constexpr int kFillSolid = 2;

// The nine cells of the 4 x 4 grid, two triangles each.
constexpr uint16_t cellIndex(int cell, int corner) {
  // Cell 4, the middle one, starts at vertex 5 and gives the triangles 5, 6, 10 and 5, 10, 9.
  const uint16_t a = uint16_t((cell / 3) * 4 + cell % 3);
  const uint16_t tri[6] = {0, 1, 5, 0, 5, 4};
  return uint16_t(a + tri[corner]);
}
constexpr auto makeGridIndices() {
  // A function cannot return a plain array, so a struct carries the 54 indices out. The table is
  // built at compile time.
  struct {
    uint16_t v[54];
  } list{};
  for (int cell = 0; cell < 9; cell++)
    for (int k = 0; k < 6; k++) list.v[cell * 6 + k] = cellIndex(cell, k);
  return list;
}
constexpr auto kGridIndices = makeGridIndices();

// Two caps and the middle: top row 0..3, bottom row 4..7.
constexpr uint16_t kBarIndices[18] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6};

// The factor is 1/640, so sizes are in units of a 640 wide screen: a width of 1280 gives 2.
float screenFactor() { return float(gDisplay.width) * 0.0015625f; }

// A colour byte from a strength already scaled to 0..255; out-of-range strengths stay in
// their byte rather than spilling into the next channel.
uint32_t colourByte(float value) { return uint32_t(std::clamp(int(value), 0, 255)); }
uint32_t greyColour(uint32_t alpha, uint32_t grey) { return alpha << 24 | grey << 16 | grey << 8 | grey; }

// Uses the renderer's scratch vertices when there are some, otherwise the caller's own array. The
// scratch memory is shared, so its contents should not be relied on after the draw.
SD3DTLVertex* vertexBuffer(SD3DTLVertex* local) {
  SD3DTLVertex* scratch = CMini3D::getScratchVertices();
  return scratch ? scratch : local;
}

void setVertex(SD3DTLVertex* v, float x, float y, float u, float tv, uint32_t colour) {
  // Positions are already in screen pixels, and an rhw of 1 means no perspective is applied.
  v->x = x;
  v->y = y;
  v->z = 1.0f;
  v->rhw = 1.0f;
  v->colour = colour;
  v->specular = 0;
  v->u = u;
  v->v = tv;
}

// One layer of the box in `colour`, which the record keeps.
void drawLayer(SMenuFrame* frame, SD3DTLVertex* v, STextureRef* texture, uint32_t colour) {
  // Writes to the caller's record, which therefore ends up holding the colour of the last layer
  // drawn.
  frame->colour = colour;
  for (int i = 0; i < 16; i++) v[i].colour = colour;
  setTexture(texture, 0);
  // 18 counts triangles, not indices: nine cells of two triangles each.
  CMini3D::polyList(v, 16, kGridIndices.v, 18);
}

}  // namespace menuframe

void drawMenuFrame(SMenuFrame* frame) { drawMenuBox(frame, {&gMenuFrames.back, &gMenuFrames.lo, &gMenuFrames.hi}); }

void drawMenuBox(SMenuFrame* frame, const SMenuBoxPictures& pictures) {
  using namespace menuframe;
  const float s = screenFactor();
  const float c = 16.0f * s;
  // The inner rectangle never shrinks below the corners: small boxes have touching corners.
  const float e = std::max(c, (frame->width - 8.0f * s) / 2.0f);
  const float f = std::max(c, (frame->height - 8.0f * s) / 2.0f);
  // At s = 1 a box 100 wide has e = 46, so its columns lie at -62, -30, 30 and 62 from the centre.
  // For one 20 wide e is held at 16, which gives -32, 0, 0 and 32: the middle column vanishes and
  // the corners touch.
  const float xs[4] = {frame->x - e - c, frame->x - e + c, frame->x + e - c, frame->x + e + c};
  const float ys[4] = {frame->y - f - c, frame->y - f + c, frame->y + f - c, frame->y + f + c};
  // The two middle values are equal, so the centre of the picture is stretched across the inner
  // cells while the corners keep their detail.
  const float uv[4] = {0.01f, 0.5f, 0.5f, 0.99f};
  SD3DTLVertex local[16];
  SD3DTLVertex* v = vertexBuffer(local);
  for (int row = 0; row < 4; row++)
    for (int col = 0; col < 4; col++) setVertex(&v[row * 4 + col], xs[col], ys[row], uv[col], uv[row], 0);

  // Without a highlight timer the glow is zero, and the highlight layer is drawn with no strength.
  const float highlight = gMenuFrames.highlight ? gMenuFrames.highlight->value : 0.0f;
  const float glow = frame->glow ? 255.0f * highlight * frame->alpha : 0.0f;

  CMini3D::enableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
  if (frame->style == kMenuFrameLayered) {
    CMini3D::setBlendMode(kBlendModeSubtract);
    // The subtracting layer fades through its grey value while its alpha byte stays full. The two
    // layers after it fade through both.
    drawLayer(frame, v, pictures.back, greyColour(0xFF, colourByte(frame->alpha * 150.0f)));
    CMini3D::setBlendMode(kBlendModeAlpha);
    const uint32_t lo = colourByte(frame->alpha * 255.0f);
    drawLayer(frame, v, pictures.lo, greyColour(lo, lo));
    const uint32_t hi = colourByte(glow);
    drawLayer(frame, v, pictures.hi, greyColour(hi, hi));
    CMini3D::setBlendMode(kBlendModeAlpha);
  } else if (frame->style == kMenuFrameSub) {
    CMini3D::setBlendMode(kBlendModeSubtract);
    // This style takes its picture from gMenuFrames, whatever pictures the caller passed.
    drawLayer(frame, v, &gMenuFrames.sub,
              greyColour(colourByte(frame->alpha * 254.0f), colourByte(frame->alpha * 120.0f)));
    CMini3D::setBlendMode(kBlendModeAlpha);
  }
  CMini3D::setFillMode(kFillSolid);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
}

void drawMenuBar(const SMenuBar* bar) {
  const SMenuStripPass added{bar->colour, kBlendModeAdd};
  drawMenuStrip(bar, &gMenuFrames.flexBar, &added, 1);
}

void drawMenuStrip(const SMenuBar* bar, STextureRef* texture, const SMenuStripPass* passes, int count) {
  using namespace menuframe;
  // The caps are 32 * scale wide and the strip is twice that high. The bar should be at least 64 *
  // scale wide, or the inner columns cross.
  const float a = 32.0f * bar->scale;
  const float left = bar->x - bar->width / 2.0f, right = bar->x + bar->width / 2.0f;
  const float xs[4] = {left, left + a, right - a, right};
  const float us[4] = {0.0f, 0.5f, 0.5f, 0.99f};
  // Flipping mirrors the picture through its texture coordinates, so the vertices and their
  // winding stay the same.
  const float vTop = bar->flip ? 0.99f : 0.0f, vBottom = bar->flip ? 0.0f : 0.99f;
  SD3DTLVertex local[8];
  SD3DTLVertex* v = vertexBuffer(local);
  for (int i = 0; i < 4; i++) {
    setVertex(&v[i], xs[i], bar->y - a, us[i], vTop, 0);
    setVertex(&v[4 + i], xs[i], bar->y + a, us[i], vBottom, 0);
  }
  CMini3D::setCullMode(kCullOff);
  CMini3D::setZMode(kDepthOff);
  setTexture(texture, 0);
  CMini3D::enableAlphaBlend();
  for (int pass = 0; pass < count; pass++) {
    // Position and texture are set once, and each pass rewrites only the colours before drawing
    // the same six triangles.
    for (int i = 0; i < 8; i++) v[i].colour = passes[pass].colour;
    CMini3D::setBlendMode(passes[pass].blendMode);
    CMini3D::polyList(v, 8, kBarIndices, 6);
  }
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setCullMode(kCullCounterClockwise);
}
