// The manager's two draw passes and the sprite batch every debris sprite goes through: sprites
// sorted by texture kind so equal textures share one draw.
#include <algorithm>
#include <cmath>

#include "core/fx/fire.h"
#include "core/physics/vecops.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/vertex.h"
#include "engine/math/dirmat.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"
#include "core/fx/fxworld.h"

using namespace vecops;

// The counters in CMini3D keep running, so each pass notes them at its start and adds the
// difference here.
void CFire::addDrawnSince(int triangles, int vertices) {
  drawnStats[0] += CMini3D::statTriangles - triangles;
  drawnStats[1] += CMini3D::statVertices - vertices;
}

// Draws chunks not yet fading, and the shells, before the blended pass. The camera position stored
// here also serves ejectShell's distance test.
void CFire::renderSolid() {
  const int triangles = CMini3D::statTriangles, vertices = CMini3D::statVertices;
  CMini3D::getCameraPosition(&cameraPosition);
  CMini3D::setFullClipping();
  for (int i = 0; i < chunkCount; i++)
    if (chunks[i].active && chunks[i].lifetime > kChunkFadeTime) chunks[i].render();
  for (CShell& s : shells) s.render();
  CMini3D::setAlpha(1.0f);
  CMini3D::disableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
  addDrawnSince(triangles, vertices);
}

// Sprite axes are worked out first because drawSprite builds its corners from them. The blended
// effects follow group by group, with the batch flushed after the steam jets and again after the
// debris.
void CFire::renderEffects() {
  const int triangles = CMini3D::statTriangles, vertices = CMini3D::statVertices;
  CMini3D::setFullClipping();
  CEulerAngles angles;
  CMini3D::getCameraAngles(&angles);
  // With the roll removed, sprites keep upright when the camera banks.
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
    // Alpha falls evenly from 1 to 0 over the fade time: halfway through it is 0.5.
    CMini3D::setAlpha(c.lifetime / kChunkFadeTime);
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAlpha);
    c.render();
  }
  // A chunk at exactly the fade time draws here, not in the solid pass.
  for (CGrenade& g : grenades)
    if (g.life > 0.0f) g.render();
  for (CLightning& l : bolts)
    if (l.active) l.render();
  CMini3D::disableFog();
  CMini3D::enableAlphaBlend();
  CMini3D::setZMode(kDepthTestOnly);
  for (CSteamJet& j : steamJets)
    if (j.life > 0.0f) j.render();
  // The jets are drawn here, before the state is put back and the muzzle flashes follow; otherwise
  // they would wait in the batch until a later flush.
  flushSprites();
  CMini3D::enableFog();
  CMini3D::setZMode(kDepthTestBlended);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  for (CMuzzleFlash& f : muzzleFlashes)
    if (f.life > 0.0f) f.render();
  int live = 0;
  for (int i = 0; i < debrisCount; i++)
    if (debris[i].life > 0.0f) sorted[live++] = &debris[i];
  // A stable sort keeps sprites with equal keys in slot order, so overlapping ones do not swap
  // places from frame to frame.
  std::stable_sort(sorted, sorted + live, [](const CDebris* a, const CDebris* b) { return a->sortKey < b->sortKey; });
  if (live > 0) {
    for (int i = 0; i < live; i++) sorted[i]->render();
    flushSprites();
    CMini3D::enableFog();
    CMini3D::setZMode(kDepthTestBlended);
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::disableAlphaBlend();
  }
  CMini3D::setAlpha(1.0f);
  CMini3D::disableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
  addDrawnSince(triangles, vertices);
}

// Every batch draws blended and without fog: a sprite's fog is already in its alpha. A flush
// comes in the middle of the sprites' draws too, whatever state the pass is in then.
void CFire::flushSprites() {
  if (batchVertexCount > 0) {
    CMini3D::disableFog();
    CMini3D::enableAlphaBlend();
    if (batchTexture) setTexture(batchTexture, 0);
    CMini3D::setBlendMode(batchBlend);
    // Uses the mode stored with the batch, since batchDepthMode may already have been changed for
    // the next sprite.
    CMini3D::setZMode(batchSpriteDepth);
    // A sprite has four vertices and two triangles, so the triangle count is half the vertex
    // count: 8 vertices make 4 triangles.
    CMini3D::polyList(batch, batchVertexCount, batchIndices, batchVertexCount / 2);
    batchFlushes++;
  }
  batchVertexCount = 0;
}

