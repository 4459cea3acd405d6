// The HUD's pictures kept between frames on the back end: a picture whose inputs did not change
// is shown again without being composed, the mini-map (its markers pulse) is composed every
// frame on its map kept from before while the view and the cells stay, and the frames are the
// same as when every picture is composed anew, also after another user has drawn into render
// texture 1 between two frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/hud/hudmessages.h"
#include "core/hud/hudpictures.h"
#include "core/hud/hudtextures.h"
#include "core/hud/levelmap.h"
#include "core/hud/overlay.h"
#include "core/characters/character.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"
#include "goldenfont.h"
#include "hudstate.h"
#include "tests/directx/backendgolden.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace hudpictures_test {

int gCompositions = 0;
int (*gBeginRenderTexture)(int) = nullptr;
int countingBegin(int index) {
  gCompositions++;
  return gBeginRenderTexture(index);
}

void installPictures() {
  golden::installWhite();
  int n = 0;
  auto ramp = [&n](const char* name) {
    const uint32_t tint = uint32_t(40 + 11 * (n++ % 16));
    golden::installTexture(name, golden::trueColourImage(16, [tint](int x, int y) {
                             return 0xFF000000u | (tint + uint32_t(6 * x)) << 16 | uint32_t(50 + 9 * y) << 8 | 0x40u;
                           }));
  };
  for (const STextureRef& t : gHudArt.textures) ramp(t.name);
  for (const STextureRef* t :
       {&gLevelMap.heroIconTexture, &gLevelMap.heroIconPulseTexture, &gLevelMap.borderFadeTexture})
    ramp(t->name);
  ramp("kept_map_left.tif");
  ramp("kept_map_right.tif");
  golden::installTexture("GOLDENFONT.TIF", golden::trueColourImage(16, [](int, int) { return 0xFFFFFFFFu; }));
}

