// The backdrop and the airborne layers of the set: the sky model or the fog-coloured clear, the
// moon, the stars, the volumetric fog particles and the water grid.
#include <cmath>

#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/scene.h"
#include "core/world/water.h"
#include "core/world/weather.h"
#include "engine/draw/drawguard.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/statesaver.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"

namespace {

constexpr int kFogBatchQuads = 100;

STextureRef gMoonFace = {13, 0, "moonface.tif"};
STextureRef gFogParticle = {13, 0, "VOLFOG.TIF"};
STextureRef gAuraTexture = {13, 0, "auraTexture00.tif"};
const float kFullCorners[4] = {0, 0, 1, 1};

// The camera's pitch and heading, bank left out: the axes that face the camera.
CMatrix facingMatrix() {
  const CEulerAngles angles{CMini3D::cameraAngles.pitch, CMini3D::cameraAngles.heading, 0};
  CMatrix m;
  m.fromEuler(angles);
  return m;
}

bool anyVisibleRoomOpen(const CPortalSet* set) {
  for (int v = 0; v < set->visibleRoomCount; v++) {
    const CRoom* room = set->rooms[set->visibleRooms[v]];
    if (room && room->open) return true;
  }
  return false;
}

void setQuad(SDX8LVertex* q, const CVector& centre, const CVector& a, const CVector& b, uint32_t colour,
             const float* corners) {
  // The quad goes round along b first, then a; u follows a and v follows b.
  for (int c = 0; c < 4; c++) {
    const SQuadCorner s = quadCorner({-1, -1, 1, 1}, c);
    const SQuadCorner t = quadCorner({corners[1], corners[0], corners[3], corners[2]}, c);
    q[c].x = centre.x + a.x * s.y + b.x * s.x;
    q[c].y = centre.y + a.y * s.y + b.y * s.x;
    q[c].z = centre.z + a.z * s.y + b.z * s.x;
    q[c].reserved = 0;
    q[c].colour = colour;
    q[c].specular = 0;
    q[c].u = t.y;
    q[c].v = t.x;
  }
}

// What lies beyond the rooms (a doorway to nothing, the far plane) takes the colour the fogged
// walls fade into. A renderer clears to the current colour when asked (0x10); the software clear
// writes black, so there the viewport is filled with the colour behind everything, writing no depth.
void clearToFogColour(uint32_t colour) {
  CMini3D::setColour(colour);
  CMini3D::clear(41 | 0x10);
  if (gRenderReady) return;
  CRenderStateSaver saver(kSaveDepthMode | kSaveAlphaBlend | kSaveCullMode | kSaveFog);
  CMini3D::setZMode(kDepthOff);
  CMini3D::disableAlphaBlend();
  CMini3D::setCullMode(kCullOff);
  CMini3D::disableFog();
  CMini3D::fillViewport();
}

}  // namespace

void CPortalSet::renderSky() {
  if (!skyModel) {
    if (fogEnabled && fogAllowed && !gOrvexSet.ownBackground)
      clearToFogColour(uint32_t(fogColour[0]) << 16 | uint32_t(fogColour[1]) << 8 | uint32_t(fogColour[2]));
    return;
  }
  if (!anyVisibleRoomOpen(this)) return;
  CRenderStateSaver saver(kSaveFog | kSaveLighting);
  CMini3D::setPosition(&CMini3D::cameraPosition);
  const CEulerAngles turn{0, -(kPi / 8 + kPi / 26), 0};
  CMini3D::pushMatrix(&turn, &gZeroVector);
  CMini3D::disableFog();
  CMini3D::setFullClipping();
  CMini3D::setLighting(0);
  CMini3D::setZMode(kDepthOff);
  skyModel->render(nullptr);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::popMatrix();
  renderMoon(&gMoonFace, 16.0f, kFullCorners, 0x7FFFFFFFu);
  setTextureAddressMode(0, 0);
  // The sky and the moon stand at the eye; what follows is placed from the world's origin again.
  CMini3D::setPosition(&gZeroVector);
}