// Adds one camera-facing square to the batch, flushing first if the batch is full or the blend,
// texture or depth mode differs. Size is half the side length. The caller must set fogFade and
// batchDepthMode beforehand.
void CFire::drawSprite(const CVector& position, STextureRef* texture, int frame, float size, float angle, int rows,
                       int columns, uint32_t colour, EBlendMode blend, int flipU, int flipV) {
  // Sprites of another depth mode start a batch of their own (an objective's flare shows through
  // walls, the sprites sorted around it do not).
  if (batchVertexCount >= kBatchFlushAt ||
      (batchVertexCount > 0 && (blend != batchBlend || texture != batchTexture || batchDepthMode != batchSpriteDepth)))
    flushSprites();
  batchBlend = blend;
  batchTexture = texture;
  batchSpriteDepth = batchDepthMode;
  if (fogFade) {
    // Fog lowers the alpha: at fog 0.25 the scale is 191, so alpha 200 becomes 149. The clamp
    // covers fog amounts outside 0 to 1.
    const int scale = int((1.0f - CMini3D::fogAmount(&position)) * 255);
    const uint32_t alpha = (colour >> 24) * uint32_t(std::clamp(scale, 0, 255)) / 256;
    colour = (colour & 0xFFFFFF) | (alpha << 24);
  }
  if (columns < 1) columns = 1;
  if (rows < 1) rows = 1;
  const float cw = 1.0f / float(columns), ch = 1.0f / float(rows);
  // Cells are counted along the rows: frame 6 of a 4 by 4 sheet is column 2, row 1, which gives u
  // 0.5 to 0.75 and v 0.25 to 0.5.
  float u0 = float(frame % columns) * cw, v0 = float(frame / columns) * ch, u1 = u0 + cw, v1 = v0 + ch;
  if (flipU) std::swap(u0, u1);
  if (flipV) std::swap(v0, v1);
  const float c = std::cos(angle), s = std::sin(angle);
  // The two half axes of the square, turned by the angle within the sprite plane. At a quarter
  // turn a points up and b points left.
  const CVector a = (spriteRight * c + spriteUp * s) * size, b = (spriteUp * c - spriteRight * s) * size;
  const CVector corners[4] = {position - a + b, position + a + b, position + a - b, position - a - b};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  const int base = batchVertexCount;
  for (int i = 0; i < 4; i++) {
    SDX8LVertex& v = batch[base + i];
    v.x = corners[i].x, v.y = corners[i].y, v.z = corners[i].z;
    v.colour = colour;
    v.specular = 0;
    v.u = us[i], v.v = vs[i];
  }
  // Six indices for every four vertices: base 8 is the third sprite, so its indices start at 12
  // and read 8, 9, 10, 8, 10, 11. This needs base to be a multiple of 4.
  uint16_t* ix = &batchIndices[base / 4 * 6];
  const uint16_t b0 = uint16_t(base);
  ix[0] = b0, ix[1] = uint16_t(b0 + 1), ix[2] = uint16_t(b0 + 2);
  ix[3] = b0, ix[4] = uint16_t(b0 + 2), ix[5] = uint16_t(b0 + 3);
  batchVertexCount += 4;
}

