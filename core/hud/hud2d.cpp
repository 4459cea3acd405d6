/*
 * Draws flat HUD pieces from coordinates in a 640 x 480 layout or in screen pixels. The bar and
 * the icons build sprite records with sprite(), which scales the layout to pixels, and hand them
 * to drawSprite in back-to-front order, as it draws with the depth test off. The bolts keep their
 * state in gHudFlames: ageBolts moves their ages on, and drawBolt gives a piece that has reached
 * its lifetime a new look before drawing it.
 */
#include "core/hud/hud2d.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/characters/mainchar.h"
#include "core/hud/chudpoly.h"
#include "core/hud/hudflame.h"
#include "core/hud/overlay.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/chudtimer.h"
#include "core/state/dfont.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/score.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/draw/vertex.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"

namespace hud2d {

constexpr uint16_t kSpriteTriangles[6] = {2, 0, 1, 2, 1, 3};
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kBarRow = 40.0f;
constexpr int kBoltSegments = 5;
constexpr int kBoltGroupSize = kBoltSegments + 1;  // the segments, then the spark
// A whole-number division: bolts left over after the last full group of six are aged but belong to
// no group.
constexpr int kBoltGroups = kHUDBolts / kBoltGroupSize;

// Bolt pieces of the 256-texel sheet: left, top, right, bottom.
constexpr float kBoltFrames[14][4] = {
    {0, 0, 64, 16},     {64, 0, 128, 16},   {128, 0, 192, 16},  {192, 0, 256, 16},
    {0, 16, 64, 32},    {64, 16, 128, 32},  {128, 16, 192, 32}, {192, 16, 256, 32},
    {0, 32, 64, 48},    {64, 32, 128, 48},  {128, 32, 192, 48}, {192, 32, 256, 48},
    {0, 48, 32, 80},    {32, 48, 64, 80},  // the sparks' shapes
};
constexpr uint32_t kBoltColours[4] = {0x40FFFFFFu, 0x6080C0FFu, 0x804080FFu, 0xFFFFFFFFu};

float layoutX(float x) { return gHud.offsetX + x * gHud.scaleX; }
float layoutY(float y) { return y * gHud.scaleY; }

// The rectangle 0 to 1 with a textureSize of 1 shows the whole picture; callers that want one cell
// of a sheet overwrite these fields in texels. The rest, angle and gradient included, starts at
// zero.
SHudSprite sprite(float x, float y, float width, float height, STextureRef* texture, uint32_t colour) {
  SHudSprite s{};
  s.x = layoutX(x);
  s.y = layoutY(y);
  s.width = width * gHud.scaleX;
  s.height = height * gHud.scaleY;
  s.right = s.bottom = s.textureSize = 1.0f;
  s.texture = texture;
  s.colour = colour;
  return s;
}

// Scales the alpha the colour already has rather than replacing it: 0xC0000000 at 0.5 gives 192 *
// 0.5 = 96, so 0x60000000.
uint32_t withAlpha(uint32_t colour, float alpha) {
  const float a = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
  return uint32_t(a * float(colour >> 24)) << 24 | (colour & 0xFFFFFFu);
}

// Red at no hit points, yellow at half, green at full.
uint32_t barColour(float share) {
  // A share of 0.25 gives red 255 and green 127; 0.75 gives red 127 and green 255.
  const float t = share < 0.0f ? 0.0f : share > 1.0f ? 1.0f : share;
  const uint32_t red = t < 0.5f ? 255u : uint32_t((1.0f - t) * 2.0f * 255.0f);
  const uint32_t green = t < 0.5f ? uint32_t(t * 2.0f * 255.0f) : 255u;
  return 0xFF000000u | red << 16 | green << 8;
}

// Groups below kBoltGroups lie in bolts, the next kBoltGroups in bolts2. The group must already be
// in range; drawBolt checks it.
sBolt* boltGroup(int group) {
  const int table = group / kBoltGroups;
  const int first = (group % kBoltGroups) * kBoltGroupSize;
  return table == 0 ? &gHudFlames.bolts[first] : &gHudFlames.bolts2[first];
}

void renewBolt(sBolt& bolt, bool spark) {
  bolt.frame = spark ? randomInt(12, 13) : randomInt(0, 11);
  bolt.mirror = randomInt(0, 3);
  bolt.life = randomFloat(0.05f, 0.2f);
  bolt.age = 0.0f;
}

}  // namespace hud2d

