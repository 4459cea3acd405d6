/*
 * Composes the weapon, health and enemy-bar pictures in render texture 1 and shows the first two
 * on tilted cards; the enemy bars are only composed here. Each render function advances its fade
 * timers, gathers what the picture depends on into a zeroed key, and composes only when
 * needHudPicture finds that the key has changed or the picture is not kept. The timers and
 * last-seen values are function statics, so they advance on each call, whether or not the picture
 * is composed. drawPanelCard shows whatever render texture 1 holds at that moment, so the render
 * call has to come directly before it.
 */
#include "core/hud/hudpanels.h"

#include <cstdio>
#include <cstring>

#include "core/characters/mainchar.h"
#include "core/hud/chudpoly.h"
#include "core/hud/hudpictures.h"
#include "core/hud/hudtextures.h"
#include "core/hud/overlay.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/dfont.h"
#include "core/state/game.h"
#include "core/state/score.h"
#include "core/weapons/gun.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/vertex.h"
#include "engine/render/texture.h"

namespace hudpanels {

constexpr int kTarget = 1;
constexpr float kPicture = 256.0f;
// A texture coordinate, not a count of texels: on the 256-texel picture 0.01 is 2.56 texels.
constexpr float kInsetTexel = 0.01f;

constexpr float kLevelMarks = 4.0f;
constexpr float kQuarterTurn = -1.5707964f;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kFrameBlue = 0xFF3C4678u;
constexpr uint32_t kSteelBlue = 0xFF508CC8u;
constexpr uint32_t kBarRed = 0xFFB4503Cu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The bar's column in the bars picture: its left and right u and the v of its lower end.
constexpr float kBarLeft = 0.71875f;
constexpr float kBarRight = 0.9296875f;
// This is texel 202, one past barTop(0) at texel 201, so an empty bar is still drawn 1 + s high; a
// full one runs from texel 15 and is 187 + s.
constexpr float kBarBottom = 0.7890625f;

float clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// t must stay within 0..1, or a channel leaves 0..255 and spills into its neighbours. At t = 0 the
// result equals the matching resting constant, so a fade ends without a jump; warmFade(0.5) gives
// 217, 167, 157.
uint32_t fade(float t, float r0, float g0, float b0) {
  const auto c = [t](float from) { return uint32_t(int(from + (255.0f - from) * t)); };
  return 0xFF000000u | c(r0) << 16 | c(g0) << 8 | c(b0);
}
// Steel blue, bar red and frame blue, each toward white as t goes from 0 to 1.
uint32_t coolFade(float t) { return fade(t, 80.0f, 140.0f, 200.0f); }
uint32_t warmFade(float t) { return fade(t, 180.0f, 80.0f, 60.0f); }
uint32_t frameFade(float t) { return fade(t, 60.0f, 70.0f, 120.0f); }

// The v of a bar's far end for a lit share of 0..1: the bar is 186 texels long from texel 15.
float barTop(float share) { return (15.0f + 186.0f * (1.0f - share)) / 256.0f; }

}  // namespace hudpanels

namespace hudpanels {
// One slot for the depth mode, filled by beginHudPicture and read by endHudPicture, so the pairs
// must not nest.
EDepthMode gPictureZMode = kDepthTestAndWrite;
}

void beginHudPicture() {
  beginRenderToTexture(hudpanels::kTarget);
  CMini3D::setViewport(0, 0, hudpanels::kPicture, hudpanels::kPicture);
  hudpanels::gPictureZMode = CMini3D::zMode;
  CMini3D::setZMode(kDepthOff);
}

void endHudPicture() {
  CMini3D::setZMode(hudpanels::gPictureZMode);
  endRenderToTexture();
  CMini3D::setViewport(0, 0, float(gGameState.gamePIXX), float(gGameState.gamePIXY));
}