namespace firedraw {

uint32_t argb(uint32_t alpha, uint32_t rgb) { return (std::min(alpha, 255u) << 24) | (rgb & 0xFFFFFF); }
// Clamping comes before the conversion because turning a negative float into an unsigned integer
// is undefined.
uint32_t byteOf(float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace firedraw

// Works out size, colour, alpha and blending by kind, then queues the sprite. Kinds that need
// several sprites queue them in their case and return; the others reach the single draw at the
// end.
void CDebris::render() {
  using namespace firedraw;
  CVector at = position;
  if (CMini3D::viewDepth(&at) < 1.0f) return;
  // Kind 19 is tested against the near and side planes only.
  if (kind == 19 ? !CMini3D::isSphereVisibleIgnoringFar(&at, size) : !CMini3D::isSphereVisible(&at, size)) return;
  CFire& f = gFire;
  uint32_t alpha = fade >= 1.0f ? 255u : byteOf(fade * 255);
  uint32_t rgb = colour & 0xFFFFFF;
  EBlendMode blend = kBlendModeAlpha;
  int rows = 4, columns = 4;
  // The frame can be exactly 16 when a reversed pass has just been set up, so the cell is held to
  // 15, as is the next one used for cross-fading.
  int e = std::clamp(int(frame), 0, 15);
  const int next = std::min(e + 1, 15);
  const float frac = frame - std::floor(frame);
  float s = size;
  // Both are reset for each sprite because they live in the manager and would carry over from the
  // one before.
  f.fogFade = true;
  f.batchDepthMode = kDepthTestOnly;
  STextureRef* texture = debrisTexture(kind);
  auto additive = [&] {
    blend = kBlendModeAdd;
    f.fogFade = false;
  };
  auto sprite = [&](const CVector& p, int cell, float sz, float turn, uint32_t a, uint32_t c) {
    f.drawSprite(p, texture, cell, sz, turn, rows, columns, argb(a, c), blend, 0, 0);
  };
  switch (kind) {
    case 0:
    case 22:
    case 23: {
      // At frame 4 alpha is 191 and the grey level 64; towards frame 16 the sprite pales as it
      // vanishes.
      const uint32_t a = byteOf(255.0f * (1 - frame / 16));
      rgb = ((255 - a) << 16) | ((255 - a) << 8) | (255 - a);  // black turning to transparent white
      alpha = a;
      if (kind == 22) s *= frame * 0.2f;
      if (kind == 23) {
        s *= frame * 0.1f;
        angle += randomFloat(0.1f, 0.2f) * float(spinSign);
      }
      break;
    }
    case 8:
    case 11:
    case 12: additive(); break;
    case 9:
    case 26:
    case 27:
      additive();
      s *= 0.75f + frame / 64;
      alpha = byteOf(255.0f * (1 - frame / 16));
      break;
    case 10:
      additive();
      s *= frame;
      // Two cells are blended by the frame's fraction, each drawn twice at right angles: frame
      // 5.25 shows cell 5 at alpha 150 and cell 6 at 50.
      sprite(at, e, s, 0, byteOf(200 * (1 - frac)), rgb);
      sprite(at, e, s, kPi / 2, byteOf(200 * (1 - frac)), rgb);
      sprite(at, next, s, 0, byteOf(200 * frac), rgb);
      sprite(at, next, s, kPi / 2, byteOf(200 * frac), rgb);
      return;
    case 13: {
      additive();
      rows = columns = 1;
      // A streak of fading copies back along the path, then the spark in opaque white.
      CVector p = at, v = velocity;
      const uint32_t streak[5] = {255, 205, 155, 105, 55};
      for (uint32_t a : streak) {
        // Retraces the motion by stepping position and then velocity backward, so the streak bends
        // with the path. Five steps of 1/120 reach 1/24 of a second back.
        p = p - v * (1.0f / 120);
        v = v - acceleration * (1.0f / 120);
        sprite(p, 0, s, angle, a, 0xFFFFFF);
      }
      sprite(at, 0, s, angle, 255, 0xFFFFFF);
      return;
    }
    case 14:
      additive();
      alpha = std::min(255u, byteOf(128 + 255 * 0.125f * fade));
      break;
    case 15:
    case 19:
      if (fxRenderMode() != 2) return;
      additive();
      // Without a depth test it shows through whatever stands in front of it.
      if (kind == 19) f.batchDepthMode = kDepthOff;
      break;
    case 16:
      additive();
      alpha = 180;
      break;
    case 17: {
      additive();
      CVector p = at, v = velocity;
      const uint32_t streak[5] = {255, 205, 155, 105, 55};
      for (uint32_t a : streak) {
        p = p - v * (1.0f / 90);
        v = v - acceleration * (1.0f / 90);
        sprite(p, e, s, angle, a, 0x9696B4);
      }
      alpha = 0;
      break;
    }
    case 18: {
      additive();
      // White stands for the default glow, which cools as the fade runs down: at fade 2 it is red
      // 193, green 143, blue 63. Any other colour is kept as given.
      if (rgb == 0xFFFFFF) {
        const float x = 255 * 0.125f * fade;
        rgb = (byteOf(x + 130) << 16) | (byteOf(x + 80) << 8) | byteOf(x);
      }
      // Stays at full alpha until about frame 2.8, then falls: frame 4 gives 236.
      alpha = byteOf(300 - 255 * frame / 16);
      break;
    }
    case 20:
      additive();
      // The remaining fade sets the size, replacing the stored one: spawned with fade 0.5, the
      // sprite starts at 1 and shrinks to nothing.
      s = fade * 2.0f;
      if (fade < 0.1f) alpha = byteOf(fade * 64);
      else if (fade < 0.35f) alpha = byteOf(fade * 128);
      break;
    case 21: {
      additive();
      angle += randomFloat(0.15f, 0.3f) * float(spinSign);
      s = frame * size * 1.25f;
      rgb = 0x805A40;
      CVector u(0, 0, 0);
      const float speed = std::sqrt(lengthSquared(velocity));
      // The check avoids dividing by zero. At rest u stays zero and the sprites pile up at one
      // point instead of lying along the path.
      if (speed > 0.0f) u = velocity * (1.0f / speed);
      sprite(at + u * 1.35f, e, s, angle, alpha, rgb);
      sprite(at + u * 2.6f, e, s, angle, alpha, rgb);
      sprite(at, e, s, 0, alpha, rgb);
      sprite(at, next, s, angle, alpha, rgb);
      sprite(at + u * 1.35f, next, s, angle, alpha, rgb);
      sprite(at, next, s, 0, alpha, rgb);
      return;
    }
    case 24: {
      additive();
      rows = columns = 1;
      angle += randomFloat(0.05f, 0.1f) * float(spinSign);
      s = frame * size * 0.07f;
      const float c = 255 * (1 - frame / 16);
      // The sheet has a single cell here, so both draws use it and their alphas share out c: at
      // frame 4.5 each gets 91.
      sprite(at, 0, s, angle, byteOf((1 - frac) * c), rgb);
      sprite(at, 0, s, angle, byteOf(frac * c), rgb);
      return;
    }
    case 25:
      additive();
      sprite(at, e, s, angle, byteOf(200 * (1 - frac)), rgb);
      sprite(at, next, s, angle, byteOf(200 * frac), rgb);
      return;
    default: break;  // 3, 7 and the rest: the plain sheet
  }
  sprite(at, e, s, angle, alpha, rgb);
}