void CPortalSet::renderMoon(STextureRef* texture, float size, const float* corners, uint32_t colour) {
  setTexture(texture, 0);
  CMini3D::setPosition(&CMini3D::cameraPosition);
  const CVector centre(-1000 * sunDirection.x, -450 * sunDirection.y, -1000 * sunDirection.z);
  const float half = size * 1000.0f / 256.0f;
  const CMatrix m = facingMatrix();
  const CVector a(m.m[0][0] * half, m.m[1][0] * half, m.m[2][0] * half);
  const CVector b(m.m[0][1] * half, m.m[1][1] * half, m.m[2][1] * half);
  SDX8LVertex quad[4];
  setQuad(quad, centre, a, b, colour, corners);
  CRenderStateSaver saver(kSaveAlphaBlend | kSaveFog);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::disableFog();
  setTextureAddressMode(0, 0);
  CMini3D::setFullClipping();
  CMini3D::polyList(quad, 4, kQuadIndices, 2);
  CMini3D::setBlendMode(kBlendModeAlpha);
}

void CPortalSet::renderStarsAndFog() {
  CRenderStateSaver saver(kSaveFog | kSaveDepthMode);
  if (gWeather.getType() == 0 && anyVisibleRoomOpen(this)) {
    renderMoon(&gMoonFace, 16.0f, kFullCorners, 0x7FFFFFFFu);
    CMini3D::setPosition(&CMini3D::cameraPosition);
    setWhiteTexture(0);
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAdd);
    CMini3D::disableFog();
    CMini3D::polyList(gStars.vertices, kStarQuads * 4, gStars.indices, kStarQuads * 2);
  }
  if (volumetricFog && fogEnabled && fogAllowed && !volumetricFogOff && fogParticles) {
    setTexture(&gFogParticle, 0);
    setTextureAddressMode(3, 0);
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAdd);
    CMini3D::setZMode(kDepthTestOnly);
    CMini3D::disableFog();
    CMini3D::setPosition(&gZeroVector);
    const float s = volumetricFogSize;
    const CMatrix m = facingMatrix();
    const CVector a(m.m[0][0] * s, m.m[1][0] * s, m.m[2][0] * s);
    const CVector b(m.m[0][1] * s, m.m[1][1] * s, m.m[2][1] * s);
    const CVector forward(m.m[0][2], m.m[1][2], m.m[2][2]);
    const CVector eye = CMini3D::cameraPosition;
    const float far = CMini3D::fogEnd;
    const float reach = 1.414f * s + far;
    static SDX8LVertex batch[kFogBatchQuads * 4];
    static uint16_t indices[kFogBatchQuads * 6];
    static bool indexed = false;
    if (!indexed) {
      setQuadIndices(indices, kFogBatchQuads);
      indexed = true;
    }
    static const float kCorners[4] = {0, 0, 1, 1};
    int quads = 0;
    for (int i = 0; i < volumetricFogCount; i++) {
      const CVector& p = fogParticles[i];
      const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
      if (std::fabs(dx) > reach || std::fabs(dy) > reach || std::fabs(dz) > reach) continue;
      if (dx * forward.x + dy * forward.y + dz * forward.z < 1.0f) continue;
      const float ratio = std::sqrt(dx * dx + dy * dy + dz * dz) / far;
      if (!(ratio > 0 && ratio < 1)) continue;
      const float t = ratio <= 0.5f ? ratio : 1 - ratio;
      const uint32_t alpha = uint32_t(int(2 * t * volumetricFogAlpha));
      setQuad(&batch[quads * 4], p, a, b, alpha << 24 | 0xFFFFFF, kCorners);
      if (++quads == kFogBatchQuads) {
        CMini3D::polyList(batch, quads * 4, indices, quads * 2);
        quads = 0;
      }
    }
    if (quads) CMini3D::polyList(batch, quads * 4, indices, quads * 2);
    setTextureAddressMode(0, 0);
  }
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setPosition(&gZeroVector);
}

void CPortalSet::renderWater() {
  if (!gSetWater.grid) return;
  for (int v = 0; v < visibleRoomCount; v++)
    if (waterRooms[visibleRooms[v]]) {
      // The water ends with fog on and its own light colours and directions set: the stars, the
      // blended effects and the particles after it must find the state the world pass left.
      CDrawStateGuard keep;
      gSetWater.grid->render();
      return;
    }
}

void CPortalSet::bindAuraTexture() { setTexture(&gAuraTexture, 0); }
