// drawMenu on the hardware back end at 640 x 480, each beside the reference scene's frame in the
// same run: the options menu (26, four sliders and an item under its side panels, opened over a
// level) and a list menu of 129 items with value texts (the item table's limit; most rows fall
// below the screen and are still printed). Each iteration times one reference frame and one menu
// on the wall clock, every frame waited for to its end; "% of reference frame" is the share the
// menu costs (it should stay below a tenth). On llvmpipe it does not: both menus cost about 1.3 to
// 1.4 times the reference frame (2.4 ms beside 1.9 ms on a loaded machine). About 0.65 ms of that
// is the full-screen dimming quad alone, the rest the side panels of menu 26 (the body panel spans
// the screen and is drawn twice) or the long list's 129 rows of text and shadow.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "benchframe.h"
#include "beside.h"
#include "core/menus/menu.h"
#include "core/menus/menudraw.h"
#include "core/menus/menuitems.h"
#include "core/menus/menustate.h"
#include "core/state/dfont.h"
#include "engine/draw/font.h"
#include "engine/render/texfile.h"
#include "refscene.h"

namespace menudrawbench {

using namespace bench;

constexpr EMenuId kOptionsMenu = EMenuId::kOptions;
constexpr EMenuId kVariableListMenu = EMenuId::kDeveloperVariables;

// The frame pictures as plain memory textures under the names the menus bind.
STextureRef gFrameBack{13, 0, "menuFrameBack.tif"};
STextureRef gFrameLo{13, 0, "menuFrameLo.tif"};
STextureRef gFrameHi{13, 0, "menuFrameHi.tif"};

void makeFramePictures() {
  for (STextureRef* ref : {&gFrameBack, &gFrameLo, &gFrameHi}) {
    if (isTextureLoaded(ref)) continue;
    auto* texels = static_cast<uint32_t*>(malloc(32 * 32 * 4));
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 32; x++) texels[y * 32 + x] = 0x80000000u | uint32_t(4 * x) << 16 | uint32_t(4 * y) << 8 | 0x40u;
    makeMemoryTexture32(ref, 32, texels, true);
  }
}

// A menu as its screen fills it, settled: no slide, the highlight on the second row.
void settle() {
  gMenuState.menuSliding = 0;
  gMenuState.menuSlideTimer.value = 1.0f;
  gMenuState.menuHighlightTimer.value = 0.5f;
  gMenuState.menuSelection = 1;
}

void buildOptions() {
  resetMenuState();
  SMenuState& m = gMenuState;
  m.menuId = kOptionsMenu;
  m.menuInGame = 1;
  snprintf(m.menuTitle, sizeof m.menuTitle, "%s", "OPTIONS");
  addValueItem(EMenuAction::kAimSpeed, "Aim Speed", 0.5f, nullptr);
  addValueItem(EMenuAction::kEffectsVolume, "Effects Volume", 0.8f, nullptr);
  addValueItem(EMenuAction::kMusicVolume, "Music Volume", 0.6f, nullptr);
  addValueItem(EMenuAction::kBrightness, "Brightness", 0.5f, nullptr);
  addActionItem(EMenuAction::kControlOptions, "Control Options", nullptr);
  settle();
}

void buildLongList() {
  resetMenuState();
  SMenuState& m = gMenuState;
  m.menuId = kVariableListMenu;
  m.menuInGame = 1;
  for (int i = 0; i < kMaxMenuItems; i++) {
    char label[32], value[16];
    snprintf(label, sizeof label, "tweak_variable_%03d", i);
    snprintf(value, sizeof value, "%.2f", 0.25 * i);
    addChoiceItem(EMenuAction::kChangeVariable, label, value);
  }
  settle();
}


// One reference frame and one menu over it per iteration, each timed to the end of its drawing.
void timeMenuBesideReference(benchmark::State& state, void (*build)()) {
  if (!useBackEnd()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  setUpDrawing();
  makeFramePictures();
  SReferenceScene scene(&gBenchTexture);
  CFont font;
  bench::makeBenchFont(&font);
  CFont* const savedFont = gFonts.title;
  gFonts.title = &font;
  build();

  auto reference = [&] {
    CMini3D::beginScene();
    scene.draw();
    CMini3D::endScene();
  };
  auto menu = [&] {
    CMini3D::beginScene();
    drawMenu();
    font.flush();  // over a level the game loop flushes
    CMini3D::endScene();
  };
  bench::timeBeside(state, reference, menu, "reference", "menu", "% of reference frame");

  gFonts.title = savedFont;
  resetMenuState();
  closeBackEnd();
}

void BM_DrawMenu26(benchmark::State& state) { timeMenuBesideReference(state, buildOptions); }
BENCHMARK(BM_DrawMenu26)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawMenuLongList(benchmark::State& state) { timeMenuBesideReference(state, buildLongList); }
BENCHMARK(BM_DrawMenuLongList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace menudrawbench
