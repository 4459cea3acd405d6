// Side-panel menus as play shows them at 640 x 480 on the demo's own data. Through a recording
// renderer: each of level select's ten rows lies inside the list's panel, the body panel below the
// title. Through the back end: the title panel reaches down into the list by its own size, and
// nothing of its edge shows across the list (the body panel, drawn over it, hides it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
#include "tests/directx/backendgolden.h"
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

// The demo's fonts and pictures, drawn by the back end as the player's screen shows them.
class MenuRowsOnScreen : public golden::BackendGolden {
 protected:
  void SetUp() override {
    golden::BackendGolden::SetUp();
    if (IsSkipped()) return;
    frameWidth_ = 640;
    frameHeight_ = 480;
    savedDisplay_ = gDisplay;
  }
  void TearDown() override {
    if (IsSkipped()) return;
    resetMenuState();
    resetMenuFrames();
    gDisplay = savedDisplay_;
  }
  SDisplay savedDisplay_{};
};

TEST_F(MenuRowsOnScreen, NoOtherPanelsEdgeShowsAcrossTheList) {
  testutil::WorkFolder work;
  testutil::PodHooks hooks;
  testutil::startDemoFonts(work.path(), &hooks);
  if (HasFatalFailure()) return;
  // Inside each list's panel, clear of its texts, where the title panel's lower edge (and, over
  // the wide panel, its right edge) lies beneath.
  struct SCase {
    EMenuId menu;
    int x0, y0, x1, y1;
  };
  for (const SCase& c : {SCase{EMenuId::kLevelSelect, 140, 122, 200, 262},  // beside the ten rows
                         SCase{EMenuId::kOptions, 190, 196, 380, 262}}) {
    SCOPED_TRACE(int(c.menu));
    const std::vector<uint32_t> frame = hardware([&] {
      resetMenuState();
      resetMenuFrames();
      openMenu(c.menu);
      gMenuState.menuSliding = 0;
      gMenuState.menuSlideTimer.value = 1.0f;
      drawMenu();
      flushFonts();
    });
    // An edge is a step between neighbouring pixels; the panel's own plate (or what shows through
    // it) changes smoothly.
    int worst = 0, worstX = 0, worstY = 0;
    const auto step = [&](int x, int y, uint32_t a, uint32_t b) {
      for (int shift : {0, 8, 16}) {
        const int d = std::abs(int(a >> shift & 255) - int(b >> shift & 255));
        if (d > worst) worst = d, worstX = x, worstY = y;
      }
    };
    for (int y = c.y0; y < c.y1; y++)
      for (int x = c.x0; x < c.x1; x++) {
        const uint32_t here = frame[size_t(y) * 640 + x];
        step(x, y, here, frame[size_t(y) * 640 + x + 1]);
        step(x, y, here, frame[size_t(y + 1) * 640 + x]);
      }
    EXPECT_LE(worst, 3) << "an edge at " << worstX << "," << worstY;
  }
  freeFonts();  // their pages lie in this test's folder, gone once it ends
}

}  // namespace menurowsfittest
