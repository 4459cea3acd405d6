/*
 * Runs the in-game HUD: start-up, level resets, the per-frame step and the drawing of its panels.
 * initHud must run before play, because it builds the object and sets the timers. Each frame,
 * update advances the pulse, messages and bar flashes, while draw turns fog off around drawPanels.
 * That refreshes the weapon record from the hero, draws the panels and their cards, then the
 * messages, and last the white-out. Layout values shared by the drawings sit in gHud, and the
 * weapon record in gGunInfo.
 */
#include "core/hud/overlay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/characters/mainchar.h"
#include "core/hud/countdown.h"
#include "core/hud/guninfo.h"
#include "core/hud/hudflame.h"
#include "core/hud/hudmessages.h"
#include "core/hud/hudpanels.h"
#include "core/hud/hudpictures.h"
#include "core/hud/hudtextures.h"
#include "core/hud/levelmap.h"
#include "core/state/actortype.h"
#include "core/state/chudtimer.h"
#include "core/state/dfont.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/math/dirmat.h"
#include "engine/model/model.h"

// Built for real by initHud: the object's start-up reads the screen size and the message list.
COverlay gOverlay{COverlay::SUnbuilt{}};

SHud gHud;

namespace overlay {

constexpr float kPanelPicture = 256.0f;
// Makes 100 hit points a full panel, 1.0. drawPanels holds the result at 0 from below but not from
// above, so 150 points pass as 1.5.
constexpr float kHealthPerPoint = 0.01f;
constexpr uint32_t kMapCardColour = 0xFFC8C8C8u;
constexpr uint32_t kCardColour = 0xFFFFFFFFu;
constexpr float kInfoLineTime = 3.0f;

void emptyInfoLines() {
  gHud.infoLineCount = 0;
  for (float& t : gHud.infoLineTimes) t = 0.0f;
  memset(gHud.infoLines, 0, 40);
}

int currentWeaponOf(CMainCharacter* hero) { return hero->getCurrentWeaponIndex(); }

int ammoOf(CMainCharacter* hero, int weapon) {
  CGun* gun = hero->getGun(weapon);
  return gun ? int(gun->getAmmoCount()) : 0;
}

// Copies the hero's weapon and ammunition into the record the weapon panel draws from. Without a
// hero, the current weapon becomes 0 and its ammunition -1, while the slot arrays keep their last
// values.
void refreshGunInfo(CMainCharacter* hero) {
  if (!hero) {
    gGunInfo.currentWeapon = 0;
    gGunInfo.currentAmmo = -1;
    return;
  }
  gGunInfo.currentWeapon = currentWeaponOf(hero);
  gGunInfo.currentAmmo = ammoOf(hero, gGunInfo.currentWeapon);
  for (int i = 0; i < kHUDGunSlots; i++) {
    gGunInfo.ammo[i] = ammoOf(hero, gGunInfo.weapon[i]);
    // kUnlimitedAmmo is tested by itself, so such a gun counts as loaded whatever the sign of that
    // constant.
    gGunInfo.hasAmmo[i] = gGunInfo.ammo[i] > 0 || gGunInfo.ammo[i] == kUnlimitedAmmo ? 1 : 0;
  }
}

void measureGlyphs(COverlay& hud) {
  if (!hud.debugFont) return;
  hud.glyphHeight = int(float(hud.debugFont->tallest) * hud.debugFont->scale);
  hud.glyphWidth = int(float(hud.debugFont->widest) * hud.debugFont->scale);
}

}  // namespace overlay

COverlay::COverlay() {
  healthBarCount = 0;
  flagA = flagB = 0;
  overlay::emptyInfoLines();
  gHUDMessages->clear();
  // Each axis gets its own scale here; updateHudLayout later replaces both with one 4:3 scale. At
  // 1280 x 720 these start as 2.0 and 1.5, then both become 1.5.
  gHud.scaleX = float(gGameState.gamePIXX) * (1.0f / 640.0f);
  gHud.scaleY = float(gGameState.gamePIXY) * (1.0f / 480.0f);
}

