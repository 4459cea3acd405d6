/*
 * Draws the world twice, once to the screen and once as a small picture in render texture 0, then
 * lays that picture over the screen as a ring of triangles. The ring is drawn nine times with its
 * outer edge pushed further out, so the blended layers smear the picture away from the centre.
 * Scenes must be opened and closed in step: the screen's scene ends before the copy starts, and a
 * new one is left open on return.
 */
#include "core/world/viewlooks.h"

#include <algorithm>
#include <cmath>

#include "core/state/orvexactor.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"

namespace {

constexpr int kRingSteps = 16;
// One extra pair repeats the first angle to close the ring: 17 pairs, 34 vertices.
constexpr int kRingVertices = (kRingSteps + 1) * 2;
constexpr int kRingDraws = 9;
constexpr int kPictureWidth = 256, kPictureHeight = 192;  // a 4:3 picture in the texture's top rows

struct SRadialLook {
  float innerRadius, step;
  uint32_t innerColour, outerColour;
  EBlendMode blendMode;
};

// Inner colours have zero alpha and outer ones full alpha, so the centre stays clear and the
// effect strengthens outward. In mode 4 a 480-line screen gives an inner radius of 168.
SRadialLook radialLook(const COrvexSet& set, int mode, float height) {
  switch (mode) {
    case 3: return {std::max(set.fieldOfView - 14.0f, 1.0f), 16, 0x00FFFFFFu, 0xFF059B37u, kBlendModeAdd};
    case 4: return {0.35f * height, 16, 0x00FFFFFFu, 0xFF9B9B9Bu, kBlendModeAlpha};
    default: return {0, 32, 0x00FF1E1Eu, 0xFFFF1E1Eu, kBlendModeAdd};
  }
}

// A red full-screen wash whose strength flickers a little every frame.
void drawRageQuad() {
  const int a = std::clamp(50 + randomInt(-3, 3), 20, 60);
  const int g = std::clamp(30 + randomInt(-5, 5), 20, 60);
  const int b = std::clamp(30 + randomInt(-5, 5), 20, 60);
  const uint32_t colour = uint32_t(a) << 24 | 0xFF0000u | uint32_t(g) << 8 | uint32_t(b);
  const float w = float(gDisplay.width), h = float(gDisplay.height);
  SD3DTLVertex quad[4];
  setQuadCorners(quad, SD3DTLVertex{0, 0, 0.5f, 2, colour, 0, 0, 0}, {0, 0, w, h}, {0, 0, 1, 1});
  setWhiteTexture(0);
  CMini3D::enableAlphaBlend();
  CMini3D::setZMode(kDepthOff);
  CMini3D::polyList(quad, 4, kQuadIndices, 2);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
}

// The world again, small, into render texture 0.
void drawWorldCopy(COrvexSet* set) {
  beginRenderToTexture(0);
  CMini3D::beginScene();
  CMini3D::clear(0x13);
  // The camera without its screen viewport: the copy fills the picture rows of the texture.
  set->applyCamera();
  CMini3D::setViewport(0, 0, kPictureWidth, kPictureHeight);
  gPortalSet.applyFog();
  gPortalSet.renderRooms();
  gPortalSet.renderStarsAndFog();
  for (int i = set->visibleActorCount - 1; i >= 0; i--) {
    COrvexActor* actor = set->visibleActors[i];
    set->applyActorLighting(actor);
    actor->render();
    CMini3D::setFullClipping();
  }
  CMini3D::endScene();
  endRenderToTexture();
  CMini3D::beginScene();
  set->applyCamera();
  setRenderTextureStage(0, 0);
}

void drawRing(const SRadialLook& look) {
  const float w = float(gDisplay.width), h = float(gDisplay.height);
  // Far enough to cover the corners: at 640 by 480 the edge starts at 704 pixels, while a corner
  // lies 400 from the centre.
  float outer = 1.1f * w;
  SD3DTLVertex ring[kRingVertices];
  uint16_t indices[kRingSteps * 6];
  for (int i = 0; i <= kRingSteps; i++) {
    const float a = float(i) * (1.0f / kRingSteps) * 3.14159265f * 2.0f;
    const float c = std::cos(a), s = std::sin(a);
    const float radii[2] = {look.innerRadius, outer};
    const uint32_t colours[2] = {look.innerColour, look.outerColour};
    for (int k = 0; k < 2; k++) {
      SD3DTLVertex& v = ring[2 * i + k];
      v.x = w / 2 + radii[k] * c;
      v.y = h / 2 + radii[k] * s;
      v.z = 1;
      v.rhw = 1;
      v.colour = colours[k];
      v.specular = 0;
      v.u = v.x / w;
      // The picture fills 192 of the texture's 256 rows, so the bottom of the screen maps to 0.75.
      v.v = 0.75f * v.y / h;
    }
  }
  for (int i = 0; i < kRingSteps; i++) {
    const uint16_t b = uint16_t(2 * i);
    // Even vertices are inner and odd ones outer; the first step gives triangles 0, 1, 3 and 0, 3,
    // 2.
    const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 3), b, uint16_t(b + 3), uint16_t(b + 2)};
    std::copy(quad, quad + 6, indices + 6 * i);
  }
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(look.blendMode);
  CMini3D::setNoClipping();
  CMini3D::setZMode(kDepthOff);
  for (int d = 0; d < kRingDraws; d++) {
    // With a step of 16 on a 640-wide screen the outer radius runs from 704 in the first draw to
    // 832 in the ninth.
    CMini3D::polyList(ring, kRingVertices, indices, kRingSteps * 2);
    // Only the outer edge moves: the picture stretches further outward with each draw.
    outer += look.step;
    for (int i = 0; i <= kRingSteps; i++) {
      const float a = float(i) * (1.0f / kRingSteps) * 3.14159265f * 2.0f;
      ring[2 * i + 1].x = w / 2 + outer * std::cos(a);
      ring[2 * i + 1].y = h / 2 + outer * std::sin(a);
    }
  }
  CMini3D::disableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setFullClipping();
  CMini3D::setZMode(kDepthTestAndWrite);
}

}  // namespace

bool renderRadialView(COrvexSet* set, int mode) {
  if (mode != 3 && mode != 4 && mode != 6 && mode != 8) return false;
  if (mode == 6 || mode == 8) drawRageQuad();
  set->renderWorld();
  CMini3D::endScene();
  drawWorldCopy(set);
  drawRing(radialLook(*set, mode, float(gDisplay.height)));
  return true;
}