void drawSprite(COverlay*, SHudSprite* s, int additive) {
  using namespace hud2d;
  if (!s) return;
  setTexture(s->texture, 0);
  s->depth = CMini3D::next2DDepth();
  // The half pixel comes off both axes: x 100 and width 32 give a centre of 115.5 and edges at
  // 99.5 and 131.5.
  const float cx = s->x + s->width * 0.5f - 0.5f, cy = s->y + s->height * 0.5f - 0.5f;
  const float hw = s->width * 0.5f, hh = s->height * 0.5f;
  // A size of 0 counts as 1, so the divisions below are defined and the rectangle is read as plain
  // texture coordinates.
  const float size = s->textureSize != 0.0f ? s->textureSize : 1.0f;
  const float u0 = s->left / size, u1 = s->right / size, v0 = s->top / size, v1 = s->bottom / size;
  const bool gradient = s->gradient && s->leftColour != 0;
  const float sn = std::sin(s->angle), cs = std::cos(s->angle);
  // Top-left, top-right, bottom-left, bottom-right.
  const float corners[4][4] = {{-hw, -hh, u0, v0}, {hw, -hh, u1, v0}, {-hw, hh, u0, v1}, {hw, hh, u1, v1}};
  SD3DTLVertex v[4];
  for (int i = 0; i < 4; i++) {
    const float dx = corners[i][0], dy = corners[i][1];
    v[i].x = cx + dx * cs - dy * sn;
    v[i].y = cy + dx * sn + dy * cs;
    v[i].z = s->depth;
    v[i].rhw = 1.0f;
    // Even corners are the left ones, so the gradient runs from left to right.
    v[i].colour = gradient ? (i % 2 == 0 ? s->leftColour : s->rightColour) : s->colour;
    v[i].specular = 0;
    v[i].u = corners[i][2];
    v[i].v = corners[i][3];
  }
  const EDepthMode zMode = CMini3D::getZMode();
  CMini3D::setZMode(kDepthOff);
  CMini3D::setNoClipping();
  // The test reads colour even when the gradient colours are drawn, so a translucent gradient
  // needs a colour alpha below 255 as well, or additive.
  const bool blend = (s->colour >> 24) < 255u || additive;
  if (blend) {
    CMini3D::enableAlphaBlend();
    if (additive) CMini3D::setBlendMode(kBlendModeAdd);
  }
  CMini3D::polyList(v, 4, kSpriteTriangles, 2);
  if (blend) {
    CMini3D::disableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAlpha);
  }
  // Full clipping is set whatever was in force before, while the depth mode returns to the
  // caller's.
  CMini3D::setFullClipping();
  CMini3D::setZMode(zMode);
}

