// The special screens' steps around the rows, their shared helpers, and the control set-up screens with their
// controller pictures.
#include "core/menus/menuspecial.h"

#include "core/hud/chudpoly.h"
#include "core/menus/menu.h"
#include "core/menus/menudraw.h"
#include "core/menus/menuspeciallocal.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "core/state/dfont.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"

// Starts with values that match no real selection or menu, so the first visit chooses a picture;
// resetMenuState brings them back.
SLevelSelectShown gLevelSelectShown;

namespace menuspecial {

// Black at alpha 0x78, 120 of 255, so a little over half of the picture behind still shows.
constexpr uint32_t kDarkening = 0x78000000u;

SScreen screen(const SMenuDrawLayout* layout) {
  return {float(gDisplay.width), float(gDisplay.height), layout->s, gFonts.title};
}

SMenuFrame frame(float width, float height, float x, float y, float alpha) {
  return SMenuFrame{width, height, x, y, 1, 0xFFFFFFFFu, alpha, kMenuFrameLayered};
}

// The texture is an index for getMenuTexture, looked up at each draw. With align 0 as used here, x
// and y are the quad's centre.
void quad(int texture, float x, float y, float width, float height, uint32_t colour, int blend, int align) {
  CHUDPoly q;
  q.x = x;
  q.y = y;
  q.width = width;
  q.height = height;
  q.colour = colour;
  q.align = align;
  q.texture = getMenuTexture(texture);
  q.draw(blend);
}

float charH(CFont* font) { return float(font->charHeight('j')); }

// Frame glows stay at full strength while the controls are set up.
void holdHighlight() { gMenuState.menuHighlightTimer.value = 1.0f; }

}  // namespace menuspecial

void drawSpecialAfterRows(SMenuDrawLayout* layout) {
  using namespace menuspecial;
  switch (gMenuState.menuId) {
    case EMenuId::kCheats: drawCheatWheel(layout); break;
    case EMenuId::kInitialOptions: drawControllerPicture(layout); break;
    case EMenuId::kOptions:
    case EMenuId::kControls:
    case EMenuId::kKeyboardControls:
    case EMenuId::kPadControls:
      // The four screens hold the glow only outside a running game. The initial options do it in
      // drawControllerPicture instead.
      if (!gMenuState.menuInGame) holdHighlight();
      break;
    case EMenuId::kLevelSelect:
    case EMenuId::kNextMission: drawLevelSelect(layout); break;
    case EMenuId::kPause: drawPauseWeapons(layout); break;
    default: break;
  }
}

void drawSpecialBeforeRows(SMenuDrawLayout* layout) {
  // The initial options draw on both sides of the rows: the backdrop here, beneath them, and the
  // picture afterwards.
  if (gMenuState.menuId == EMenuId::kInitialOptions) drawControllerBackdrop(layout);
  if (gMenuState.menuId == EMenuId::kLevelScore) drawScoreTally(layout);
}

void drawControllerBackdrop(SMenuDrawLayout* layout) {
  using namespace menuspecial;
  const SScreen sc = screen(layout);
  // Covers the whole screen and is drawn before the two frames, so that it does not darken them.
  quad(kMenuTexWhite, sc.w * 0.5f, sc.h * 0.5f, sc.w, sc.h, kDarkening, kHUDBlendAlpha);
  const float width = layout->listRight;  // the list's right x, W - 45 s
  SMenuFrame top = frame(width, 0.18f * sc.h, sc.w * 0.5f, 0.1875f * sc.h);
  drawMenuFrame(&top);
  // Shares its centre height, 0.62 of the screen, with drawControllerPicture; change both together
  // or the picture leaves its frame.
  SMenuFrame bottom = frame(width, 0.54f * sc.h, sc.w * 0.5f, 0.62f * sc.h);
  drawMenuFrame(&bottom);
}

// The pad for every row but the camera's (row 2); row 0 brightest. Item 0's value picks the
// variant.
void drawControllerPicture(SMenuDrawLayout* layout) {
  using namespace menuspecial;
  holdHighlight();
  const SMenuState& m = gMenuState;
  const SScreen sc = screen(layout);
  // The count is tested first so that an empty menu does not read item 0; it then shows the plain
  // variant.
  const bool variant = m.menuItemCount > 0 && m.menuItems[0].value != 0;
  const int pad = variant ? kMenuTexPadConfig2 : kMenuTexPadConfig1;
  int picture = pad;
  // The dim grey for rows other than 0 and 2. The picture is added to what lies behind it, so a
  // darker colour makes it fainter.
  uint32_t colour = 0xFF787878u;
  if (m.menuSelection == 0) {
    colour = 0xC8DCB478u;
  } else if (m.menuSelection == 2) {
    picture = variant ? kMenuTexCam1 : kMenuTexCam2;
    colour = kWhite;
  }
  // The size follows the screen factor and stays two to one: at a factor of 1.5 it is 691.2 by
  // 345.6.
  quad(picture, sc.w * 0.5f, 0.62f * sc.h, 460.8f * sc.s, 230.4f * sc.s, colour, kHUDBlendAdd);
}