namespace hudpanels {

// Everything the weapon picture shows.
struct SWeaponKey {
  int weapon;
  uint32_t iconColour;
  char text[16];
  int heatBar;
  float heat;
  uint32_t heatColour;
  int hero;
  int level;
  float scale;
  // composeWeaponPicture does not read this; it is in the key so that a change of the global alpha
  // composes the picture again.
  float alpha;
  const CFont* font;
};

// One CHUDPoly serves every layer, so a field not set again keeps its value from the layer before:
// the gun icon, for example, takes its place and size from the border.
void composeWeaponPicture(const SWeaponKey& key) {
  const float P = kPicture, s = key.scale;
  CHUDPoly q;
  beginHudPicture();
  setWhiteTexture(0);
  q.x = q.y = P / 2;
  q.width = q.height = P;
  q.colour = kBlack;
  // The opaque black wipes what the texture held before. The later layers add to it, and black
  // adds nothing when the card itself is added to the frame.
  q.draw(kHUDBlendOpaque);

  q.x = 0.0f;
  q.y = P / 2;
  q.height = P / 2;
  q.align = kPolyAlignTopLeft;
  q.colour = kFrameBlue;
  q.texture = hudTexture(kHUDTexBorder);
  q.draw(kHUDBlendAdd);

  if (key.weapon >= 0 && key.weapon < kHUDGunSlots) {
    q.texture = hudTexture(EHUDTexture(kHUDTexGun0 + key.weapon));
    q.colour = key.iconColour;
    q.draw(kHUDBlendAdd);
  }

  if (key.heatBar) {
    // The texture's right edge and the quad's width shrink together, so the bar is cut off rather
    // than squeezed. With f = 0.5 and s = 1 it is 76.8 * 0.49 = 37.6 wide.
    const float f = key.heat;
    q.texture = hudTexture(kHUDTexWeaponBar);
    q.uLeft = q.vTop = 0.01f;
    q.uRight = f;
    q.vBottom = 1.0f;
    q.align = kPolyAlignTopLeft;
    q.width = 76.8f * s * (f - 0.01f);
    q.height = 86.8f * s;
    q.x = 2.0f * P / 3.0f - 8.0f * s;
    q.y = 2.0f * P / 3.0f - 21.0f * s;
    q.colour = key.heatColour;
    // A heat of 0.01 or less gives a width of zero or below, and then there is no bar to draw.
    if (q.width > 0.0f) q.draw(kHUDBlendAdd);
  }

  if (gFonts.title) {
    const int h = gFonts.title->charHeight('J');
    gFonts.title->printCentred(int(0.79f * P), int(3.0f * P / 4.0f - float(h) / 2.0f), key.iconColour, 0, key.text);
  }

  if (key.hero) {
    // The heat bar may have narrowed the texture window, so it is opened to the whole texture
    // again.
    q.uLeft = q.vTop = 0.0f;
    q.uRight = q.vBottom = 1.0f;
    q.align = kPolyAlignTopLeft;
    q.width = q.height = 20.0f * s;
    q.x = 138.0f * s;
    for (int i = 0; i < int(kLevelMarks); i++) {
      // The marks climb from the bottom: y is 220, 197, 174 and 151 at s = 1. At level 2 the first
      // two are lit and the others are drawn as unlit.
      q.y = 220.0f * s - 23.0f * s * float(i);
      const bool lit = i < key.level;
      q.texture = hudTexture(lit ? kHUDTexLevelsOn : kHUDTexLevelsOff);
      q.colour = lit ? kBarRed : kWhite;
      q.draw(lit ? kHUDBlendAdd : kHUDBlendSubtract);
    }
  }

  // The text has to go out while render texture 1 is still the target.
  flushFonts();
  endHudPicture();
}

}  // namespace hudpanels

void drawWeaponPanel(SGunInfo info) {
  renderWeaponPanel(info);
  drawPanelCard({-1.9f, -1.3f, 4.0f}, {0.9f, -0.9f, -0.3f}, 0xFFFFFFFFu, false);
}

void weaponPanelText(int ammo, char* out, int size) {
  if (ammo > 999 || ammo < -999) ammo = 999;
  snprintf(out, size_t(size), "%d", ammo);
}

