// drawMenu: the background, the title picture, the framed boxes and their slide, and the order of
// the passes; the rows are in menudrawrows.cpp.
#include "core/menus/menudraw.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/hud/chudpoly.h"
#include "core/hud/levelmap.h"
#include "core/menus/menu.h"
#include "core/menus/menudrawlocal.h"
#include "core/menus/menulooks.h"
#include "core/menus/menusound.h"
#include "core/menus/menuspecial.h"
#include "core/menus/menutextures.h"
#include "core/state/chudtimer.h"
#include "core/state/dfont.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"

namespace menudraw {

// Black with alpha 0xBE, 190 of 255, which hides about three quarters of the level behind the
// menu.
constexpr uint32_t kDimColour = 0xBE000000u;
constexpr uint32_t kTitleColour = 0xFFF0F0F0u;
constexpr size_t kMaxBlendedText = 512;
constexpr float kPi = 3.14159265358979f;

uint32_t selectedColour() { return pulseMenuColour(kPulseDark, kPulseLight); }

SMenuFrame box(float width, float height, float x, float y) {
  return SMenuFrame{width, height, x, y, 1, 0xFFFFFFFFu, 1.0f, kMenuFrameLayered};
}

void screenQuad(int which, uint32_t colour, int blend, float width, float height) {
  CHUDPoly quad;
  quad.x = width * 0.5f;
  quad.y = height * 0.5f;
  quad.width = width;
  quad.height = height;
  quad.colour = colour;
  quad.texture = getMenuTexture(which);
  quad.draw(blend);
}

// Outside the game, black first covers the last frame; the picture is added to it, so over black
// it keeps its own colours.
void drawBackground(const SDrawCall& call) {
  if (gMenuState.menuInGame) {
    // The level stays visible, darkened.
    screenQuad(kMenuTexWhite, kDimColour, kHUDBlendAlpha, call.width, call.height);
    return;
  }
  screenQuad(kMenuTexWhite, 0xFF000000u, kHUDBlendOpaque, call.width, call.height);
  screenQuad(kMenuTexWhite, 0xFF000000u, kHUDBlendAlpha, call.width, call.height);
  screenQuad(kMenuTexBackgroundInGame, 0xFFFFFFFFu, kHUDBlendAdd, call.width, call.height);
}

// The shade's glow drifts on a clock of its own.
CHUDTimer& shadeClock() {
  // Set up once, on the first call, and kept for the rest of the run, so the glow goes on from
  // where it was when a shade is drawn again.
  static CHUDTimer clock = [] {
    CHUDTimer t{};
    t.set(0.0f, 10000.0f, 1.0f, CHUDTimer::kLoop);
    return t;
  }();
  return clock;
}

void drawTitlePicture(const SDrawCall& call) {
  const float s = call.layout.s;
  CMini3D::setAlpha(titleAlpha(call.layout.slide));
  CHUDPoly quad;
  quad.x = call.width * 0.5f;
  quad.y = call.height * 0.5f + 58.0f * s;
  quad.width = 512.0f * s;
  quad.height = 128.0f * s;
  quad.uLeft = 0.01f;
  quad.uRight = 1.0f;
  // The multiplication copies one byte into all four channels: alpha 0.5 gives 127, so 0x7F7F7F7F.
  // The colour therefore darkens together with the alpha, which fades an added picture.
  quad.colour = uint32_t(CMini3D::alpha * 255.0f) * 0x01010101u;
  quad.texture = getMenuTexture(kMenuTexTitleText);
  quad.draw(kHUDBlendAdd);
  // The alpha is shared by later drawing, so it goes back to full here.
  CMini3D::setAlpha(1.0f);
}

// A body text lets the slide run at a pace set by its length.
void setSlideRate(const SDrawCall& call) {
  SMenuState& m = gMenuState;
  // The slide runs from 0 to 1, so 1.5 takes two thirds of a second and the 4.0 between two
  // dialogs a quarter.
  float rate = 1.5f;
  if (m.menuPopup == 1 && m.prevMenuPopup == 1) {
    rate = 4.0f;
    if (m.menuBody[0] || m.prevMenuBody[0]) {
      char wrapped[1024];
      // Wrapped just to count the lines, at half the screen width, which is also the box width
      // drawTitleBox gives a body text. Three lines give a rate of 2, half a second; twelve give
      // 0.5, two seconds. A count of 0, as when just the old dialog had a body, keeps 4.0 and
      // avoids a division by zero.
      const int lines = call.font->wrapText(m.menuBody, wrapped, sizeof wrapped, int(call.width * 0.5f));
      if (lines > 0) rate = 6.0f / float(lines);
    }
  }
  m.menuSlideTimer.rate = rate;
}

// How far along the slide a box is: its share of the new place (p) and its appearance (a).
struct SBoxMix {
  float p;
  float a;
};

// Between two menus of the same kind the box moves for the whole slide at full strength. When a
// dialog opens from a list, v = 0.25 gives p 0 and a 0.5, and v = 0.75 gives p 0.5 and a 1.
SBoxMix boxMix(float v) {
  const SMenuState& m = gMenuState;
  const bool into = m.menuPopup == 1 && m.prevMenuPopup != 1;
  const bool outOf = m.menuPopup != 1 && m.prevMenuPopup == 1;
  if (!into && !outOf) return {v, 1.0f};
  // The box appears (or fades) where it stood during the first half, then moves.
  if (v <= 0.5f) return {0.0f, into ? 2.0f * v : 1.0f - 2.0f * v};
  // When a dialog closes to a list this value is not drawn: from v = 0.5 startCall has cleared
  // dialogRows and drawBoxes skips the box.
  return {2.0f * (v - 0.5f), 1.0f};
}

// Draws the box, faded with three shifted copies that converge as it appears.
void drawBox(SMenuFrame frame, float appearance, float s) {
  if (appearance >= 1.0f) {
    frame.alpha = 1.0f;
    drawMenuFrame(&frame);
    return;
  }
  // The shifts shrink to 0 as appearance nears 1, so the copies meet where the single box is then
  // drawn. At 0.5, ease is about 0.29, which puts them roughly 4.4, 2.5 and 5.9 units of s away.
  const float ease = 1.0f - std::sin(appearance * kPi * 0.5f);
  const float d1 = 15.0f * s * ease, d2 = 5.0f * s * (1.0f - appearance), d3 = 20.0f * s * ease;
  const float shifts[3][2] = {{d1, d2}, {-d2, d1}, {0.0f, -d3}};
  for (const auto& shift : shifts) {
    SMenuFrame copy = frame;
    copy.x += shift[0];
    copy.y += shift[1];
    copy.alpha = appearance;
    drawMenuFrame(&copy);
  }
}

// Without a slide the box is stored and drawn as it is; sliding, it is mixed with the stored
// one. Returns the slide sound's weight.
float drawSlidingBox(const SMenuFrame& target, SMenuFrame* stored, const SDrawCall& call) {
  // The stored frame is the start of the next slide. It is written while nothing slides and left
  // alone during the slide, so each frame mixes from the same starting place.
  if (!gMenuState.menuSliding) {
    *stored = target;
    drawBox(target, 1.0f, call.layout.s);
    return 1.0f;
  }
  const SBoxMix mix = boxMix(call.layout.slide);
  // Stored x 200 and target x 320 at p = 0.25 give 230. At p = 0, as while an old dialog fades
  // out, the stored box is shown and the target has no effect.
  const float p = mix.p, q = 1.0f - mix.p;
  SMenuFrame shown = target;
  shown.x = p * target.x + q * stored->x;
  shown.y = p * target.y + q * stored->y;
  shown.width = p * target.width + q * stored->width;
  shown.height = p * target.height + q * stored->height;
  drawBox(shown, mix.a, call.layout.s);
  return mix.a < 1.0f ? mix.a : p;
}

void drawTitleBox(SDrawCall& call) {
  const SMenuState& m = gMenuState;
  const float h = call.layout.h;
  const float centreY = call.height / 3.0f + h * 0.5f;
  if (!call.dialog && !m.menuSliding)
    gMenuFrames.box = box(1.5f * call.font->textWidth("New Save Game"), 1.5f * h, call.width * 0.5f, centreY);
  // For a list menu this is the stored frame; a dialog replaces it below with a box sized from its
  // texts.
  call.titleBox = gMenuFrames.box;
  if (call.dialog) {
    char title[kMenuTitleSize];
    if (m.menuSliding)
      blendMenuText(m.prevMenuTitle, m.menuTitle, title, sizeof title, call.layout.slide);
    else
      copyMenuText(m.menuTitle, title, sizeof title);
    call.font->printCentred(int(call.width * 0.5f), int(call.height / 3.0f), kTitleColour, kShadow, title);
    // Measures the new title, not the blended one, so the box does not change width as letters
    // come and go. A title of 100 gives 120; a last label of 150 comes in as 180 and wins, or as
    // 189 on the help screen.
    float width = 1.2f * call.font->textWidth(m.menuTitle);
    float fromItems = call.lastLabelWidth;
    if (m.menuId == EMenuId::kHelp) fromItems *= 1.05f;
    if (fromItems > width) width = fromItems;
    call.titleBox = box(width, 1.5f * h, call.width * 0.5f, centreY);
    // listTop is worked out from this wider step, three text heights below the title's top, before
    // a body text may reduce lineStep to h.
    call.layout.lineStep = 1.5f * h;
    call.layout.listLeft = call.width * 0.5f;
    call.layout.listTop = call.height / 3.0f + 2.0f * call.layout.lineStep;
  }
  // The body text.
  if ((m.menuBody[0] || m.prevMenuBody[0]) && call.bodyShown) call.layout.lineStep = h;
  // A body text fixes the width at half the screen, replacing the width found from title and
  // items.
  if (m.menuBody[0]) call.titleBox.width = call.width * 0.5f * (m.menuId == EMenuId::kHelp ? 1.05f : 1.0f);
  // A list menu shows no title box but stores a small one, from which the next dialog grows. While
  // an old dialog is still sliding out its frame must stay, since the fade is drawn from it.
  if (!call.dialog && (m.prevMenuPopup != 1 || !m.menuSliding))
    gMenuFrames.box = box(1.5f * call.font->textWidth("jjjjjjjjj"), 1.5f * h, call.width * 0.5f, centreY);
}

// Called twice a frame: the title box goes under the rows' measuring, while the list box needs
// firstRowY and lastRowY and so comes after measureRows.
void drawBoxes(SDrawCall& call, bool listBox) {
  const SMenuState& m = gMenuState;
  if (!listBox) {
    if (call.dialogRows) {
      const float weight = drawSlidingBox(call.titleBox, &gMenuFrames.box, call);
      playFrameSlideSound(weight, m.menuSliding ? 0 : 1);
    } else {
      playFrameSlideSound(1.1f, 1);
    }
    return;
  }
  const float h = call.layout.h;
  if (!call.dialogRows) {
    if (m.prevMenuPopup != 1 || !m.menuSliding)
      gMenuFrames.list = box(call.listWidth, 4.5f * h, call.width * 0.5f, call.height / 3.0f + 5.0f * h);
    return;
  }
  // Spans the rows with a quarter of a text height to spare at each end: h 16 and rows at 200 and
  // 248 give height 72 and centre 232, so 196 to 268 around text that ends at 264.
  const SMenuFrame list = box(call.listWidth, 1.5f * h + (call.lastRowY - call.firstRowY), call.titleBox.x,
                              (h + call.firstRowY + call.lastRowY) * 0.5f);
  drawSlidingBox(list, &gMenuFrames.list, call);
}

void startCall(SDrawCall& call) {
  const SMenuState& m = gMenuState;
  call.layout = {};
  call.lastLabelWidth = 0.0f;
  call.bodyLines = 0;
  call.font = gFonts.title;
  call.width = float(gDisplay.width);
  call.height = float(gDisplay.height);
  SMenuDrawLayout& l = call.layout;
  l.s = call.width * 0.0015625f;
  // The scale must be set before anything is measured; h and the text widths used later depend on
  // it.
  call.font->scale = 0.5f * l.s;
  l.h = float(call.font->charHeight('j'));
  l.slide = m.menuSlideTimer.value;
  l.phase = !m.menuSliding ? 0 : l.slide < 0.5f ? 1 : 2;
  const bool saveSlots = m.menuId == EMenuId::kSaveSlots;
  l.lineStep = saveSlots ? 2.6f * l.h : l.h;
  l.listLeft = 45.0f * l.s;
  l.listRight = call.width - 45.0f * l.s;
  l.listTop = saveSlots ? 85.0f * l.s : 60.0f * l.s;
  call.dialog = m.menuPopup == 1;
  // In the first half of a slide away from a dialog, rows, items and body still come from the
  // copies of the old menu. From 0.5 on the new menu's are used, so the contents change over while
  // the text is blended down to nothing.
  const bool slidingOut = l.phase == 1 && m.prevMenuPopup == 1;
  call.dialogRows = call.dialog || slidingOut;
  if (call.dialog) l.listRight = call.width - 30.0f * l.s;
  call.bodyShown = (l.phase != 1 && m.menuBody[0]) || (l.phase == 1 && m.prevMenuBody[0]);
  call.body = l.phase == 1 ? m.prevMenuBody : m.menuBody;
  call.rows = slidingOut ? m.prevMenuItemCount : m.menuItemCount;
  call.items = slidingOut ? m.prevMenuItems : m.menuItems;
}

}  // namespace menudraw