void drawEnemyHealthBar2D(COverlay* hud, int index, int row) {
  using namespace hud2d;
  if (!hud || index < 0 || index >= hud->healthBarCount) return;
  const auto* enemy = static_cast<const CCharacter*>(castActor(hud->healthBarActor[index], gCharacterType.hash));
  // An actor that is no character, or one without a maximum, counts as having no hit points and
  // shows an empty bar.
  const float share = enemy && enemy->maxHitPoints > 0.0f ? enemy->hitPoints / enemy->maxHitPoints : 0.0f;
  const float alpha = gHud.levelStartTimer.value;
  const float y = 60.0f + float(row) * kBarRow;
  STextureRef* white = &gHudArt.effectTextures[kHudFxWhite];
  // The portrait: the sheet of faces shows one 64-texel frame, any other picture is whole.
  STextureRef* face = &hud->healthBarIcon[index];
  SHudSprite portrait = sprite(20.0f, y, 32.0f, 32.0f, face, withAlpha(kWhite, alpha));
  if (strcmp(face->name, "temp_dalveface2.tif") == 0) {
    // Full health shows frame 0 and none shows frame 15. Half gives int(7.5) = 7, the cell at left
    // 192, top 64.
    const int frame = int((1.0f - share) * 15.0f);
    portrait.left = float(frame % 4) * 64.0f;
    portrait.top = float(frame / 4) * 64.0f;
    portrait.right = portrait.left + 64.0f;
    portrait.bottom = portrait.top + 64.0f;
    portrait.textureSize = 256.0f;
  }
  // The box reaches 2 units past the portrait on each side and must be drawn first, or it would
  // cover the face. The bar's backing, flash and filling follow the same order.
  SHudSprite box = sprite(18.0f, y - 2.0f, 36.0f, 36.0f, white, withAlpha(0xC0000000u, alpha));
  drawSprite(hud, &box, 0);
  drawSprite(hud, &portrait, 0);
  SHudSprite back = sprite(56.0f, y + 10.0f, 124.0f, 12.0f, white, withAlpha(0xC0000000u, alpha));
  drawSprite(hud, &back, 0);
  if (hud->healthBarFlash[index] > 0.0f) {
    SHudSprite flash = sprite(56.0f, y + 10.0f, 124.0f, 12.0f, white, withAlpha(0xFFFF0000u, hud->healthBarFlash[index] * alpha));
    drawSprite(hud, &flash, 1);
  }
  SHudSprite bar = sprite(58.0f, y + 12.0f, 120.0f * (share < 0.0f ? 0.0f : share > 1.0f ? 1.0f : share), 8.0f,
                          white, withAlpha(barColour(share), alpha));
  drawSprite(hud, &bar, 0);
}

void drawItemIcon(COverlay* hud, int icon, int state) {
  using namespace hud2d;
  if (icon < 0 || icon > 4) return;
  const float x = 590.0f - float(icon) * 36.0f;
  STextureRef* sheet = &gHudArt.effectTextures[kHudFxMeter];
  // An alpha of 0xFE rather than 0xFF makes drawSprite switch blending on. Icon 4 lands at x 446
  // and uses the first cell of the sheet's second row.
  SHudSprite s = sprite(x, 20.0f, 32.0f, 32.0f, sheet, state == 1 ? 0xFE962828u : 0xFE787878u);
  s.left = float(icon % 4) * 32.0f;
  s.top = float(icon / 4) * 32.0f;
  s.right = s.left + 32.0f;
  s.bottom = s.top + 32.0f;
  s.textureSize = 128.0f;
  drawSprite(hud, &s, 0);
  SHudSprite frame = sprite(x - 2.0f, 18.0f, 36.0f, 36.0f, sheet, kWhite);
  frame.left = 219.0f;
  frame.top = 170.0f;
  frame.right = 255.0f;
  frame.bottom = 214.0f;
  frame.textureSize = 256.0f;
  drawSprite(hud, &frame, 0);
}

void resetHudBlinks() {
  if (gHeroes.count == 0 || !gHeroes.heroes[0]) return;
  for (int i = 0; i < 2; i++) {
    // A value still below 1 is left alone, so a blink under way runs to its end.
    if (gHud.blinks[i] >= 1.0f) {
      gHud.blinks[i] = 0.0f;
      gHud.blinkCompanions[i] = 0.0f;
    }
  }
}

// Ageing is kept apart from drawing, so a group drawn several times in a frame doesn't age faster.
// The age stops exactly at the lifetime, which is what drawBolt tests for renewal.
void ageBolts() {
  const float step = gHud.loopTimer.step;
  for (sBolt* table : {gHudFlames.bolts, gHudFlames.bolts2}) {
    for (int i = 0; i < kHUDBolts; i++) {
      sBolt& bolt = table[i];
      bolt.age += step;
      if (bolt.age > bolt.life) bolt.age = bolt.life;
    }
  }
}

