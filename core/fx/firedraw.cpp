// The manager's two draw passes and the sprite batch every debris sprite goes through: sprites
// sorted by texture kind so equal textures share one draw.
#include <algorithm>
#include <cmath>

#include "core/fx/fire.h"
#include "core/physics/vecops.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/vertex.h"
#include "engine/math/dirmat.h"
#include "engine/render/texture.h"

using namespace vecops;

namespace firedraw {

SDX8LVertex gBatch[CFire::kBatchVertices];
uint16_t gBatchIndices[CFire::kBatchVertices / 4 * 6];
CDebris* gSorted[CFire::kMaxDebris];

}  // namespace firedraw

void CFire::renderSolid() {
  CMini3D::getCameraPosition(&cameraPosition);
  CMini3D::setFullClipping();
  for (int i = 0; i < chunkCount; i++)
    if (chunks[i].active && chunks[i].lifetime > kChunkFadeTime) chunks[i].render();
  for (CShell& s : shells) s.render();
  CMini3D::setAlpha(1.0f);
  CMini3D::disableAlphaBlend();
  CMini3D::setBlendMode(0);
}

void CFire::renderEffects() {
  using namespace firedraw;
  CMini3D::setFullClipping();
  CEulerAngles angles;
  CMini3D::getCameraAngles(&angles);
  angles.bank = 0;
  CMatrix facing;
  facing.fromEuler(angles);
  CVector x(1, 0, 0), y(0, 1, 0);
  facing.transform(spriteRight, x);
  facing.transform(spriteUp, y);
  for (CBullet& b : bullets)
    if (b.active) b.render();
  for (int i = 0; i < chunkCount; i++) {
    CChunk& c = chunks[i];
    if (!c.active || c.lifetime < 0.0f || c.lifetime > kChunkFadeTime) continue;
    CMini3D::setAlpha(c.lifetime / kChunkFadeTime);
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(0);
    c.render();
  }
  // A chunk at exactly the fade time draws here, not in the solid pass.
  for (CGrenade& g : grenades)
    if (g.life > 0.0f) g.render();
  for (CLightning& l : bolts)
    if (l.active) l.render();
  CMini3D::disableFog();
  CMini3D::enableAlphaBlend();
  CMini3D::setZMode(0x40);
  for (CSteamJet& j : steamJets)
    if (j.life > 0.0f) j.render();
  flushSprites();
  CMini3D::enableFog();
  CMini3D::setZMode(0x60);
  CMini3D::setBlendMode(0);
  CMini3D::disableAlphaBlend();
  for (CMuzzleFlash& f : muzzleFlashes)
    if (f.life > 0.0f) f.render();
  int live = 0;
  for (int i = 0; i < debrisCount; i++)
    if (debris[i].life > 0.0f) gSorted[live++] = &debris[i];
  std::stable_sort(gSorted, gSorted + live, [](const CDebris* a, const CDebris* b) { return a->sortKey < b->sortKey; });
  if (live > 0) {
    for (int i = 0; i < live; i++) gSorted[i]->render();
    CMini3D::disableFog();
    CMini3D::enableAlphaBlend();
    flushSprites();
    CMini3D::enableFog();
    CMini3D::setZMode(0x60);
    CMini3D::setBlendMode(0);
    CMini3D::disableAlphaBlend();
  }
  CMini3D::setAlpha(1.0f);
  CMini3D::disableAlphaBlend();
  CMini3D::setBlendMode(0);
}

void CFire::flushSprites() {
  using namespace firedraw;
  if (batchVertexCount > 0) {
    if (batchTexture) setTexture(batchTexture, 0);
    CMini3D::setBlendMode(batchBlend);
    CMini3D::setZMode(batchDepthMode);
    CMini3D::polyList(gBatch, batchVertexCount, gBatchIndices, batchVertexCount / 2);
    batchFlushes++;
  }
  batchVertexCount = 0;
}

