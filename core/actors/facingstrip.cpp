/*
 * Beam drawing goes in three steps: the corners are worked out from the camera's present position,
 * the render state is set for an additive pass, and two triangles are drawn. The state is shared
 * with whatever draws next, so drawBeamStrip puts blending, depth, clipping and culling back by
 * hand; a state newly set there needs its own reset.
 */
#include "core/actors/facingstrip.h"

#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"

namespace {

CVector unitOf(const CVector& v) {
  CVector u = v;
  u.normalize();
  return u;
}

CVector cross(const CVector& a, const CVector& b) {
  return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

}  // namespace

void buildFacingStrip(SDX8LVertex out[4], const CVector& a, const CVector& b, float halfWidth, uint32_t colour) {
  CVector eye;
  CMini3D::getCameraPosition(&eye);
  const CVector d = unitOf(b.subtract(a));
  const CVector v = unitOf(a.add(b).scaled(0.5f).subtract(eye));
  // For a strip from (0,0,0) to (0,0,10) seen from (0,5,5), v is (0,-1,0) and d is (0,0,1), so the
  // side is (-1,0,0): a halfWidth of 0.5 gives a strip one unit wide.
  const CVector s = unitOf(cross(v, d)).scaled(halfWidth);
  const CVector corners[4] = {b.add(s), a.add(s), a.subtract(s), b.subtract(s)};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; i++)
    out[i] = SDX8LVertex{corners[i].x, corners[i].y, corners[i].z, 0, colour, 0, uv[i][0], uv[i][1]};
}

void drawFacingStrip(const SDX8LVertex strip[4]) {
  static const uint16_t kIndices[6] = {3, 2, 1, 3, 1, 0};
  CMini3D::polyList(strip, 4, kIndices, 2);
}

void drawBeamStrip(const CVector& a, const CVector& b, float halfWidth, uint32_t colour, STextureRef* texture,
                   ESourceBlend sourceBlend) {
  SDX8LVertex strip[4];
  buildFacingStrip(strip, a, b, halfWidth, colour);
  CMini3D::setPosition(&gZeroVector);
  CMini3D::setCullMode(kCullOff);
  CMini3D::setFullClipping();
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::enableAlphaBlend();
  CMini3D::setSourceBlend(sourceBlend);
  CMini3D::setBlendMode(kBlendModeAdd);
  setTexture(texture, 0);
  drawFacingStrip(strip);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setSourceBlend(kSourceBlendAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setNoClipping();
  CMini3D::setCullMode(kCullCounterClockwise);
}