inline std::string difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w) {
  int n = 0, x0 = 99999, y0 = 99999, x1 = -1, y1 = -1;
  for (size_t i = 0; i < a.size() && i < b.size(); i++)
    if (a[i] != b[i]) {
      n++;
      const int x = int(i) % w, y = int(i) / w;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  char text[128];
  snprintf(text, sizeof text, "%d pixels differ in (%d, %d)-(%d, %d)", n, x0, y0, x1, y1);
  return text;
}

class HudPictures : public golden::BackendGolden {
 protected:
  void SetUp() override {
    golden::BackendGolden::SetUp();
    if (IsSkipped()) return;
    kept_.emplace();
    goldenfont::makeClearFont(&font_);
    gFonts.title = &font_;
    // One of the game's fonts, so that a picture's text is flushed into the picture.
    savedFonts_ = gFontList;
    gFontList.fonts[0] = &font_;
    gFontList.count = 1;
    gHud.panelScale = 1.0f;
    frameWidth_ = 640;
    frameHeight_ = 480;
    gGame.gamePIXX = 640;
    gGame.gamePIXY = 480;

    hero_.position = CVector(427.0f, 132.5f, 0.0f);
    hero_.hitPoints = 130.0f;
    hero_.currentWeapon = 3;
    hero_.gunList[0].weaponLevel = 2.0f;
    hero_.gunList[3].ammoCount = kUnlimitedAmmo;
    gHeroes = SHeroTable{};
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero_;
    enemy_.hitPoints = 60.0f;
    gLevelMap = CLevelMap();
    snprintf(gLevelMap.leftHalf.name, sizeof gLevelMap.leftHalf.name, "%s", "kept_map_left.tif");
    snprintf(gLevelMap.rightHalf.name, sizeof gLevelMap.rightHalf.name, "%s", "kept_map_right.tif");
    gLevelMap.explore(CVector(300.0f, 100.0f, 0.0f));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    kept_.reset();
    gFontList = savedFonts_;
  }

  // One HUD with every card and a banner (its two icons are one picture), no time passing.
  void drawHud() {
    gOverlay.healthBarCount = 1;
    gOverlay.healthBarActor[0] = &enemy_;
    gOverlay.setDestructTimer(75.5f);
    CMini3D::setViewport(0, 0, 640.0f, 480.0f);
    gOverlay.draw(0);
    font_.flush();
  }

  CFont font_;
  SFontList savedFonts_{};
  CMainCharacter hero_;
  CCharacter enemy_;
  std::optional<hudtest::CKeptHudState> kept_;
};

TEST_F(HudPictures, UnchangedPicturesAreShownAgainWithoutBeingComposed) {
  int composed[4] = {};
  const auto frames = hardwareFrames(
      [this] {
        installPictures();
        gOverlay = COverlay();
        gFrameTicks = 0;
        gHUDMessages->clear();
        COverlay::addPowerupMessage(gHUDMessages, 4, "A banner between two icons", nullptr);
        gHUDMessages->step(0.5f);
        gBeginRenderTexture = gRenderApi.APIDLLbeginRenderTexture;
        gRenderApi.APIDLLbeginRenderTexture = countingBegin;
      },
      [&](int k) {
        if (k == 2) {
          // Another user of render texture 1 between two HUD frames (the post effect does this).
          beginRenderToTexture(1);
          gRenderApi.APIDLLclear(3, 0xFFFF0000u);
          endRenderToTexture();
        }
        if (k == 3) forgetHudPictures();
        gCompositions = 0;
        drawHud();
        composed[k] = gCompositions;
      },
      4);
  ASSERT_EQ(frames.size(), 4u);
  // Six pictures: weapon, health, mini-map, enemy bars, countdown and the banner's icon (once for
  // both). While nothing changes only the mini-map is composed: in frame 1 its map is drawn once
  // more and kept (a second pass), from then on its markers go over the kept map; forgotten, all
  // six are composed again.
  EXPECT_EQ(composed[0], 6);
  EXPECT_EQ(composed[1], 2);
  EXPECT_EQ(composed[2], 1);
  EXPECT_EQ(composed[3], 6);
  EXPECT_TRUE(frames[1] == frames[3]) << difference(frames[1], frames[3], 640);
  EXPECT_TRUE(frames[2] == frames[3]) << difference(frames[2], frames[3], 640);
}

TEST_F(HudPictures, AChangedInputComposesThatPictureAgain) {
  int composed = 0;
  const auto frames = hardwareFrames(
      [this] {
        installPictures();
        gOverlay = COverlay();
        gFrameTicks = 0;
        gHUDMessages->clear();
        gBeginRenderTexture = gRenderApi.APIDLLbeginRenderTexture;
        gRenderApi.APIDLLbeginRenderTexture = countingBegin;
      },
      [&](int k) {
        // Frame 0 brings every picture to this scene; the enemy bars change in frame 1; frame 2
        // composes all anew.
        if (k == 1) enemy_.hitPoints = 30.0f;
        if (k == 2) forgetHudPictures();
        gCompositions = 0;
        drawHud();
        if (k == 1) composed = gCompositions;
      },
      3);
  // The mini-map (its map drawn and kept, then its markers) and the enemy bars, drawn as when every
  // picture is composed.
  EXPECT_EQ(composed, 3);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_TRUE(frames[1] == frames[2]) << difference(frames[1], frames[2], 640);
  EXPECT_FALSE(frames[0] == frames[1]);
}

TEST_F(HudPictures, TheMiniMapsKeptMapGivesWayWhenTheViewOrACellChanges) {
  struct SCase {
    const char* change;
    void (*apply)(CMainCharacter& hero);
  } cases[] = {
      {"the hero moves", [](CMainCharacter& hero) { hero.position.x += 40.0f; }},
      {"a cell is explored", [](CMainCharacter&) { gLevelMap.explore(CVector(520.0f, 132.5f, 0.0f)); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.change);
    hero_.position = CVector(427.0f, 132.5f, 0.0f);
    int composed[5] = {};
    const auto frames = hardwareFrames(
        [this] {
          installPictures();
          // A border that takes nothing away, so that the whole map shows.
          golden::installTexture(gLevelMap.borderFadeTexture.name,
                                 golden::trueColourImage(16, [](int, int) { return 0xFF000000u; }));
          gOverlay = COverlay();
          gFrameTicks = 0;
          gHUDMessages->clear();
          gLevelMap = CLevelMap();
          snprintf(gLevelMap.leftHalf.name, sizeof gLevelMap.leftHalf.name, "%s", "kept_map_left.tif");
          snprintf(gLevelMap.rightHalf.name, sizeof gLevelMap.rightHalf.name, "%s", "kept_map_right.tif");
          gLevelMap.explore(CVector(300.0f, 100.0f, 0.0f));
          gBeginRenderTexture = gRenderApi.APIDLLbeginRenderTexture;
          gRenderApi.APIDLLbeginRenderTexture = countingBegin;
        },
        [&](int k) {
          // Frame 1 keeps the map, frame 2 draws the markers over it, frame 3 changes what the
          // map shows, frame 4 composes everything anew from the same inputs.
          if (k == 3) c.apply(hero_);
          if (k == 4) forgetHudPictures();
          gCompositions = 0;
          drawHud();
          composed[k] = gCompositions;
        },
        5);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(composed[1], 2);
    EXPECT_EQ(composed[2], 1);
    EXPECT_EQ(composed[3], 1);
    EXPECT_TRUE(frames[1] == frames[2]) << difference(frames[1], frames[2], 640);
    EXPECT_TRUE(frames[3] == frames[4]) << difference(frames[3], frames[4], 640);
    EXPECT_FALSE(frames[2] == frames[3]);
  }
}

}  // namespace hudpictures_test
