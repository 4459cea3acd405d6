// Golden frames of the title screen and of the pause menu over a level at 640 x 480: the software
// frame has a checksum, and the same frame through the back end is held against it within a
// tolerance (and has a checksum of its own where the driver is the checksums' own). The menu
// pictures are smooth ramps, so nearest and bilinear sampling stay close. The font measures as a
// real one but its page is clear: the software path prints glyphs unscaled from the page and the
// back end scales them, so visible glyphs would only differ by design; the texts themselves are
// checked by the recording tests.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/menus/menu.h"
#include "core/menus/menudraw.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "core/state/dfont.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "tests/directx/backendgolden.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "goldenfont.h"

namespace menugolden {

constexpr int kWidth = 640, kHeight = 480;

// Ramps across 16 texels: a step between texels is small beside the tolerance.
void installMenuPictures() {
  using golden::installTexture;
  using golden::trueColourImage;
  golden::installWhite();
  installTexture("menu_background_ingame.tif", trueColourImage(16, [](int x, int y) {
                   return 0xFF000000u | uint32_t(20 + 4 * y) << 16 | uint32_t(30 + 3 * x) << 8 | 60u;
                 }));
  installTexture("QLTitleText.tif", trueColourImage(16, [](int x, int) { return 0xFF000000u | uint32_t(100 + 8 * x) * 0x010101u; }));
  installTexture("menuFrameBack.tif", trueColourImage(16, [](int, int) { return 0x80302820u; }));
  installTexture("menuFrameLo.tif", trueColourImage(16, [](int x, int) { return 0xC0000000u | uint32_t(80 + 4 * x) << 16 | 0x4020u; }));
  installTexture("GOLDENFONT.TIF", trueColourImage(16, [](int, int) { return 0x00FFFFFFu; }));
  installTexture("menuFrameHi.tif", trueColourImage(16, [](int, int y) { return 0x80000000u | uint32_t(60 + 4 * y) * 0x010101u; }));
}

class MenuGolden : public golden::BackendGolden {
 protected:
  void SetUp() override {
    golden::BackendGolden::SetUp();
    if (IsSkipped()) return;
    frameWidth_ = kWidth;
    frameHeight_ = kHeight;
    goldenfont::makeClearFont(&font_);
    savedFont_ = gTitleFont;
    gTitleFont = &font_;
  }
  void TearDown() override {
    gTitleFont = savedFont_;
    resetMenuState();
    resetMenuFrames();
    gDisplay = SDisplay{};
  }

  // The screen opened as the game opens it, then settled: no slide, the pulse at its start.
  static void openSettled(int32_t id) {
    resetMenuState();
    resetMenuFrames();
    openMenu(id);
    gMenuState.menuSliding = 0;
    gMenuState.menuSlideTimer.value = 1.0f;
    gMenuState.menuHighlightTimer.value = 0.5f;
  }

  // The software frame against its checksum, then the back end's against the software frame.
  void expectFrames(const char* name, const std::function<void()>& scene, uint64_t softwareExpected,
                    uint64_t backEndExpected) {
    const std::vector<uint32_t> soft = software(scene);
    const uint64_t actual = golden::checksum(soft);
    if (golden::updating()) {
      printf("golden %s 0x%016llxull\n", name, static_cast<unsigned long long>(actual));
    } else {
      EXPECT_EQ(actual, softwareExpected) << name << ": software checksum 0x" << std::hex << actual;
    }
    const std::vector<uint32_t> hard = hardware(scene);
    check(name, soft, hard, backEndExpected, golden::kFiltered);
  }

  CFont font_;
  CFont* savedFont_ = nullptr;
};

TEST_F(MenuGolden, TitleScreen) {
  expectFrames(
      "menu_title",
      [this] {
        installMenuPictures();
        openSettled(1);
        drawMenu();
        font_.flush();  // a font of the test's own: not on the list the front end flushes
      },
      0x743373718250d4a3ull, 0xe72687e7638ae474ull);
}

TEST_F(MenuGolden, PauseMenuOverTheLevel) {
  expectFrames(
      "menu_pause",
      [this] {
        installMenuPictures();
        openSettled(kMenuPause);
        gMenuState.menuSelection = 1;
        // Something of the level to show through the dimming.
        CMini3D::setColour(0x3070B0);
        CMini3D::fillRect(0, 0, kWidth - 1, kHeight / 2);
        CMini3D::setColour(0xB08040);
        CMini3D::fillRect(0, kHeight / 2, kWidth - 1, kHeight - 1);
        drawMenu();
        font_.flush();  // over a level the game loop flushes
      },
      0x54eaca915a3c72e6ull, 0x8831381db228327full);
}

}  // namespace menugolden