void renderWeaponPanel(SGunInfo info) {
  using namespace hudpanels;
  static int lastWeapon = 0;
  static CHUDTimer iconFade = *CHUDTimer{}.set(1.0f, 0.0f, -2.0f, CHUDTimer::kOnce);
  static CHUDTimer overheat = *CHUDTimer{}.set(0.0f, 1.0f, 2.0f, CHUDTimer::kLoop);
  const float s = gHud.panelScale;

  const int weapon = info.currentWeapon;
  if (weapon != lastWeapon) {
    iconFade.restart();
    lastWeapon = weapon;
  }
  iconFade.update();

  SWeaponKey key;
  // needHudPicture compares keys byte by byte, so padding and the unused tail of the text must be
  // zero too, or equal keys would look different.
  memset(&key, 0, sizeof key);
  key.weapon = weapon;
  key.iconColour = iconFade.value > 0.0f ? coolFade(iconFade.value) : kSteelBlue;
  // The index is checked before it reaches the ammo array; an unknown weapon counts as 0 rounds
  // and gets no icon.
  const bool known = weapon >= 0 && weapon < kHUDGunSlots;
  const int ammo = known ? info.ammo[weapon] : 0;
  weaponPanelText(ammo, key.text, sizeof key.text);
  // Set on each call, even when the picture is kept, and not put back; composeWeaponPicture
  // measures and prints at this scale.
  if (gFonts.title) gFonts.title->scale = 0.95f * s;

  CMainCharacter* hero = mainHero();
  if (ammo == kUnlimitedAmmo) {
    // Without a hero the bar shows as for a hero without a gun: full and cold.
    CGun* gun = hero ? hero->getCurrentGun() : nullptr;
    // The bar shows what is left before overheating: a meter at 0.25 gives 0.75. coolFade then
    // makes a fuller bar whiter, up to pure white at 1.
    key.heat = gun ? 1.0f - gun->getMeterFraction() : 1.0f;
    if (gun && gun->overheated) {
      overheat.update();
      key.heatColour = warmFade(overheat.value);
    } else {
      // Restarted while the gun is cool, so that the next overheating begins its red-to-white
      // pulse from the start.
      overheat.restart();
      key.heatColour = coolFade(key.heat);
    }
    key.heatBar = 1;
    // The heat bar takes the number's place. The digits after the first byte stay in the key, but
    // they are the same for every unlimited weapon and so cause no mismatch.
    key.text[0] = 0;
  }
  key.hero = hero != nullptr;
  key.level = hero && hero->gunList ? int(hero->gunList->weaponLevel) : 0;
  key.scale = s;
  key.alpha = CMini3D::alpha;
  key.font = gFonts.title;
  // A true result has already recorded this key as the picture's and render texture 1 as its own,
  // so composing must follow at once. Anything new that the composing reads has to go into the
  // key, or the picture goes stale.
  if (!needHudPicture(kHudPictureWeapon, &key, sizeof key)) return;
  composeWeaponPicture(key);
}

