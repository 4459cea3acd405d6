// Drawing of the level map: the map around the view composed in render texture 1 (the two halves,
// the unexplored cells taken out, the pulsing markers, the "UPDATE" blink, a faded border), which
// the HUD shows as its mini-map card; and the map screen around it, with its kiosk panels, legend,
// key cards, blast doors, control hints and objective list.
#include <cstdio>
#include <cstring>

#include "core/hud/chudpoly.h"
#include "core/hud/hudpanels.h"
#include "core/hud/hudpictures.h"
#include "core/hud/levelmap.h"
#include "core/characters/character.h"
#include "core/state/dfont.h"
#include "core/state/eventlist.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/orvexactor.h"
#include "core/state/services.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/vertex.h"
#include "engine/render/texture.h"

namespace levelmapdraw {

constexpr int kTarget = 1;
constexpr float kPicture = 256.0f;
constexpr float kCentre = 128.0f;
// Marker centres are held between these limits, 20 pixels inside each edge of the 256 pixel
// picture.
constexpr float kMarkerMin = 20.0f;
constexpr float kMarkerMax = 236.0f;
constexpr int kClampUV = 3;
constexpr int kWrapUV = 0;
constexpr int kBlinkCycles = 11;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kDimmed = 0x78787878u;
constexpr uint32_t kPanelText = 0xFEC8E6FFu;

struct SMarkerColour {
  float r, g, b;
};
constexpr SMarkerColour kObjectiveColour = {220.0f, 180.0f, 120.0f};
constexpr SMarkerColour kHeroColour = {180.0f, 80.0f, 60.0f};

// Fractions are cut off and alpha is full: 180, 80, 60 gives 0xFFB4503C. Components must stay
// within 0 to 255, or they spill into the neighbouring channel.
uint32_t packColour(const SMarkerColour& c) {
  return 0xFF000000u + uint32_t(int(c.r)) * 65536u + uint32_t(int(c.g)) * 256u + uint32_t(int(c.b));
}

float clampTo(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Where the left half's bottom-left corner lies and the halves' size in render-target pixels.
struct SMapPlacement {
  // m is the magnification, F the width of both halves together and G their height; y grows
  // downward in the target.
  float m, F, G, left, bottom;
};

SMapPlacement placement(const CLevelMap& map) {
  SMapPlacement p;
  p.m = 1.0f + 3.0f * map.zoom * map.zoom;
  p.F = kPicture * map.xMaxRez / map.baseTextureSize * p.m;
  p.G = kPicture * map.yMaxRez / map.baseTextureSize * p.m;
  const float cx = map.pixxMin + map.viewX * (map.pixxMax - map.pixxMin);
  const float cy = map.pixyMax - map.viewY * (map.pixyMax - map.pixyMin);
  p.left = kCentre - 0.5f * p.m * cx;
  p.bottom = kCentre + 0.5f * p.m * (map.yMaxRez - cy);
  return p;
}

void drawHalves(CLevelMap& map, const SMapPlacement& p) {
  CHUDPoly q;
  q.align = kPolyAlignBottomLeft;
  q.x = p.left;
  q.y = p.bottom;
  q.width = p.F / 2.0f;
  q.height = p.G;
  q.texture = &map.leftHalf;
  q.draw(kHUDBlendAdd);
  setTextureAddressMode(kClampUV, 0);
  // Each half is F / 2 wide and anchored at its bottom left, so this step makes the two meet
  // without a gap.
  q.x += p.F / 2.0f;
  q.texture = &map.rightHalf;
  q.draw(kHUDBlendAdd);
}

void drawCells(const CLevelMap& map, const SMapPlacement& p) {
  // Takes off the 2 that legoX and legoY carry on top of the file's counts, leaving the cells that
  // span the map area: 27 by 10 with the defaults. The check below keeps a bad calibration from
  // dividing by zero or giving negative cell sizes.
  const int across = map.legoX - 2 - map.negativeLegoX;
  const int down = map.legoY - 2 - map.negativeLegoY;
  if (across <= 0 || down <= 0) return;
  const float cellW = (map.pixxMax - map.pixxMin) * p.F / map.xMaxRez / float(across);
  const float cellH = (map.pixyMax - map.pixyMin) * p.G / map.yMaxRez / float(down);
  // Column 0 starts negativeLegoX + 1 cells left of the map area, and row 0 as many cells below it
  // by negativeLegoY. This matches the + 1 that explore adds to its indices; change one and the
  // other has to follow.
  const float x0 = p.left + p.F * map.pixxMin / map.xMaxRez - float(map.negativeLegoX + 1) * cellW;
  const float y0 = p.bottom - p.G * (map.yMaxRez - map.pixyMax) / map.yMaxRez + float(map.negativeLegoY + 1) * cellH;
  setWhiteTexture(0);
  CHUDPoly q;
  q.align = kPolyAlignBottomLeft;
  q.height = cellH;
  // The cells do not overlap and subtracting does not depend on the order: one list for all,
  // and a run of neighbours along a row that take the same colour is one quad.
  static SD3DTLVertex corners[kMapColumns * kMapRows * 4];
  // These colours are subtracted from the picture: 0 leaves a visited cell as it is, kDimmed takes
  // 120 from each channel and white leaves black. A blank cell falls through to white, so it looks
  // the same as an unexplored one.
  const auto colourOf = [&map](int c, int r) {
    const uint8_t state = map.cellState(c, r);
    return state == kMapCellVisited ? 0u : state == kMapCellSeen ? kDimmed : kWhite;
  };
  int quads = 0;
  for (int r = 0; r < kMapRows; r++)
    for (int c = 0; c < kMapColumns;) {
      // With columns 0 to 4 unexplored and 5 to 6 visited, the first pass makes one quad five
      // cells wide and the second makes none. Even if no neighbours match, there is at most one
      // quad per cell, which is what the array holds.
      const uint32_t colour = colourOf(c, r);
      int end = c + 1;
      while (end < kMapColumns && colourOf(end, r) == colour) end++;
      if (colour != 0u) {
        q.x = x0 + float(c) * cellW;
        q.y = y0 - float(r) * cellH;
        q.width = float(end - c) * cellW;
        q.colour = colour;
        // A quad that yields no corners is not counted, so the next one overwrites its slot.
        if (q.corners(&corners[4 * quads])) quads++;
      }
      c = end;
    }
  drawHudQuads(corners, quads, kHUDBlendSubtract);
}

void drawMarker(const CLevelMap& map, const SMapPlacement& p, const CVector& at, SMarkerColour colour, int number) {
  // The pulse and the icon textures come from gLevelMap, whichever map is passed in; only the
  // calibration and the view come from map.
  const float pulse = gLevelMap.pulseValue;
  const float u = at.x / map.worldXMax;
  // The view uses an offset of 6.5 where this uses 2, so right after resetView the hero's marker
  // sits a little below the centre: 4.5 / 278 x 314 x 0.5, about 2.5 pixels, times m.
  const float v = (at.y + 2.0f) / map.worldYMax;
  CHUDPoly q;
  // Clamping keeps a marker for a place outside the view at the picture's edge, on the side where
  // the place lies.
  q.x = clampTo(kCentre + (map.pixxMax - map.pixxMin) * 0.5f * p.m * (u - map.viewX), kMarkerMin, kMarkerMax);
  q.y = clampTo(kCentre + (map.pixyMax - map.pixyMin) * 0.5f * p.m * (map.viewY - v), kMarkerMin, kMarkerMax);
  // The icon stays at 16 pixels up to pulse 0.3, then shrinks evenly to 8 at pulse 1; at 0.65 it
  // is 12.
  q.width = q.height = pulse < 0.3f ? 16.0f : 16.0f - (pulse - 0.3f) * 8.0f / 0.7f;
  q.texture = &gLevelMap.heroIconTexture;
  q.colour = kWhite;
  // Subtracting the icon in white first blacks out its shape, so the colour added next does not
  // mix with the map beneath.
  q.draw(kHUDBlendSubtract);
  q.colour = packColour(colour);
  q.draw(kHUDBlendAdd);

  // The ring grows from 8 to 70 pixels over one pulse. Its colour holds for the first half and
  // then fades to nothing, reaching half strength at pulse 0.75.
  q.width = q.height = 62.0f * pulse + 8.0f;
  if (pulse >= 0.5f) {
    const float f = 1.0f - (pulse - 0.5f) / 0.5f;
    colour = {colour.r * f, colour.g * f, colour.b * f};
  }
  const uint32_t grey = uint32_t(int((1.0f - pulse) * 255.0f));
  q.texture = &gLevelMap.heroIconPulseTexture;
  // 65793 is 0x010101 and copies the grey into all three channels: pulse 0.5 gives 127 and so
  // 0xFF7F7F7F. The darkening under the ring thus weakens as the ring grows.
  q.colour = 0xFF000000u + grey * 65793u;
  q.draw(kHUDBlendSubtract);
  q.colour = packColour(colour);
  q.draw(kHUDBlendAdd);

  // The hero passes 0 and gets no number. The title font is shared, so its scale is put back after
  // printing.
  if (number > 0 && !gLevelMap.drawnByHud && gFonts.title) {
    const float saved = gFonts.title->scale;
    gFonts.title->scale = 0.45f;
    char text[16];
    snprintf(text, sizeof text, "%d", number);
    gFonts.title->printCentred(int(q.x), int(q.y - float(gFonts.title->charHeight('J')) / 2.0f), kWhite, kBlack, text);
    gFonts.title->scale = saved;
  }
}

void drawUpdateBlink() {
  // The word shows only while newObjectives is set and the blink ramp has counted fewer than 11
  // cycles; the ramp's direction picks the bright or the grey colour.
  if (!gLevelMap.newObjectives || gLevelMap.blink.cycles >= kBlinkCycles || !gFonts.title) return;
  const float saved = gFonts.title->scale;
  gFonts.title->scale = 0.8f;
  const uint32_t colour = gLevelMap.blink.direction > 0 ? kWhite : 0xFF787878u;
  const char* text = translateMessage("UPDATE");
  // The two lines are placed 40 pixels above and below the centre at 128.
  gFonts.title->printCentred(int(kCentre), 88, colour, 0, text);
  gFonts.title->printCentred(int(kCentre), 168, colour, 0, text);
  flushFonts();
  gFonts.title->scale = saved;
}

// Everything the map under the markers shows: the halves where the view puts them and the cells.
struct SMapBaseKey {
  SMapPlacement placement;
  float pixxMin, pixxMax, pixyMin, pixyMax, xMaxRez, yMaxRez;
  int legoX, legoY, negativeLegoX, negativeLegoY;
  float alpha;
  char left[kTextureNameSize], right[kTextureNameSize];
  uint8_t cells[kMapColumns][kMapRows];
};

void makeBaseKey(const CLevelMap& map, const SMapPlacement& p, SMapBaseKey* key) {
  // The key is handed on as raw bytes with its size, so any padding needs a fixed value as well;
  // otherwise equal maps could give different keys.
  memset(key, 0, sizeof *key);
  key->placement = p;
  key->pixxMin = map.pixxMin, key->pixxMax = map.pixxMax, key->pixyMin = map.pixyMin, key->pixyMax = map.pixyMax;
  key->xMaxRez = map.xMaxRez, key->yMaxRez = map.yMaxRez;
  key->legoX = map.legoX, key->legoY = map.legoY;
  key->negativeLegoX = map.negativeLegoX, key->negativeLegoY = map.negativeLegoY;
  // Alpha belongs to the renderer rather than the map, but it is part of the key so that a base
  // kept under another alpha does not match.
  key->alpha = CMini3D::alpha;
  // The halves by name: where the cache found them last is a hint that the first draw fills in.
  memcpy(key->left, map.leftHalf.name, sizeof key->left);
  memcpy(key->right, map.rightHalf.name, sizeof key->right);
  // Only the current state goes in. Saving a checkpoint changes the high bits alone and so leaves
  // the key as it was.
  for (int c = 0; c < kMapColumns; c++)
    for (int r = 0; r < kMapRows; r++) key->cells[c][r] = map.cellState(c, r);
}

// The map around the view in render texture 1, with a marker for each objective and the hero.
// The markers pulse, so the picture is composed every time; while the view and the cells stay as
// they were, the map under the markers is kept and copied back instead of drawn.
void renderPicture(CLevelMap& map) {
  needHudPicture(kHudPictureMiniMap, nullptr, 0);
  setTextureAddressMode(kClampUV, 0);
  const SMapPlacement p = placement(map);
  static SMapBaseKey key;
  makeBaseKey(map, p, &key);
  // The answer decides the path: restored means the base is already in the picture,
  // compose-and-keep means draw it and store a copy, and anything else means just draw it.
  // Whatever drawHalves or drawCells newly depends on must also go into the key, or a stale base
  // would be shown.
  const EHudPartUse base = useHudPart(kHudPictureMapBase, &key, sizeof key);
  beginHudPicture();
  if (base != kHudPartRestored) {
    CMini3D::clear(1);
    drawHalves(map, p);
    drawCells(map, p);
  }
  // The copy has to be taken before any marker is drawn, or the kept base would carry markers
  // frozen at an old pulse. The picture is closed for the copy and then opened again.
  if (base == kHudPartComposeAndKeep) {
    endHudPicture();
    keepHudPart(kHudPictureMapBase);
    beginHudPicture();
  }
  // The number comes from the slot, so an empty slot leaves a gap and the others still agree with
  // the list in drawPanels.
  for (int i = 0; i < map.objectiveCount && i < kMaxMapObjectives; i++)
    if (const COrvexActor* objective = map.objectives[i])
      drawMarker(map, p, objective->position, kObjectiveColour, i + 1);
  // Drawn after the objectives, so the hero's marker lies on top where they overlap.
  if (const CCharacter* hero = heroCharacter(0)) drawMarker(map, p, hero->position, kHeroColour, 0);
  flushFonts();
  drawUpdateBlink();

  CHUDPoly border;
  border.x = border.y = kCentre;
  border.width = border.height = kPicture;
  border.texture = &gLevelMap.borderFadeTexture;
  // Subtracting the border twice doubles its darkening, so the edges reach black sooner. It comes
  // after the markers and text so that these fade too.
  border.draw(kHUDBlendSubtract);
  border.draw(kHUDBlendSubtract);

  endHudPicture();
  // Wrapping is set again for what is drawn next, since the whole picture was composed with
  // clamped coordinates.
  setTextureAddressMode(kWrapUV, 0);
}

// Render texture 1 shown on a square in front of the camera: the screen darkened by the inverse
// border, then the picture added.
void drawComposite() {
  // The camera state held here must go back through releaseCardCamera at the end, so an early
  // return may not be added in between.
  const SCardCamera kept = holdCardCamera();
  const CVector origin{0.0f, 0.0f, 0.0f};
  const CEulerAngles level{0.0f, 0.0f, 0.0f};

  constexpr float kLow = 0.2683f - 1.0f, kHigh = 0.2683f + 1.0f;
  // The lower corners take v = 1 and the upper ones v = 0, which puts the picture's top row at the
  // upper edge.
  SDX8LVertex v[4] = {{-1.0f, kLow, 0, 0, 0, 0, 0, 1},
                      {1.0f, kLow, 0, 0, 0, 0, 1, 1},
                      {1.0f, kHigh, 0, 0, 0, 0, 1, 0},
                      {-1.0f, kHigh, 0, 0, 0, 0, 0, 0}};
  CMini3D::setZMode(kDepthOff);
  CMini3D::setCullMode(kCullOff);
  CMini3D::enableAlphaBlend();
  const CVector at{0.13f, 0.0f, 2.25f};
  CMini3D::setPosition(&at);
  CMini3D::pushMatrix(&level, &origin);
  // 0x3C limits the darkening to 60 of 255 per channel, so the screen behind stays visible under
  // the map.
  for (SDX8LVertex& corner : v) corner.colour = 0xFF3C3C3Cu;
  setTexture(&gLevelMap.borderFadeInvTexture, 0);
  CMini3D::setBlendMode(kBlendModeSubtract);
  CMini3D::setSourceBlend(kSourceBlendOne);
  CMini3D::polyList(v, 4, kQuadIndices, 2);
  for (SDX8LVertex& corner : v) corner.colour = 0xFEFFFFFFu;
  setRenderTextureStage(kTarget, 0);
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::polyList(v, 4, kQuadIndices, 2);
  CMini3D::popMatrix();
  // The source blend was switched to one for both passes and is set to source alpha again here.
  CMini3D::setSourceBlend(kSourceBlendAlpha);
  releaseCardCamera(kept);
}

// A legend icon of "MapLegend.tif" centred at (x, y), `size` per texel.
void drawLegendIcon(int entry, float x, float y, float width, float height) {
  const SMapIconRect r = CLevelMap::legendIcon(entry);
  CHUDPoly q;
  q.texture = &gLevelMap.legendTexture;
  q.uLeft = r.left, q.vTop = r.top, q.uRight = r.right, q.vBottom = r.bottom;
  q.x = x;
  q.y = y;
  q.width = width;
  q.height = height;
  q.colour = 0xFEFFFFFFu;
  q.draw(kHUDBlendAdd);
}

// Counts both end texels on a 128 texel side: from 0 to 31/128 gives 32.
float texels(float from, float to) { return (to - from) * 128.0f + 1.0f; }

}  // namespace levelmapdraw

void CLevelMap::renderMiniMap() {
  if (!gHeroes.heroes[0]) return;
  levelmapdraw::renderPicture(*this);
}

void CLevelMap::drawPanels() {
  using namespace levelmapdraw;
  CFont* font = gFonts.title;
  // S scales a layout 640 units wide to the screen, and k is the smaller scale of the kiosk parts:
  // a width of 1280 gives S = 2 and k = 1.4. Vertical positions in the layout also use S, so they
  // follow the screen's width, not its height.
  const float S = float(gGameState.gamePIXX) / 640.0f, k = 0.7f * S;
  const float W = float(gGameState.gamePIXX), H = float(gGameState.gamePIXY);

  CHUDPoly kiosk;
  kiosk.texture = &kioskTexture;
  kiosk.colour = 0xFE28A0E5u;
  kiosk.uLeft = 0.01f, kiosk.uRight = 0.99f;
  kiosk.width = 502.76f * k;
  kiosk.x = 340.0f * S + 20.0f * k;
  // Each panel is a strip of the same 512 row texture, and its height counts both end rows: 11 to
  // 131 is 121, 157 to 261 is 105 and 266 to 500 is 235.
  kiosk.vTop = 11.0f / 512.0f, kiosk.vBottom = 131.0f / 512.0f;
  kiosk.y = 190.0f * S - 230.0f * k;
  kiosk.height = 121.0f * k;
  kiosk.draw(kHUDBlendAdd);
  kiosk.vTop = 157.0f / 512.0f, kiosk.vBottom = 261.0f / 512.0f;
  kiosk.y = 190.0f * S + 220.0f * k;
  kiosk.height = 105.0f * k;
  kiosk.draw(kHUDBlendAdd);
  kiosk.vTop = 266.0f / 512.0f, kiosk.vBottom = 500.0f / 512.0f;
  kiosk.x = 340.0f * S - 320.0f * k;
  kiosk.y = 190.0f * S + 8.0f * k;
  kiosk.height = 235.0f * k;
  // A quarter turn stands this strip upright at the left, so the width kept from the panels above
  // becomes its height on screen.
  kiosk.angle = 1.5707964f;
  kiosk.colour = 0xFF28A0E5u;
  kiosk.draw(kHUDBlendAdd);
  // Without a title font, the three panels are all that is drawn.
  if (!font) return;
  const float savedScale = font->scale;

  // The legend.
  const float savedAlpha = CMini3D::alpha;
  const int wasBlending = CMini3D::isAlphaBlendEnabled();
  for (int i = 0; i < kMapLegendEntries; i++) {
    const float x = 340.0f * S - 360.0f * k, y = 190.0f * S - 120.0f * k + float(i) * 30.0f * k;
    const SMapIconRect r = legendIcon(i);
    const float w = texels(r.left, r.right) * 0.9f * k, h = texels(r.top, r.bottom) * 0.9f * k;
    // The first two entries show the marker icon in the colours of kHeroColour and
    // kObjectiveColour; the packed values here must change along with those.
    if (i < 2) {
      CHUDPoly icon;
      icon.texture = &heroIconTexture;
      icon.x = x;
      icon.y = y;
      icon.width = w / 2.0f;
      icon.height = h / 2.0f;
      icon.colour = i == 0 ? 0xFFB4503Cu : 0xFFDCB478u;
      icon.draw(kHUDBlendAdd);
    } else {
      drawLegendIcon(i, x, y, w, h);
    }
    font->scale = 0.6f * k;
    CMini3D::setAlpha(0.8f);
    CMini3D::enableAlphaBlend();
    font->printAt(int(x + 20.0f * k), int(y - float(font->charHeight('j')) / 2.0f), kPanelText, 0xFF0A0A0Au,
                  legendName(i));
    // Flushing within the loop draws the name while alpha is still 0.8; the next icon then starts
    // from the saved alpha and blend state.
    flushFonts();
    CMini3D::setAlpha(savedAlpha);
    CMini3D::setAlphaBlendEnabled(wasBlending);
  }

  // Key cards and blast doors, each shown when its condition holds.
  struct SShown {
    int legend;
    const char* condition;
    float x;
  };
  const SShown keys[3] = {{4, "HasBlueKey", 500.0f}, {3, "HasGreenKey", 525.0f}, {2, "HasRedKey", 550.0f}};
  font->scale = 0.7f * k;
  font->printCentred(int(525.0f * S), int(80.0f * S), kWhite, kBlack, translateMessage("Key Cards"));
  const float jAtHeading = float(font->charHeight('j')) / 2.0f;
  bool anyKey = false;
  // Each card has a fixed place, so a missing one leaves a gap instead of moving the others.
  for (const SShown& key : keys)
    if (gEventList.evaluateCondition(key.condition)) {
      drawLegendIcon(key.legend, key.x * S, 110.0f * S, 28.8f * k, 28.8f * k);
      anyKey = true;
    }
  if (!anyKey) {
    font->scale = 0.6f * k;
    font->printCentred(int(525.0f * S), int(110.0f * S - jAtHeading), kPanelText, kBlack, translateMessage("- NONE -"));
  }

  const SShown doors[3] = {{5, "BlastDoor1Open", 500.0f}, {5, "BlastDoor2Open", 525.0f}, {5, "BlastDoor3Open", 550.0f}};
  font->scale = 0.7f * k;
  font->printCentred(int(525.0f * S), int(130.0f * S), kWhite, kBlack, translateMessage("Blast Doors"));
  font->scale = 0.5f * k;
  const float raise = float(font->charHeight('j')) / 2.0f;
  bool anyDoor = false;
  for (int d = 0; d < 3; d++)
    if (gEventList.evaluateCondition(doors[d].condition)) {
      drawLegendIcon(doors[d].legend, doors[d].x * S, 160.0f * S, 43.2f * k, 43.2f * k);
      // The digit follows the door, not the count of open ones: with only the second open, a 2
      // appears at x 525.
      const char number[2] = {char('1' + d), 0};
      font->printCentred(int(doors[d].x * S), int(160.0f * S - raise), kPanelText, kBlack, number);
      anyDoor = true;
    }
  if (!anyDoor)
    font->printCentred(int(525.0f * S), int(160.0f * S - raise), kPanelText, kBlack, translateMessage("- CLOSED -"));

  // Control hints.
  font->scale = 0.7f * k;
  const float jHeight = float(font->charHeight('j'));
  font->printCentred(int(0.83f * W), int(0.45f * H), kWhite, kBlack, translateMessage("  - ZOOM - "));
  gCoreServices.drawIconText(int32_t(0.83f * W - 10.0f * S - 15.0f), int32_t(0.45f * H + jHeight), font,
                             translateMessage("@@mapZoom@@"));
  font->printCentred(int(0.83f * W), int(0.58f * H), kWhite, kBlack, translateMessage("- MOVE MAP -"));
  gCoreServices.drawIconText(int32_t(0.83f * W - 33.0f * S + 15.0f), int32_t(0.58f * H + jHeight), font,
                             translateMessage("@@mapMoveX@@"));

  // The objective list under the lower panel, the first line one line up.
  font->scale = 0.55f * S;
  const float line = 1.1f * float(font->charHeight('J'));
  const float w = font->textWidth("W");
  // Halfway between the screen's left edge and the panel's, 251.38 being half its width of 502.76.
  // Y0 is the lower panel's bottom edge: its centre plus half of 105.
  const float X0 = (340.0f * S + 20.0f * k - 251.38f * k) / 2.0f;
  const float Y0 = 190.0f * S + 220.0f * k + 52.5f * k;
  for (int i = 0; i < objectiveCount && i < kMaxMapObjectives; i++) {
    const float y = Y0 + float(i - 1) * line;
    char text[160];
    snprintf(text, sizeof text, "%d", i + 1);
    font->printCentred(int(X0 + w), int(y), kPanelText, 0, text);
    // An empty slot still takes a line, with null passed for its name, which keeps the numbering
    // in step with the markers. A sentence too long for the buffer is cut.
    snprintf(text, sizeof text, " : %s", objectiveText(objectives[i] ? objectives[i]->name : nullptr));
    font->printAt(int(X0 + 1.5f * w), int(y), kWhite, 0, text);
  }
  flushFonts();
  font->scale = savedScale;
}

void CLevelMap::draw() {
  drawPanels();
  // This must come before drawComposite, which shows render texture 1. Without a hero the texture
  // is not composed again, and the composite shows what it already holds.
  if (gHeroes.heroes[0]) levelmapdraw::renderPicture(*this);
  levelmapdraw::drawComposite();
}
