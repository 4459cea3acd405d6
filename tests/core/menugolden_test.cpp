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
#include "menugoldenbase.h"

namespace menugolden {

using menugoldenbase::kHeight;
using menugoldenbase::kWidth;

void installMenuPictures() {
  menugoldenbase::installFramePictures();
  golden::installTexture("QLTitleText.tif", golden::trueColourImage(16, [](int x, int) { return 0xFF000000u | uint32_t(100 + 8 * x) * 0x010101u; }));
}

class MenuGolden : public menugoldenbase::MenuGoldenBase {};

TEST_F(MenuGolden, TitleScreen) {
  expectFrames(
      "menu_title",
      [this] {
        installMenuPictures();
        openSettled(EMenuId::kTitle);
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
        openSettled(EMenuId::kPause);
        gMenuState.menuSelection = 1;
        // Something of the level to show through the dimming.
        CMini3D::setColour(0x3070B0);
        CMini3D::fillRect(0, 0, kWidth - 1, kHeight / 2);
        CMini3D::setColour(0xB08040);
        CMini3D::fillRect(0, kHeight / 2, kWidth - 1, kHeight - 1);
        drawMenu();  // with the weapons panel beside the rows
        font_.flush();  // over a level the game loop flushes
      },
      0x93d5b3cafa797102ull, 0x10b10418c57d987bull);
}

}  // namespace menugolden
