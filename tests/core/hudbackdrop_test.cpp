// The demo's HUD pictures and font, drawn through the back end as a frame of play draws the HUD,
// over a plain backdrop. The cards are added to what lies behind them, so no picture can darken
// the backdrop: what the pictures owe is a card that adds nothing under its values and ink that
// adds all the panel's colours allow. Over a backdrop grey enough that the added colours do not
// yet clip, each value then stands out from its card as the campaign's shots require.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/hud/hudmessages.h"
#include "core/hud/levelmap.h"
#include "core/hud/overlay.h"
#include "core/state/dfont.h"
#include "core/state/gamecamera.h"
#include "core/state/heroes.h"
#include "core/state/score.h"
#include "core/weapons/gun.h"
#include "demofonts.h"
#include "hudshots.h"
#include "hudstate.h"
#include "podfixture.h"
#include "tests/directx/backendgolden.h"
#include "workfolder.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class HudBackdrop : public golden::BackendGolden {
 protected:
  void SetUp() override {
    golden::BackendGolden::SetUp();
    if (IsSkipped()) return;
    kept_.emplace();
    savedScore_ = gScore;
    savedFonts_ = gFonts;
    savedEdFont_ = gEdFont;
    testutil::startDemoFonts(work_.path(), &hooks_);

    hero_.hitPoints = 100.0f;  // the health bar full, at rest
    hero_.currentWeapon = 1;
    hero_.getGun(1)->ammoCount = 45;
    gHeroes = SHeroTable{};
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero_;
    gScore.resetGame();
    for (int i = 0; i < 30; i++) gScore.addEvent(kScoreSmallKill);
    gLevelMap = CLevelMap();
    frameWidth_ = kWidth;
    frameHeight_ = kHeight;
  }
  void TearDown() override {
    if (IsSkipped()) return;
    gScore = savedScore_;
    // The demo's fonts read their pages from pods that close with the test.
    freeFonts();
    kept_.reset();
    gFonts = savedFonts_;
    gEdFont = savedEdFont_;
  }

  // The whole HUD over a backdrop of one colour, every ramp of the pictures at rest first.
  std::vector<uint32_t> hudOver(uint32_t backdrop) {
    return hardware([&] {
      gGame.gamePIXX = kWidth;
      gGame.gamePIXY = kHeight;
      CMini3D::setViewport(0, 0, float(kWidth), float(kHeight));
      CMini3D::setZoomScaled(SGameCamera::kDefaultFieldOfView);  // as the world's pass leaves it
      gOverlay = COverlay();
      gFrameTicks = 65536;  // a second a frame
      for (int i = 0; i < 3; i++) gOverlay.draw(0);
      gFrameTicks = 0;
      gRenderApi.APIDLLclear(3, backdrop);
      gOverlay.draw(0);
    });
  }

  testutil::WorkFolder work_;
  testutil::PodHooks hooks_;
  CMainCharacter hero_;
  std::optional<hudtest::CKeptHudState> kept_;
  CScore savedScore_;
  SFonts savedFonts_;
  CFont* savedEdFont_ = nullptr;
};

// Grey backdrops up to the brightest at which the panel colours, added, still clear three
// eighths of the range above an unlit card (the steel blue of the count and the credits clips
// first, a little above this). Brighter ones, and white above all, no added card can carry.
TEST_F(HudBackdrop, ValuesStandOutOverBackdropsUpToTheBrightestTheAddedCardsCarry) {
  using namespace hudshots;
  for (const int grey : {0, 48, 96, 144}) {
    const std::vector<uint32_t> frame = hudOver(0xFF000000u | uint32_t(grey) * 0x010101u);
    if (HasFatalFailure()) return;
    for (const EHudValue value : {kAmmoValue, kCreditsValue, kHealthValue}) {
      const SContrast c = valueContrast([&frame](int x, int y) { return frame[size_t(y) * kWidth + size_t(x)]; }, value);
      EXPECT_GE(c.ink - c.card, kThreeEighthsRange)
          << "backdrop " << grey << ": " << valueName(value) << " at " << c.ink << " over a card at " << c.card;
    }
  }
}

}  // namespace