namespace hudpanels {

// Everything the health picture shows.
struct SHealthKey {
  int extra;
  float bar;
  uint32_t barColour;
  uint32_t extraColour;
  char score[16];
  // Compared as an address, not as text.
  const char* cr;
  float scale;
  float alpha;
  const CFont* font;
};

// A blue strip of the health frames texture, turned a quarter to lie across the whole picture a
// third of it high; the caller gives its texture rows and its y.
void setFrameStrip(CHUDPoly& q, float s) {
  q.colour = kFrameBlue;
  q.align = kPolyAlignBottomLeft;
  q.angle = kQuarterTurn;
  // After the quarter turn, width runs down the picture and height across it. The extra 5 * s
  // makes strips set a third apart overlap.
  q.width = kPicture / 3.0f + 5.0f * s;
  q.height = kPicture;
  q.x = kPicture + 5.0f * s;
}

void composeHealthPicture(const SHealthKey& key) {
  const float P = kPicture, s = key.scale;
  beginHudPicture();
  CHUDPoly q;
  q.texture = hudTexture(kHUDTexHealthFrames);
  q.x = q.y = P / 2;
  q.width = q.height = P;
  q.colour = kBlack;
  q.draw(kHUDBlendOpaque);

  q.uLeft = 0.66f, q.vTop = 0.0f, q.uRight = 1.0f, q.vBottom = 1.0f;
  setFrameStrip(q, s);
  q.y = P;
  q.draw(kHUDBlendOpaque);
  q.y = 2.0f * P / 3.0f;
  q.draw(kHUDBlendOpaque);

  // The quarter turn and the alignment from setFrameStrip still hold, so the bar's height below is
  // its length across the picture.
  q.texture = hudTexture(kHUDTexHealthBars);
  q.uLeft = kBarLeft, q.uRight = kBarRight, q.vBottom = kBarBottom;
  q.x = 0.8203125f * P;
  q.y = P - 13.0f * s;
  q.width = 0.2109375f * P + 6.0f * s;
  // Above full health the whole bar is laid in red first and the surplus goes over it. Health 1.25
  // gives a bar value of 0.25, whose top is at texel 154.5 and whose length is 47.5 + s.
  if (key.extra) {
    q.vTop = 15.0f / 256.0f;
    q.height = 0.73046875f * P + s;
    q.colour = kBarRed;
    q.draw(kHUDBlendAdd);
  }
  q.vTop = barTop(key.bar);
  q.height = 256.0f * (kBarBottom - q.vTop) + s;
  if (key.extra) {
    // Subtracting white first takes the red out under the surplus; added straight on top, the blue
    // would mix with it.
    q.colour = kWhite;
    q.draw(kHUDBlendSubtract);
    q.colour = key.extraColour;
    q.draw(kHUDBlendAdd);
  } else {
    q.colour = key.barColour;
    q.draw(kHUDBlendAdd);
  }

  // The label and the score use two sizes of the same shared font, so its scale is kept here and
  // put back after the flush.
  const float savedScale = gFonts.title ? gFonts.title->scale : 1.0f;
  if (gFonts.title) {
    gFonts.title->scale = 0.65f * s;
    gFonts.title->printAt(int(0.725f * P), int(0.44f * P), kSteelBlue, kBlack, key.cr);
    gFonts.title->scale = s;
    gFonts.title->printRight(int(0.705f * P), int(0.44f * P), kSteelBlue, kBlack, key.score);
  }
  flushFonts();
  if (gFonts.title) gFonts.title->scale = savedScale;
  endHudPicture();
}

}  // namespace hudpanels

void drawHealthPanel(float health) {
  renderHealthPanel(health);
  // The mirror of the weapon card: x, the second angle and the third change sign.
  drawPanelCard({1.9f, -1.3f, 4.0f}, {0.9f, 0.9f, 0.3f}, 0xFFFFFFFFu, false);
}

// Only the top is capped; a negative score prints with its sign, and even the lowest int fits the
// key's 16 bytes.
void scoreText(int score, char* out, int size) { snprintf(out, size_t(size), "%d", score > 9999999 ? 9999999 : score); }

void renderHealthPanel(float health) {
  using namespace hudpanels;
  static float lastHealth = 1.0f;
  static CHUDTimer fade = *CHUDTimer{}.set(1.0f, 0.0f, -2.0f, CHUDTimer::kOnce);

  // Any change flashes the bar, healing as well as damage. The value is stored as it came, so the
  // exact comparison is enough.
  if (health != lastHealth) {
    fade.restart();
    lastHealth = health;
  }
  fade.update();
  SHealthKey key;
  memset(&key, 0, sizeof key);
  key.extra = health > 1.0f;
  key.bar = healthBarValue(health);
  key.barColour = kBarRed;
  key.extraColour = kSteelBlue;
  if (fade.value > 0.0f) {
    // Only the part that is moving flashes: the surplus above full health, otherwise the red bar.
    if (key.extra)
      key.extraColour = coolFade(fade.value);
    else
      key.barColour = warmFade(fade.value);
  }
  scoreText(gScore.getTotal(), key.score, sizeof key.score);
  key.cr = translateMessage("cr");
  key.scale = gHud.panelScale;
  key.alpha = CMini3D::alpha;
  key.font = gFonts.title;
  if (!needHudPicture(kHudPictureHealth, &key, sizeof key)) return;
  composeHealthPicture(key);
}