void CFire::drawSprite(const CVector& position, STextureRef* texture, int frame, float size, float angle, int rows,
                       int columns, uint32_t colour, int blend, int flipU, int flipV) {
  using namespace firedraw;
  if (batchVertexCount >= kBatchFlushAt || (batchVertexCount > 0 && (blend != batchBlend || texture != batchTexture)))
    flushSprites();
  batchBlend = blend;
  batchTexture = texture;
  if (fogFade) {
    const int scale = int((1.0f - CMini3D::fogAmount(&position)) * 255);
    const uint32_t alpha = (colour >> 24) * uint32_t(std::clamp(scale, 0, 255)) / 256;
    colour = (colour & 0xFFFFFF) | (alpha << 24);
  }
  if (columns < 1) columns = 1;
  if (rows < 1) rows = 1;
  const float cw = 1.0f / float(columns), ch = 1.0f / float(rows);
  float u0 = float(frame % columns) * cw, v0 = float(frame / columns) * ch, u1 = u0 + cw, v1 = v0 + ch;
  if (flipU) std::swap(u0, u1);
  if (flipV) std::swap(v0, v1);
  const float c = std::cos(angle), s = std::sin(angle);
  const CVector a = (spriteRight * c + spriteUp * s) * size, b = (spriteUp * c - spriteRight * s) * size;
  const CVector corners[4] = {position - a + b, position + a + b, position + a - b, position - a - b};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  const int base = batchVertexCount;
  for (int i = 0; i < 4; i++) {
    SDX8LVertex& v = gBatch[base + i];
    v.x = corners[i].x, v.y = corners[i].y, v.z = corners[i].z;
    v.colour = colour;
    v.specular = 0;
    v.u = us[i], v.v = vs[i];
  }
  uint16_t* ix = &gBatchIndices[base / 4 * 6];
  const uint16_t b0 = uint16_t(base);
  ix[0] = b0, ix[1] = uint16_t(b0 + 1), ix[2] = uint16_t(b0 + 2);
  ix[3] = b0, ix[4] = uint16_t(b0 + 2), ix[5] = uint16_t(b0 + 3);
  batchVertexCount += 4;
}

void CDebris::render() {
  CVector at = position;
  if (CMini3D::viewDepth(&at) < 1.0f) return;
  if (kind == 19 ? !CMini3D::isSphereVisibleIgnoringFar(&at, size) : !CMini3D::isSphereVisible(&at, size)) return;
  uint32_t alpha = fade >= 1.0f ? 255u : uint32_t(std::max(0.0f, fade) * 255);
  uint32_t rgb = colour & 0xFFFFFF;
  int blend = 0;
  float s = size;
  gFire.fogFade = true;
  gFire.batchDepthMode = 0x40;
  STextureRef* texture = debrisTexture(kind);
  const int e = int(frame);
  switch (kind) {
    case 0:
    case 22:
    case 23: {
      const uint32_t a = uint32_t(std::clamp(255.0f * (1 - frame / 16), 0.0f, 255.0f));
      rgb = ((255 - a) << 16) | ((255 - a) << 8) | (255 - a);
      alpha = a;
      if (kind == 22) s *= frame * 0.2f;
      if (kind == 23) s *= frame * 0.1f;
      break;
    }
    case 8: case 11: case 12: case 16: case 14: case 9: case 26: case 27: case 20: case 25: case 10: case 18:
    case 17: case 21: case 24: case 13:
      blend = 1;
      gFire.fogFade = false;
      if (kind == 16) alpha = 180;
      if (kind == 9 || kind == 26 || kind == 27) {
        s *= 0.75f + frame / 64;
        alpha = uint32_t(std::clamp(255.0f * (1 - frame / 16), 0.0f, 255.0f));
      }
      if (kind == 20) s = fade * 2.0f;
      break;
    case 15:
    case 19:
      blend = 1;
      gFire.fogFade = false;
      if (kind == 19) gFire.batchDepthMode = 0;
      break;
    default: break;
  }
  gFire.drawSprite(at, texture, kind == 13 || kind == 24 ? 0 : std::min(e, 15), s, angle, kind == 13 ? 1 : 4,
                   kind == 13 ? 1 : 4, (alpha << 24) | rgb, blend, 0, 0);
}
