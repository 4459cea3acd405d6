// Level select as play shows it at 640 x 480, on the demo's own menu font through a recording
// renderer: each of its ten rows lies inside the list's panel, the body panel below the title.
// (The title panel reaches down into the list by its own size: its lower edge shows through the
// body panel wherever the frame picture lets it.)
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/menus/menu.h"
#include "core/menus/menudraw.h"
#include "core/menus/menustate.h"
#include "core/state/dfont.h"
#include "demofonts.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"
#include "podfixture.h"
#include "renderentry.h"
#include "workfolder.h"

namespace menurowsfittest {

struct SDrawn {
  std::string texture;
  float x0, y0, x1, y1;
  uint32_t colour;
};
std::vector<SDrawn> gDrawn;
std::string gFontPage;

int record(const SD3DTLVertex* v, int n, const uint16_t*, int, int) {
  const std::string texture = getStageTexture(0) ? getStageTexture(0)->name : "";
  // A nine-slice box is one 4 x 4 grid; text comes as one quad per glyph.
  const int step = texture == gFontPage ? 4 : n;
  for (int i = 0; i + step <= n; i += step) {
    SDrawn d{texture, v[i].x, v[i].y, v[i].x, v[i].y, v[i].colour};
    for (int k = i; k < i + step; k++) {
      d.x0 = std::min(d.x0, v[k].x), d.y0 = std::min(d.y0, v[k].y);
      d.x1 = std::max(d.x1, v[k].x), d.y1 = std::max(d.y1, v[k].y);
    }
    gDrawn.push_back(d);
  }
  return 1;
}

TEST(MenuRowsFit, LevelSelectRowsLieInsideTheListPanel) {
  testutil::WorkFolder work;
  testutil::PodHooks hooks;
  testutil::startDemoFonts(work.path(), &hooks);
  if (HasFatalFailure()) return;
  const SDisplay savedDisplay = gDisplay;
  gDisplay.width = 640;
  gDisplay.height = 480;
  gFontPage = gFonts.title->page.name;
  gDrawn.clear();
  {
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawTLVertices = record;
    resetMenuState();
    resetMenuFrames();
    openMenu(EMenuId::kLevelSelect);  // no area played: ten locked rows
    gMenuState.menuSliding = 0;
    gMenuState.menuSlideTimer.value = 1.0f;
    drawMenu();
    flushFonts();
  }
  gDisplay = savedDisplay;
  resetMenuState();
  freeFonts();  // their pages lie in this test's folder, gone once it ends

  // The side panels' frame layers, in drawing order: the title panel, then the body panel.
  std::vector<SDrawn> panels;
  for (const SDrawn& d : gDrawn)
    if (d.texture == "menuFrameLo.tif") panels.push_back(d);
  ASSERT_GE(panels.size(), 2u);
  const SDrawn &title = panels[0], &body = panels[1];
  // The rows' glyphs (not their shadows, nor the screen's title printed on the title panel above
  // the list, whatever colour the menu's pulse gives it when drawn).
  std::set<int> rowTops;
  int glyphs = 0;
  for (const SDrawn& d : gDrawn) {
    if (d.texture != gFontPage || (d.colour & 0xFFFFFF) == 0) continue;
    if (d.y0 >= title.y0 && d.y1 <= title.y1 && d.y1 <= body.y0) continue;
    glyphs++;
    rowTops.insert(int(d.y0));
    EXPECT_GE(d.x0, body.x0);
    EXPECT_LE(d.x1, body.x1);
    EXPECT_GE(d.y0, body.y0) << "a row above the list panel";
    EXPECT_LE(d.y1, body.y1) << "a row below the list panel";
  }
  EXPECT_EQ(glyphs, 10 * 6);  // "LOCKED" ten times
  EXPECT_EQ(rowTops.size(), 10u);
}

}  // namespace menurowsfittest