void resetMenuFrames() {
  const float x = float(gDisplay.width) * 0.5f, y = float(gDisplay.height) * 0.5f;
  gMenuFrames.box = menudraw::box(100.0f, 100.0f, x, y);
  gMenuFrames.list = gMenuFrames.box;
}

// At t = 0.25 a text of 7 letters keeps int(0.5 * 7) = 3, at 0.5 nothing is left, and at 0.75 the
// new text shows its first half. A null text gives an empty string, and the result always ends in
// a zero when there is room for one.
void blendMenuText(const char* oldText, const char* newText, char* out, size_t outSize, float t) {
  if (!out || outSize == 0) return;
  out[0] = 0;
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  const bool first = t < 0.5f;
  const char* text = first ? oldText : newText;
  if (!text) return;
  const size_t length = strnlen(text, menudraw::kMaxBlendedText);
  // (0.5 - t) / (0.5 / L), written so that the ends give the whole text exactly.
  const float share = first ? (0.5f - t) * 2.0f : (t - 0.5f) * 2.0f;
  size_t n = size_t(share * float(length));
  if (n > length) n = length;
  if (n > outSize - 1) n = outSize - 1;
  memcpy(out, text, n);
  out[n] = 0;
}

// At t = 0 the blend gives the whole old text, so this is a plain copy with the same length
// limits.
void menudraw::copyMenuText(const char* text, char* out, size_t outSize) { blendMenuText(text, text, out, outSize, 0.0f); }

