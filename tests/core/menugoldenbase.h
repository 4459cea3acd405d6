// What the menus' golden frame tests share: the frame pictures as smooth ramps (so nearest and
// bilinear sampling stay close) and a clear font, a screen opened and settled as the game opens it,
// and a frame checked on both paths: the software frame against its checksum, the back end's
// against the software frame within the tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/menus/menu.h"
#include "core/menus/menudraw.h"
#include "core/menus/menustate.h"
#include "core/state/dfont.h"
#include "engine/draw/font.h"
#include "goldenfont.h"
#include "tests/directx/backendgolden.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace menugoldenbase {

constexpr int kWidth = 640, kHeight = 480;

// The frame, its background and the clear font page.
inline void installFramePictures() {
  using golden::installTexture;
  using golden::trueColourImage;
  golden::installWhite();
  installTexture("menu_background_ingame.tif", trueColourImage(16, [](int x, int y) {
                   return 0xFF000000u | uint32_t(20 + 4 * y) << 16 | uint32_t(30 + 3 * x) << 8 | 60u;
                 }));
  installTexture("menuFrameBack.tif", trueColourImage(16, [](int, int) { return 0x80302820u; }));
  installTexture("menuFrameLo.tif", trueColourImage(16, [](int x, int) { return 0xC0000000u | uint32_t(80 + 4 * x) << 16 | 0x4020u; }));
  installTexture("menuFrameHi.tif", trueColourImage(16, [](int, int y) { return 0x80000000u | uint32_t(60 + 4 * y) * 0x010101u; }));
  installTexture("GOLDENFONT.TIF", trueColourImage(16, [](int, int) { return 0x00FFFFFFu; }));
}

class MenuGoldenBase : public golden::BackendGolden {
 protected:
  void SetUp() override {
    golden::BackendGolden::SetUp();
    if (IsSkipped()) return;
    frameWidth_ = kWidth;
    frameHeight_ = kHeight;
    goldenfont::makeClearFont(&font_);
    savedFont_ = gFonts.title;
    gFonts.title = &font_;
  }
  void TearDown() override {
    if (IsSkipped()) return;
    gFonts.title = savedFont_;
    resetMenuState();
    resetMenuFrames();
    gDisplay = SDisplay{};
  }

  // The screen opened as the game opens it, then settled: no slide, the pulse at its start.
  static void openSettled(EMenuId id) {
    resetMenuState();
    resetMenuFrames();
    openMenu(id);
    gMenuState.menuSliding = 0;
    gMenuState.menuSlideTimer.value = 1.0f;
    gMenuState.menuHighlightTimer.value = 0.5f;
  }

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

}  // namespace menugoldenbase