void initHud() {
  // The temporary's constructor does the real work on gHud and the message list; the assignment
  // then puts the object's own fields back to their defaults.
  gOverlay = COverlay();
  gHud.panelScale = overlay::kPanelPicture * (1.0f / 256.0f);
  gHud.timerA.set(0.0f, 200.0f, 1.0f, CHUDTimer::kOnce);
  gHud.timerB.set(0.0f, 2.0f, 1.0f, CHUDTimer::kOnce);
  gHud.levelStartTimer.set(0.0f, 1.0f, 1.0f, CHUDTimer::kOnce);
  gHud.loopTimer.set(0.0f, 1.0f, 1.0f, CHUDTimer::kLoop);
  gHud.longTimer.set(0.0f, 100000.0f, 1.0f, CHUDTimer::kOnce);
  gHudArt.material = CMaterial();
  gHud.pulseTimer.set(0.0f, 5.0f, 0.5f, CHUDTimer::kLoop);
  initGunInfo();
  initHudEffects();
  gHud.flameTimer.set(0.0f, 1.0f, 3.5f, CHUDTimer::kOnce);
  gHUDMessages->clear();
}

void COverlay::startLevel() {
  gHud.levelStartTimer.restart();
  gHUDMessages->clear();
  gLevelMap.load();
  timerShown = 0;
  timerValue = 0.0f;
}

void COverlay::reset() {
  // The bar arrays keep their old entries; update's loop stops at the count and so passes over
  // them.
  healthBarCount = 0;
  overlay::emptyInfoLines();
}

void COverlay::cacheTextures() {
  forgetHudPictures();
  gHUDMessages->whiteOut = 0;
  gHUDMessages->whiteOutTime = 0.0f;
  for (STextureRef& texture : gHudArt.textures) setTexture(&texture, 0);
  gHudArt.ballModel = getModel("HUDBALL.SMF");
  gHudArt.boxModel = getModel("HUDBOX.SMF");
  gHudArt.material.clear();
  // The name has to be written after clear and before cacheTextures, so that the material is
  // cached with this picture.
  snprintf(gHudArt.material.base.name, sizeof gHudArt.material.base.name, "%s", "bluespecgrad.tif");
  gHudArt.material.cacheTextures();
}

void COverlay::update(float dt) {
  gHud.pulseTimer.update();
  if (gHUDMessages->whiteOut) gHUDMessages->whiteOutTime += dt;
  gHUDMessages->step(dt);
  for (int i = 0; i < healthBarCount; i++) {
    healthBarFlash[i] -= dt;
    // Held at 0 so an expired flash does not run on below it: 0.05 less a step of 0.1 ends at 0.
    if (healthBarFlash[i] < 0.0f) healthBarFlash[i] = 0.0f;
  }
}

void updateHudLayout() {
  const int w = gGameState.gamePIXX, h = gGameState.gamePIXY;
  // Screens at least 4:3 wide scale by height and centre the area: 1920 x 1080 gives scale 2.25
  // and offset (1920 - 1440) / 2 = 240. Narrower ones scale by width with no offset: 1280 x 1024
  // gives 2.0.
  if (4 * h / 3 <= w) {
    gHud.scaleX = gHud.scaleY = float(h) * (1.0f / 480.0f);
    gHud.offsetX = (float(w) - float(4 * h) * (1.0f / 3.0f)) * 0.5f;
  } else {
    gHud.scaleX = gHud.scaleY = float(w) * (1.0f / 640.0f);
    gHud.offsetX = 0.0f;
  }
}

void COverlay::draw(int) {
  // The world may leave fog on (its models turn it back on after drawing); the HUD's screen
  // quads carry no fog factor of their own, so fogged they would all come out in the fog colour.
  const int fogWasOn = CMini3D::isFogEnabled();
  CMini3D::disableFog();
  drawPanels();
  if (fogWasOn) CMini3D::enableFog();
}