namespace hudpanels {

// Everything the enemy bars' picture shows.
struct SEnemyBarsKey {
  int count;
  // Entries from count on stay zero from the memset, so they never cause a mismatch.
  float fraction[kMaxHealthBars];
  uint32_t barColour[kMaxHealthBars];
  const char* label;
  float scale;
  float alpha;
  const CFont* font;
};

void composeEnemyBarsPicture(const SEnemyBarsKey& key) {
  const float P = kPicture, s = key.scale;
  beginHudPicture();
  // Each bar takes a row a third of the picture high. The black ground is laid with the first row
  // only, so a count of 0 draws nothing at all.
  for (int i = 0; i < key.count; i++) {
    const float r = float(i) * P / 3.0f;
    CHUDPoly q;
    q.texture = hudTexture(kHUDTexHealthFrames);
    if (i == 0) {
      q.x = q.y = P / 2;
      q.width = q.height = P;
      q.colour = kBlack;
      q.draw(kHUDBlendOpaque);
    }
    // The v range runs opposite to the health panel's, here and for the bar below, which mirrors
    // the frame and the bar's direction.
    q.uLeft = 0.66f, q.vTop = 1.0f, q.uRight = 1.0f, q.vBottom = 0.0f;
    setFrameStrip(q, s);
    q.y = P / 3.0f + r;
    q.draw(kHUDBlendOpaque);

    q.texture = hudTexture(kHUDTexHealthBars);
    q.uLeft = kBarLeft, q.vTop = kBarBottom, q.uRight = kBarRight, q.vBottom = barTop(key.fraction[i]);
    q.x = 56.0f * s;
    q.y = P / 3.0f + r - 13.0f * s;
    q.width = 0.2109375f * P + 6.0f * s;
    // vBottom is the bar's far end here, since v is flipped: a fraction of 0.5 puts it at texel
    // 108 and makes the bar 94 + s long.
    q.height = 256.0f * (kBarBottom - q.vBottom) + s;
    q.align = kPolyAlignTopLeft;
    q.colour = key.barColour[i];
    q.draw(kHUDBlendAdd);

    if (gFonts.title) {
      const float savedScale = gFonts.title->scale;
      gFonts.title->scale = s;
      gFonts.title->printAt(int(P / 2.0f - 20.0f), int(0.1f * P + r), kSteelBlue, 0, key.label);
      gFonts.title->scale = savedScale;
    }
    flushFonts();
  }
  endHudPicture();
}

}  // namespace hudpanels

void renderEnemyHealthBars(int count) {
  using namespace hudpanels;
  // Kept by slot, not by enemy, so another actor with different hit points in the same slot also
  // sets off the flash.
  static float flash[kMaxHealthBars] = {};
  static float lastHitPoints[kMaxHealthBars] = {1.0f, 1.0f, 1.0f};
  static CHUDTimer decay = *CHUDTimer{}.set(1.0f, 0.0f, -2.0f, CHUDTimer::kOnce);

  // Held to the overlay's count and to the array size before anything is indexed; a negative count
  // skips the loop and goes into the key as 0.
  if (count > gOverlay.healthBarCount) count = gOverlay.healthBarCount;
  if (count > kMaxHealthBars) count = kMaxHealthBars;
  SEnemyBarsKey key;
  memset(&key, 0, sizeof key);
  key.count = count < 0 ? 0 : count;
  for (int i = 0; i < count; i++) {
    const auto* enemy = static_cast<const CCharacter*>(castActor(gOverlay.healthBarActor[i], gCharacterType.hash));
    // A slot without a character reads as 0 hit points and an empty bar, and flashes once if it
    // had any before.
    const float hitPoints = enemy ? enemy->hitPoints : 0.0f;
    key.fraction[i] = enemy ? enemyBarFraction(enemy->hitPoints, enemy->maxHitPoints) : 0.0f;

    // All bars share this timer and borrow only its rate and step; each has its own flash level.
    // The decay comes before the hit test, so a fresh hit shows at a full 1.0, which is white.
    flash[i] += decay.rate * decay.step;  // the rate is negative: 2 a second down
    if (hitPoints != lastHitPoints[i]) {
      decay.restart();
      lastHitPoints[i] = hitPoints;
      flash[i] = 1.0f;
    }
    decay.update();
    // The flash level is not held at 0, so anything at or below it takes the resting colour
    // instead of going through frameFade.
    key.barColour[i] = flash[i] > 0.0f ? frameFade(flash[i]) : kFrameBlue;
  }
  // A null label does no harm with no bars, as the label is read only inside the row loop.
  key.label = key.count > 0 ? translateMessage("BOSS") : nullptr;
  key.scale = gHud.panelScale;
  key.alpha = CMini3D::alpha;
  key.font = gFonts.title;
  if (!needHudPicture(kHudPictureEnemyBars, &key, sizeof key)) return;
  composeEnemyBarsPicture(key);
}