void drawBolt(float x, float y, float angle, float scaleX, float scaleY, int group) {
  using namespace hud2d;
  if (group < 0 || group >= 2 * kBoltGroups) return;
  sBolt* bolts = boltGroup(group);
  CHUDPoly quad;
  quad.texture = &gHudArt.effectTextures[kHudFxFlameBase];
  quad.align = kPolyAlignCentre;
  for (int j = 0; j < kBoltGroupSize; j++) {
    sBolt& bolt = bolts[j];
    const bool spark = j == kBoltSegments;
    if (bolt.age >= bolt.life) renewBolt(bolt, spark);
    const float* f = kBoltFrames[bolt.frame % 14];
    // Bit 0 of mirror swaps the u edges and bit 1 the v edges. Width and height come from the
    // unswapped frame, so they keep their sign.
    const bool flipU = bolt.mirror & 1, flipV = bolt.mirror & 2;
    quad.uLeft = (flipU ? f[2] : f[0]) / 256.0f;
    quad.uRight = (flipU ? f[0] : f[2]) / 256.0f;
    quad.vTop = (flipV ? f[3] : f[1]) / 256.0f;
    quad.vBottom = (flipV ? f[1] : f[3]) / 256.0f;
    quad.width = (f[2] - f[0]) * scaleX;
    quad.height = (f[3] - f[1]) * scaleY;
    // At scaleX 1 the segments' centres lie 32, 96, 160, 224 and 288 pixels from x, and the
    // spark's at 352.
    quad.x = x + (float(j) + 0.5f) * 64.0f * scaleX;
    quad.y = y;
    for (uint32_t colour : kBoltColours) {
      quad.colour = colour;
      // drawAt restores the quad's position when it is done, so the four passes land on the same
      // place.
      quad.drawAt(x, y, angle, kHUDBlendAdd);
    }
  }
}

void drawSquareView() {
  using namespace hud2d;
  const float w = float(gGameState.gamePIXX), h = float(gGameState.gamePIXY);
  const EDepthMode zMode = CMini3D::getZMode();
  CMini3D::setZMode(kDepthOff);
  CHUDPoly view;
  view.x = w * 0.5f;
  view.y = h * 0.5f;
  view.width = view.height = h;
  view.colour = kWhite;
  // The quad has no texture of its own, so draw leaves the binding as it is. It must come before
  // the strips, which bind the white texture.
  view.draw(kHUDBlendOpaque);  // the texture bound now
  // At 640 x 480 each strip is 80 pixels wide, centred at x 40 and 600. A screen no wider than
  // high gets none.
  const float strip = (w - h) * 0.5f;
  if (strip > 0.0f) {
    CHUDPoly side;
    side.texture = &gHudArt.effectTextures[kHudFxWhite];
    side.colour = kBlack;
    side.width = strip;
    side.height = h;
    side.y = h * 0.5f;
    side.x = strip * 0.5f;
    side.draw(kHUDBlendOpaque);
    side.x = w - strip * 0.5f;
    side.draw(kHUDBlendOpaque);
  }
  CMini3D::setZMode(zMode);
}

void drawDebugNumber(float value) {
  if (!gFonts.medium) return;
  gFonts.medium->scale = 0.7f;
  gFonts.medium->printfCentred(75, 45, hud2d::kWhite, hud2d::kBlack, "%d", int(value));
  // Sets the scale to 1 rather than to the value found on entry.
  gFonts.medium->scale = 1.0f;
}

void drawScoreLine() {
  if (!gFonts.title) return;
  const float factor = float(gGameState.gamePIXX) / 640.0f;
  const float scale = gFonts.title->scale;
  // On a screen 1280 pixels wide the factor is 2, so the scale is 1.3 and the line stands at y 90.
  gFonts.title->scale = 0.65f * factor;
  gFonts.title->printfCentred(gGameState.gamePIXX / 2, int(45.0f * factor), 0xFFFAEBD2u, hud2d::kBlack, "%d",
                              gScore.getTotal());
  flushFonts();
  gFonts.title->scale = scale;
}