void COverlay::drawPanels() {
  framesDrawn++;
  CMainCharacter* hero = mainHero();
  // A hero in boss mode gets a full health panel and nothing else: no weapon, map, messages or
  // white-out. The pictures are parked on this way out as well.
  if (hero && hero->heroMode == kHeroModeBoss) {
    drawHealthPanel(1.0f);
    parkHudPictures();
    return;
  }
  CMini3D::clear(2);
  overlay::refreshGunInfo(hero);
  drawWeaponPanel(gGunInfo);
  if (!hero) {
    drawHealthPanel(1.0f);
  } else {
    const float health = hero->hitPoints * overlay::kHealthPerPoint;
    drawHealthPanel(health < 0.0f ? 0.0f : health);
    // animate must precede the drawing, as it moves the map's view onto the hero and sets the
    // HUD's zoom.
    gLevelMap.animate();
    gLevelMap.renderMiniMap();
    drawPanelCard({1.9f, 1.3f, 4.0f}, {-0.7f, 0.9f, -0.2f}, overlay::kMapCardColour, false);
  }
  if (healthBarCount > 0) {
    renderEnemyHealthBars(healthBarCount);
    drawPanelCard({-1.9f, 1.3f, 4.0f}, {-0.9f, -0.9f, 0.3f}, overlay::kCardColour, true);
  }
  if (timerShown) {
    // The request lasts for one drawing; timerShown has to be set again for the panel to appear in
    // the next frame.
    timerShown = 0;
    renderCountdownPanel(timerValue);
    drawPanelCard({-1.9f, 1.3f, 4.0f}, {-0.9f, -0.9f, 0.3f}, overlay::kCardColour, true);
  }
  gHUDMessages->draw();
  flushFonts();
  // Runs after the panels and messages, so a changed screen size reaches them with the next draw.
  // rightX below needs the new offset and must stay after this call.
  updateHudLayout();
  // Both font pointers are null until a draw gets this far, which is why the code using them tests
  // for null.
  mediumFont = gFonts.medium;
  debugFont = gFonts.debug;
  overlay::measureGlyphs(*this);
  gHud.rightX = float(gGameState.gamePIXX) - gHud.offsetX;
  if (gHUDMessages->whiteOut == 1) drawWhiteOut();
  parkHudPictures();
}

// --- Operations the game does not call --------------------------------------------------------

void COverlay::setFontSizes() {
  textRed = textGreen = textBlue = 255;
  overlay::measureGlyphs(*this);
}

void COverlay::addInfoLine(const char* text) {
  if (gHud.infoLineCount == kMaxInfoLines) {
    memmove(gHud.infoLines[0], gHud.infoLines[1], sizeof gHud.infoLines[0] * (kMaxInfoLines - 1));
    memmove(&gHud.infoLineTimes[0], &gHud.infoLineTimes[1], sizeof gHud.infoLineTimes[0] * (kMaxInfoLines - 1));
    gHud.infoLineCount--;
  }
  snprintf(gHud.infoLines[gHud.infoLineCount], kInfoLineSize, "%s", text ? text : "");
  gHud.infoLineTimes[gHud.infoLineCount] = overlay::kInfoLineTime;
  gHud.infoLineCount++;
}

void COverlay::drawInfoLines() {
  if (!mediumFont) return;
  const float savedAlpha = CMini3D::alpha;
  int y = int(100.0f * gHud.scaleY);
  for (int i = 0; i < gHud.infoLineCount; i++) {
    // The line's time doubles as its alpha once below 1: 0.25 draws at a quarter, 3.0 at full. The
    // alpha is shared by other drawing, so it is restored at the end.
    CMini3D::setAlpha(gHud.infoLineTimes[i] < 1.0f ? gHud.infoLineTimes[i] : 1.0f);
    mediumFont->printAt(int(10.0f * gHud.scaleX) + int(gHud.offsetX), y, 0xFFFFFFFFu, 0xFF000000u, gHud.infoLines[i]);
    y += mediumFont->tallest;
  }
  CMini3D::setAlpha(savedAlpha);
}

void COverlay::worldToHud(const CVector& point, float* outX, float* outY, int) {
  CVector camera;
  CEulerAngles angles;
  CMini3D::getCameraPosition(&camera);
  CMini3D::getCameraAngles(&angles);
  CMatrix m;
  m.fromEuler(angles);
  CVector local;
  // The transposed camera rotation turns the world offset into camera space, where z is depth.
  m.transformTransposed(local, CVector(point.x - camera.x, point.y - camera.y, point.z - camera.z));
  // Depth is held at 1 or more, which avoids dividing by 0; points behind the camera are treated
  // as if at depth 1.
  const float depth = local.z < 1.0f ? 1.0f : local.z;
  *outX = std::fabs(local.x / depth * float(gGameState.gamePIXX));
  *outY = std::fabs(local.y / depth * float(gGameState.gamePIXY));
}

void COverlay::screenToView(CVector* out, const CVector& p, float width, float height) {
  // Maps the screen to -1..1 around its centre, then multiplies by depth; y is flipped because
  // screen rows grow downwards. On 640 x 480, the point (480, 120) at depth 10 becomes (5, 5, 10).
  out->x = (p.x - width / 2) / (width / 2) * p.z;
  out->y = (height / 2 - p.y) / (height / 2) * p.z;
  out->z = p.z;
}
