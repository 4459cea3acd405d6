#include "core/hud/chudpoly.h"

#include <cmath>

#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/render/texture.h"

namespace hudpoly {

// The four corners of a quad whose naming point is (px, py), in draw order, with their texture
// corners. A bottom-left quad runs up the screen but keeps the picture's top at its top.
void buildCorners(const CHUDPoly& q, float px, float py, SD3DTLVertex* v) {
  const float w = q.width, h = q.height;
  const float L = q.uLeft, T = q.vTop, R = q.uRight, B = q.vBottom;
  struct Corner {
    float x, y, u, v;
  } c[4];
  switch (q.align) {
    case kPolyAlignCentre:
      c[0] = {px - w / 2, py - h / 2, L, T};
      c[1] = {px + w / 2, py - h / 2, R, T};
      c[2] = {px + w / 2, py + h / 2, R, B};
      c[3] = {px - w / 2, py + h / 2, L, B};
      break;
    case kPolyAlignTopLeft:
      c[0] = {px, py, L, T};
      c[1] = {px + w, py, R, T};
      c[2] = {px + w, py + h, R, B};
      c[3] = {px, py + h, L, B};
      break;
    case kPolyAlignBottomLeft:
      c[0] = {px, py, L, B};
      c[1] = {px, py - h, L, T};
      c[2] = {px + w, py - h, R, T};
      c[3] = {px + w, py, R, B};
      break;
    default: FATAL("Invalid EPolyAlign in your CHUDPoly"); return;
  }
  for (int i = 0; i < 4; i++) {
    v[i].x = c[i].x;
    v[i].y = c[i].y;
    v[i].z = q.depth;
    v[i].rhw = 1.0f / q.depth;
    v[i].colour = q.colour;
    v[i].specular = 0;
    v[i].u = c[i].u;
    v[i].v = c[i].v;
  }
}

// Turns the corners about (px, py); either sign of zero means no turn.
void rotateCorners(SD3DTLVertex* v, float px, float py, float angle) {
  if (angle == 0.0f) return;
  const float s = std::sin(angle), c = std::cos(angle);
  for (int i = 0; i < 4; i++) {
    const float dx = v[i].x - px, dy = v[i].y - py;
    v[i].x = px + dx * c - dy * s;
    v[i].y = py + dx * s + dy * c;
  }
}

// True when the quad lies wholly outside the clip rectangle. The extent starts from 9999.9 for
// the minima and 0 for the maxima, so a quad wholly left of or above 0 counts as reaching 0.
bool outsideClip(const SD3DTLVertex* v) {
  float minX = 9999.9f, minY = 9999.9f, maxX = 0.0f, maxY = 0.0f;
  for (int i = 0; i < 4; i++) {
    minX = std::fmin(minX, v[i].x);
    minY = std::fmin(minY, v[i].y);
    maxX = std::fmax(maxX, v[i].x);
    maxY = std::fmax(maxY, v[i].y);
  }
  const int* clip = CMini3D::clipRect;
  return minX > float(clip[2]) || minY > float(clip[3]) || maxX < float(clip[0]) || maxY < float(clip[1]);
}

constexpr int kBatchQuads = 64;
constexpr auto kBatchIndices = [] {
  struct {
    uint16_t v[kBatchQuads * 6];
  } list{};
  for (int q = 0; q < kBatchQuads; q++)
    for (int i = 0; i < 6; i++) list.v[q * 6 + i] = uint16_t(q * 4 + kQuadIndices[i]);
  return list;
}();

// `quads` quads of consecutive corners.
void drawTriangles(const SD3DTLVertex* v, int quads = 1) {
  if (quads == 1) {
    CMini3D::polyList(v, 4, kQuadIndices, 2);
    return;
  }
  CMini3D::polyList(v, 4 * quads, kBatchIndices.v, 2 * quads);
}

// Blending on with the given destination mode and source factor, draw, then blending off and
// (unless it was the default pair) the default pair back.
void drawBlended(const SD3DTLVertex* v, EBlendMode destMode, ESourceBlend sourceFactor, int quads = 1) {
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(destMode);
  CMini3D::setSourceBlend(sourceFactor);
  drawTriangles(v, quads);
  CMini3D::disableAlphaBlend();
  if (destMode != kBlendModeAlpha || sourceFactor != kSourceBlendAlpha) {
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::setSourceBlend(kSourceBlendAlpha);
  }
}

// Draws the corners with a blend type. `orbiting` is the pivot form: its opaque type leaves the
// alpha-blend switch alone and it has no multiply type.
void drawWithBlend(const SD3DTLVertex* v, int blendType, bool orbiting, int quads = 1) {
  switch (blendType) {
    case kHUDBlendOpaque: {
      if (orbiting) {
        drawTriangles(v, quads);
        break;
      }
      const int wasBlending = CMini3D::isAlphaBlendEnabled();
      CMini3D::disableAlphaBlend();
      drawTriangles(v, quads);
      CMini3D::setAlphaBlendEnabled(wasBlending);
      break;
    }
    case kHUDBlendAlpha: drawBlended(v, kBlendModeAlpha, kSourceBlendAlpha, quads); break;
    case kHUDBlendAdd: drawBlended(v, kBlendModeAdd, kSourceBlendOne, quads); break;
    case kHUDBlendSubtract: drawBlended(v, kBlendModeSubtract, kSourceBlendOne, quads); break;
    case kHUDBlendMultiply:
      if (!orbiting) drawBlended(v, kBlendModeModulate, kSourceBlendZero, quads);
      break;
    default: break;  // nothing drawn
  }
}

// The drawing layer's scratch vertices, or a quad of our own before it has any.
SD3DTLVertex* cornerBuffer(SD3DTLVertex* local) {
  SD3DTLVertex* scratch = CMini3D::getScratchVertices();
  return scratch ? scratch : local;
}

}  // namespace hudpoly

