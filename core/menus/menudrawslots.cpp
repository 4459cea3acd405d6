// The save and load slots (menu 16): six slot frames under a big box, and each row's completion,
// time text and captions.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/hud/chudpoly.h"
#include "core/menus/menu.h"
#include "core/menus/menuspecial.h"
#include "core/menus/menuspeciallocal.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"

namespace menudrawslots {

constexpr float kSlotPi = 3.14159265358979f;
constexpr int32_t kEmptySlot = -1;
// Rows of the slot frame picture (512 x 512): the frame, its shadow and its highlight.
constexpr float kFrameTop = 0.228515625f, kFrameBottom = 0.435546875f;
constexpr float kShadowTop = 0.4375f, kShadowBottom = 0.64453125f;
constexpr float kHighlightTop = 0.021484375f;
constexpr uint32_t kShadowSelected = 0xA0A0A000u, kShadowOther = 0xA0323232u;

// How far the slots have come in: 1 at rest, rising through the second half of a slide in,
// falling through the first half of a slide out.
float strength(const SMenuDrawLayout& l) {
  const SMenuState& m = gMenuState;
  if (!m.menuSliding) return 1.0f;
  const bool into = m.menuId == EMenuId::kSaveSlots && m.prevMenuId != EMenuId::kSaveSlots;
  const bool outOf = m.menuId != EMenuId::kSaveSlots && m.prevMenuId == EMenuId::kSaveSlots;
  if (into) return l.phase == 2 ? 2.0f * (l.slide - 0.5f) : 0.0f;
  if (outOf) return l.phase == 1 ? 1.0f - 2.0f * l.slide : 0.0f;
  return 1.0f;
}

void drawSlot(CHUDPoly& q, int j, float p, const SMenuDrawLayout& l) {
  const bool selected = j == gMenuState.menuSelection;
  if (p >= 1.0f) {
    q.vTop = kShadowTop;
    q.vBottom = kShadowBottom;
    q.colour = selected ? kShadowSelected : kShadowOther;
    q.draw(kHUDBlendSubtract);
    q.vTop = kFrameTop;
    q.vBottom = kFrameBottom;
    q.colour = menuspecial::kWhite;
    q.draw(kHUDBlendAlpha);
    if (selected) {
      q.vTop = kHighlightTop;
      q.vBottom = kFrameTop;
      q.colour = uint32_t(int(gMenuState.menuHighlightTimer.value * 255.0f)) << 24 | 0xFFFFFFu;
      q.draw(kHUDBlendAlpha);
      q.vTop = kFrameTop;
      q.vBottom = kFrameBottom;
    }
    return;
  }
  // Coming in: three shifted copies that converge.
  q.colour = uint32_t(int(p * 255.0f)) << 24 | 0xFFFFFFu;
  const float ease = 1.0f - std::sin(p * kSlotPi * 0.5f);
  const float d1 = 15.0f * l.s * ease, d2 = 5.0f * l.s * (1.0f - p), d3 = 20.0f * l.s * ease;
  const float shifts[3][2] = {{d1, d2}, {-d2, d1}, {0.0f, -d3}};
  const float x = q.x, y = q.y;
  for (const auto& shift : shifts) {
    q.x = x + shift[0];
    q.y = y + shift[1];
    q.draw(kHUDBlendAlpha);
  }
  q.x = x;
  q.y = y;
}

}  // namespace menudrawslots

void drawSaveSlotFrames(SMenuDrawLayout* layout) {
  using namespace menudrawslots;
  using namespace menuspecial;
  const SScreen sc = screen(layout);
  const float p = strength(*layout);
  if (p <= 0.0f) return;
  const float s = sc.s;
  SMenuFrame big = frame(0.4f * sc.w, 0.45f * sc.h * (1.0f + p), 0.2f * sc.w + 30.0f * s, sc.h * 0.5f, p);
  drawMenuFrame(&big);
  CHUDPoly q;
  q.texture = getMenuTexture(kMenuTexSaveSlotFrame);
  q.align = kPolyAlignBottomLeft;
  q.x = 45.0f * s;
  q.width = 204.8f * s;
  q.height = 42.4f * s;
  q.uLeft = 0.01f;
  q.uRight = 0.99f;
  q.vTop = kFrameTop;
  q.vBottom = kFrameBottom;
  // The row step of the slot list: 2.6 lines at the item scale.
  const float step = 2.6f * layout->h;
  for (int j = 0; j < kSaveGameMenuSlots; j++) {
    q.y = 85.0f * s + 42.4f * s * 0.5555556f + float(j) * step;
    drawSlot(q, j, p, *layout);
  }
}

void drawSaveSlotRow(SMenuDrawLayout* layout) {
  using namespace menuspecial;
  if (gMenuState.menuSliding) return;
  const SScreen sc = screen(layout);
  const float s = sc.s;
  const int i = layout->row;
  const SMenuItem& item = gMenuState.menuItems[i];
  const SSaveGameMenuItems* slot = i < kSaveGameMenuSlots ? &gMenuState.saveGameMenuItems[i] : nullptr;
  const int32_t state = slot ? slot->fields[5] : -2;
  char percent[16] = "";
  char text[17] = "";
  const char* caption = "";
  if (slot && state == -1) {
    snprintf(text, sizeof text, "%s", translateMessage("EMPTY SLOT"));
  } else if (state < 0) {
    // Not a slot: the label alone, and the rows close up by half a step.
    sc.font->printCentred(int(45.0f * s + 102.4f * s), int(layout->y), layout->rowColour, kShadow, item.label);
    layout->y -= layout->lineStep * 0.5f;
    return;
  } else {
    snprintf(percent, sizeof percent, "%d%%", slot->fields[0]);
    char time[17];
    memcpy(time, &slot->fields[1], 16);
    time[16] = 0;
    snprintf(text, sizeof text, "%s", time);
    caption = "TIME";
  }
  const int y = int(layout->y);
  sc.font->scale = 0.4f * s;
  sc.font->printRight(int(90.0f * s), y, layout->rowColour, kShadow, percent);
  sc.font->printAt(int(100.0f * s), y, layout->rowColour, kShadow, text);
  sc.font->printCentred(int(210.0f * s), int(layout->y - 5.0f * s), layout->rowColour, kShadow,
                        caption[0] ? translateMessage(caption) : "");
  if (state >= 0) {
    sc.font->scale = 0.25f;
    sc.font->printAt(int(100.0f * s), int(layout->y - 10.0f * s), layout->rowColour, kShadow,
                     translateMessage("D I F F I C U L T Y"));
  }
}
