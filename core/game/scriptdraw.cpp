// The script's cinematic layer over the 3D view: the colour fade, the black bars that slide in and
// out, the subtitle above the bottom margin and the script menu. Fades and bars run on the
// unscaled frame time, so slow motion does not slow them.
#include <algorithm>
#include <cstdio>

#include "core/game/game.h"
#include "core/game/messagetext.h"
#include "core/game/script.h"
#include "core/menus/menu.h"
#include "core/state/dfont.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/statesaver.h"
#include "shape/edcontrols.h"

namespace scriptdraw {

// Time for blackT to cross its whole range 0..1: a frame of 0.035 s moves the bars by a tenth.
constexpr float kBarSeconds = 0.35f;
constexpr float kFadeVisible = 0.003937f;  // 1/254: fainter than one level of alpha is not drawn
// The letterboxMode that draws no bar at the top.
constexpr int kBottomOnly = 2;
constexpr int kSubtitleRuns = 16;
constexpr uint32_t kMenuNormal = 0xFFC8C8C8u;
constexpr uint32_t kMenuPulseA = 0xFF813525u;
constexpr uint32_t kMenuPulseB = 0xFFFFE2C8u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Truncates rather than rounds: 0.5 gives 127. Clamping first keeps a value outside 0..1 from
// spilling into the neighbouring channel when drawFade packs the four bytes.
uint32_t toByte(float value) { return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f); }

void drawFade(const float* colour, int x0, int y0, int x1, int y1) {
  const float r = colour[0], g = colour[1], b = colour[2], a = colour[3];
  if (!(a > kFadeVisible)) return;
  // The saver below is asked only for blend states, so the draw colour is put back by hand.
  const uint32_t saved = CMini3D::getColour();
  // The fill covers the picture by its alpha, whatever blending the drawing before it left.
  const CRenderStateSaver blending(kSaveAlphaBlend | kSaveSourceBlend | kSaveDestBlend);
  CMini3D::enableAlphaBlend();
  CMini3D::setSourceBlend(kSourceBlendAlpha);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setColourARGB(toByte(a) << 24 | toByte(r) << 16 | toByte(g) << 8 | toByte(b));
  CMini3D::fillRect(x0, y0, x1, y1);
  CMini3D::setColourARGB(saved);
}

void drawSubtitle(const char* text, int x0, int x1, int y1, int bars) {
  CGame& game = gGame;
  STextStyle style;
  style.font = gFonts.medium;
  style.colour = kWhite;
  style.shadowColour = kBlack;
  if (!style.font) return;
  const int wrap = game.letterboxMode != 0 ? game.getSafeWidth() : game.gamePIXX / 2;
  char error[kTextErrorSize] = {};
  const int runs = layoutMessageText(style, text, wrap, gMessageText.runs, kSubtitleRuns, error);
  if (runs < 0) {
    style.font->printCentred((x0 + x1) / 2, game.gamePIXY - bars, kWhite, 0, error);
    return;
  }
  const int bottom = y1 - game.getSafeTop();
  const int height = getTextRunsHeight(gMessageText.runs, runs);
  // The text starts at the top edge of the lower bar, or higher if it would otherwise pass the
  // bottom margin. With gamePIXY and y1 at 480, bars 70 and a safe top of 20, a height of 30 gives
  // min(430, 410) = 410 and a height of 60 gives min(400, 410) = 400.
  placeTextRuns(gMessageText.runs, runs, x0, std::min(bottom - height, game.gamePIXY - bars), x1, bottom, 0, 0);
  for (int i = 0; i < runs; i++) drawTextRun(gMessageText.runs[i]);
}

void drawMenu(const CScript& script, int x0, int y0, int x1, int y1) {
  CFont* font = gFonts.title;
  if (!font) return;
  advanceMenuPulse();
  const int v = getEdFontHeight(font);
  int y = (y1 + y0 - v * script.menuItemCount) / 2;
  for (int i = 0; i < script.menuItemCount && i < kMaxScriptMenuItems; i++) {
    // A menu item shows at most 255 characters of its text.
    char text[kScriptTextSize];
    script.getDbText(script.menuItemTags[i], text, sizeof text);
    text[255] = '\0';
    const uint32_t colour = i == script.menuSelection ? pulseMenuColour(kMenuPulseA, kMenuPulseB) : kMenuNormal;
    font->printCentred((x0 + x1) / 2, y, colour, kBlack, text);
    y += v;
  }
}

}  // namespace scriptdraw

int32_t CScript::getLetterboxHeight() {
  if (gWideAspectMode) return 0;
  CGame& game = gGame;
  const int charHeight = gFonts.medium ? gFonts.medium->charHeight('X') : 0;
  // Safe margin plus three text lines, scaled from a 480-pixel height: margin 20 and character
  // height 16 at gamePIXY 960 give 20 + 48 * 2 = 116; a full-height viewport with blackT at 0.5
  // makes that 58.
  const float full = float(game.getSafeTop()) + 3.0f * float(charHeight) * float(game.gamePIXY) / 480.0f;
  float left, top, right, bottom;
  CMini3D::getViewport(&left, &top, &right, &bottom);
  return int32_t((bottom - top) / float(game.gamePIXY) * full * gLetterbox.blackT);
}

// Fade and bar timing advance here, so a second call in one frame would run them twice as fast.
void CScript::draw() {
  using namespace scriptdraw;
  CGame& game = gGame;
  float left, top, right, bottom;
  CMini3D::getViewport(&left, &top, &right, &bottom);
  const int x0 = int(left), y0 = int(top), x1 = int(right), y1 = int(bottom);
  const float dt = game.getFrameTime();

  // k is the share of the time left, not of the whole fade, which keeps the speed even: with 1 s
  // left and frames of 0.25 s, a quarter of the gap goes, then a third of what remains. A fadeTime
  // of 0 takes the other branch, so nothing is divided by it.
  if (dt < fadeTime) {
    const float k = dt / fadeTime;
    for (int i = 0; i < 4; i++) fadeColour[i] += k * (fadeTarget[i] - fadeColour[i]);
    fadeTime -= dt;
  } else {
    for (int i = 0; i < 4; i++) fadeColour[i] = fadeTarget[i];
    fadeTime = 0.0f;
  }

  if (game.letterboxMode != 0) {
    // Kept after the mode returns to 0, so the bars slide out in the shape they last had.
    gLetterbox.lastMode = game.letterboxMode;
    gLetterbox.blackT += dt / kBarSeconds;
  } else {
    gLetterbox.blackT -= dt / kBarSeconds;
  }
  gLetterbox.blackT = std::clamp(gLetterbox.blackT, 0.0f, 1.0f);

  // Drawn first, so the bars, subtitle and menu stay visible over a full fade.
  drawFade(fadeColour, x0, y0, x1, y1);

  const int h = getLetterboxHeight();
  if (h > 0) {
    const uint32_t saved = CMini3D::getColour();
    CMini3D::setColourARGB(kBlack);
    if (gLetterbox.lastMode != kBottomOnly) CMini3D::fillRect(x0, y0, x1 - 1, h - 1);
    CMini3D::fillRect(x0, y1 - h, x1 - 1, y1 - 1);
    CMini3D::setColourARGB(saved);
  }

  if (currentMessage[0] && game.subtitleMode) drawSubtitle(currentMessage, x0, x1, y1, h);
  if (menuActive) scriptdraw::drawMenu(*this, x0, y0, x1, y1);
}