void drawMenuShade() {
  using namespace menudraw;
  const float w = float(gDisplay.width), h = float(gDisplay.height);
  if (gMenuState.menuInGame) {
    screenQuad(kMenuTexWhite, kDimColour, kHUDBlendAlpha, w, h);
    return;
  }
  screenQuad(kMenuTexWhite, 0xFF000000u, kHUDBlendOpaque, w, h);
  CHUDTimer& clock = shadeClock();
  clock.update();
  // A screen-high glow block that slides to the right a screen width every 20 s and comes round.
  CHUDPoly glow;
  // On a 640 wide screen the glow moves 32 pixels a second: 25 seconds give 800, so x is 160. The
  // clock wraps at 10000 seconds, exactly 500 crossings, so the glow does not jump then.
  glow.x = std::fmod(clock.value * w / 20.0f, w);
  glow.y = h * 0.5f;
  glow.width = glow.height = h;
  glow.colour = 0xFFFFFFFFu;
  glow.texture = getMenuTexture(kMenuTexGlowBlock);
  glow.draw(kHUDBlendAdd);
  screenQuad(kMenuTexBackgroundInGame, 0xFFFFFFFFu, kHUDBlendAdd, w, h);
}

void drawMenu() {
  using namespace menudraw;
  // Has to be a named object: it then lasts until the function returns and covers all the passes
  // below.
  const CDrawingRandomScope drawing;
  const SMenuState& m = gMenuState;
  if (m.menuId == EMenuId::kNone || !gFonts.title) return;
  SDrawCall call;
  startCall(call);
  drawBackground(call);
  if (m.menuId == EMenuId::kTitle) drawTitlePicture(call);
  // Each round overwrites the value, so the last item's label alone counts towards the dialog's
  // width in drawTitleBox; with no items it stays 0.
  for (int i = 0; i < m.menuItemCount; i++)
    call.lastLabelWidth = call.font->textWidth(m.menuItems[i].label) * 1.2f;
  setSlideRate(call);
  drawTitleBox(call);
  // The slot frames also fade out while the save screen slides away.
  const bool slotFrames = m.menuId == EMenuId::kSaveSlots || (m.menuSliding && m.prevMenuId == EMenuId::kSaveSlots);
  if (slotFrames) drawSaveSlotFrames(&call.layout);
  drawBoxes(call, false);
  if (m.menuId == EMenuId::kLevelMap) gLevelMap.draw();
  measureRows(call);
  drawBoxes(call, true);
  drawRows(call);
  if (getMenuLook(m.menuId).afterRows) drawSpecialAfterRows(&call.layout);
  // Over a level the game loop flushes the fonts after the rest of its 2D pass.
  if (!m.menuInGame) flushFonts();
}
