/*
 * Thin wrappers that choose the pictures, colours and blend modes and leave the drawing to
 * drawMenuBox and drawMenuStrip.
 */
#include "core/menus/menupanels.h"

#include "core/menus/menutextures.h"

namespace menupanels {

constexpr uint32_t kPlateGround = 0x78141450u;
constexpr uint32_t kPlateGold = 0xFEC89614u;

}  // namespace menupanels

void drawMenuBorder(SMenuFrame* frame) {
  drawMenuBox(frame, {getMenuTexture(kMenuTexBorderBack), getMenuTexture(kMenuTexBorderLo),
                      getMenuTexture(kMenuTexBorderHi)});
}

void drawMenuTitlePlate(const SMenuTitlePlate* plate) {
  using namespace menupanels;
  const SMenuBar row{plate->x, plate->y, plate->width, plate->scale, 0, 0};
  // The order matters: swapped, the alpha-blended ground would cover part of the added gold.
  const SMenuStripPass passes[2] = {{kPlateGround, kBlendModeAlpha}, {kPlateGold, kBlendModeAdd}};
  drawMenuStrip(&row, getMenuTexture(kMenuTexGuiText), passes, 2);
}