bool CHUDPoly::corners(SD3DTLVertex* v) const {
  if (width <= 0.0f) return false;
  hudpoly::buildCorners(*this, x, y, v);
  hudpoly::rotateCorners(v, x, y, angle);
  return !hudpoly::outsideClip(v);
}

void drawHudQuads(const SD3DTLVertex* v, int quadCount, int blendType) {
  for (int first = 0; first < quadCount; first += hudpoly::kBatchQuads) {
    const int n = quadCount - first < hudpoly::kBatchQuads ? quadCount - first : hudpoly::kBatchQuads;
    hudpoly::drawWithBlend(v + 4 * first, blendType, false, n);
  }
}

void CHUDPoly::draw(int blendType) {
  SD3DTLVertex local[4];
  SD3DTLVertex* v = hudpoly::cornerBuffer(local);
  if (!corners(v)) return;
  if (renderTexture != -1)
    setRenderTextureStage(renderTexture, 0);
  else if (texture)
    setTexture(texture, 0);
  hudpoly::drawWithBlend(v, blendType, false);
}

void CHUDPoly::drawAt(float pivotX, float pivotY, float orbitAngle, int blendType) {
  const float savedX = x, savedY = y;
  if (orbitAngle != 0.0f) {
    const float s = std::sin(orbitAngle), c = std::cos(orbitAngle);
    const float dx = x - pivotX, dy = y - pivotY;
    x = pivotX + dx * c - dy * s;
    y = pivotY + dx * s + dy * c;
  }
  SD3DTLVertex local[4];
  SD3DTLVertex* v = hudpoly::cornerBuffer(local);
  hudpoly::buildCorners(*this, x, y, v);
  hudpoly::rotateCorners(v, x, y, angle);
  if (texture) setTexture(texture, 0);  // the render texture is not used here
  hudpoly::drawWithBlend(v, blendType, true);
  x = savedX;
  y = savedY;
}