// The returned record is the only copy of the scene's camera, so each call needs its
// releaseCardCamera.
SCardCamera holdCardCamera() {
  SCardCamera kept;
  CMini3D::getCameraAngles(&kept.angles);
  CMini3D::getCameraPosition(&kept.position);
  const CVector origin{0.0f, 0.0f, 0.0f};
  const CEulerAngles level{0.0f, 0.0f, 0.0f};
  CMini3D::setCameraAngles(&level);
  CMini3D::setCameraPosition(&origin);
  return kept;
}

// Only the camera comes from the record; the render states go to fixed values whatever they were
// before, so a caller that needs others must set them again.
void releaseCardCamera(const SCardCamera& kept) {
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setCameraAngles(&kept.angles);
  CMini3D::setCameraPosition(&kept.position);
  CMini3D::setCullMode(kCullCounterClockwise);
  CMini3D::setFillMode(2);
}

void drawPanelCard(const CVector& position, const CEulerAngles& angles, uint32_t colour, bool inset) {
  using namespace hudpanels;
  const SCardCamera kept = holdCardCamera();
  const CVector origin{0.0f, 0.0f, 0.0f};
  setRenderTextureStage(kTarget, 0);

  // The inset trims only the low ends of u and v; the high ends stay at 1 either way.
  const float lo = inset ? kInsetTexel : 0.0f;
  // v runs against y, so the picture's top row lands on the card's upper edge.
  const SDX8LVertex v[4] = {{-0.5f, -0.5f, 0, 0, colour, 0, lo, 1},
                            {0.5f, -0.5f, 0, 0, colour, 0, 1, 1},
                            {0.5f, 0.5f, 0, 0, colour, 0, 1, lo},
                            {-0.5f, 0.5f, 0, 0, colour, 0, lo, lo}};
  CMini3D::setZMode(kDepthOff);
  CMini3D::enableAlphaBlend();
  // Adding makes the picture's black ground invisible, so only its lit parts show over the scene.
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::setCullMode(kCullOff);
  CMini3D::setPosition(&position);
  CMini3D::pushMatrix(&angles, &origin);
  CMini3D::polyList(v, 4, kQuadIndices, 2);
  CMini3D::popMatrix();
  releaseCardCamera(kept);
}

float enemyBarFraction(float hitPoints, float maxHitPoints) {
  // Written as a negation so that a NaN maximum is caught along with zero and negative ones.
  if (!(maxHitPoints > 0.0f)) return 0.0f;
  return hudpanels::clamp01(hitPoints / maxHitPoints);
}

// Health 0.4 gives 0.4, 1.0 gives a full bar, 1.25 gives 0.25 of surplus, and 2 or more gives a
// full surplus.
float healthBarValue(float health) { return hudpanels::clamp01(health > 1.0f ? health - 1.0f : health); }
