// Level select and next mission: the area picture in a framed panel, the level's scores and the
// area's name.
#include <cstdio>

#include "core/menus/menuareas.h"
#include "core/menus/menuspecial.h"
#include "core/menus/menuspeciallocal.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "core/state/score.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"

namespace menudrawlevels {

constexpr uint32_t kLabel = 0xFFEADAC6u;
constexpr int kLevels = 10;

// An index outside the ten levels gives an empty name, so the title lookup is not asked for it.
const char* areaName(int index) { return index >= 0 && index < kLevels ? getAreaTitle(index) : ""; }

// Both score readers check the range themselves and give 0 outside it, because a level can come
// straight from a menu selection.
int32_t bestScore(int level) { return level >= 0 && level < kNumScoreLevels ? gScore.getBestScoreIn(level) : 0; }
int32_t levelScore(int level) { return level >= 0 && level < kNumScoreLevels ? gScore.getLevelScore(level) : 0; }

}  // namespace menudrawlevels

void drawLevelSelect(SMenuDrawLayout* layout) {
  using namespace menudrawlevels;
  using namespace menuspecial;
  const SMenuState& m = gMenuState;
  const SScreen sc = screen(layout);
  const float s = sc.s;
  const bool next = m.menuId == EMenuId::kNextMission;
  // On the next mission screen the level comes from the game's progress, not from the selected
  // row.
  const int level = next ? m.nextMissionArea : m.menuSelection;
  const bool selectedOk = m.menuSelection >= 0 && m.menuSelection < m.menuItemCount;
  // selectedOk comes first so that menuItems is not indexed with a selection outside the list. A
  // row that does not start an area, such as one leading elsewhere, is not playable.
  const bool playable = next || (selectedOk && m.menuItems[m.menuSelection].action == EMenuAction::kPlayArea);
  // -1 stands for no area and is handed to setAreaPicture like any other value, so moving to a row
  // without an area changes the picture too.
  const int area = playable ? level : -1;
  SLevelSelectShown& shown = gLevelSelectShown;
  // The picture is set only when the selection, the menu or the area differs from the last one
  // recorded, not on each frame. The area is compared as well because nextMissionArea can change
  // while the selection stays the same.
  if (m.menuSelection != shown.selection || m.menuId != shown.menuId || area != shown.area) {
    shown = {m.menuSelection, m.menuId, area};
    setAreaPicture(area);
  }
  const float panelW = 281.6f * s, panelH = 332.8f * s;
  const float cx = 0.65f * sc.w, cy = sc.h * 0.5f;
  SMenuFrame panel = frame(panelW, panelH, cx, cy);
  drawMenuFrame(&panel);
  // The frame is blended onto the screen, so a second pass makes it stronger than one would.
  drawMenuFrame(&panel);
  // At s = 1 the 256 unit picture leaves 12.8 units of panel at each side and 38.4 above and
  // below. It is added to the panel, so it has to be drawn after it.
  quad(kMenuTexAreaPicture, cx, cy, 256.0f * s, 256.0f * s, kWhite, kHUDBlendAdd);
  if (!playable) return;
  sc.font->scale = 0.55f * s;
  const float h = charH(sc.font);
  // The text edges lie 0.45 of the panel's width from its centre, which is 5 percent inside either
  // border.
  const float x0 = cx - 0.45f * panelW, x1 = cx + 0.45f * panelW;
  const float y1 = cy + 0.38f * panelH, y0 = cy - 0.38f * panelH;
  if (!next) {
    sc.font->printAt(int(x0), int(y1), kLabel, kShadow, translateMessage("Best :"));
    sc.font->printfRight(int(x1), int(y1), kWhite, kShadow, "%d", levelScore(level));
  }
  sc.font->printAt(int(x0), int(y1 + h), kLabel, kShadow, translateMessage("High Score :"));
  sc.font->printfRight(int(x1), int(y1 + h), kWhite, kShadow, "%d", bestScore(level));
  sc.font->printfCentred(int(cx), int(y0 - 2.0f * h), kLabel, kShadow, "%s", areaName(level));
  // The font is shared with the row drawing, so its scale returns to the usual item size.
  sc.font->scale = 0.5f * s;
}
