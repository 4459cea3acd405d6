// The HUD's pictures as the quads they hand the renderer: the weapon picture's count, heat bar
// and level marks (also with no hero), the health picture's bars and flash, the enemy rows, the
// score's cap and what each picture leaves the title font's scale at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/hud/guninfo.h"
#include "core/hud/hudpanels.h"
#include "core/hud/overlay.h"
#include "core/characters/character.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "hudfixture.h"
#include "renderentry.h"
#include "workfolder.h"

namespace hudpaneltest {

// One quad as the renderer saw it: its extent on the picture, colour and how it was blended
// ("opaque", "add", "sub").
struct SQuad {
  float left, top, right, bottom;
  uint32_t colour;
  std::string blend;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
};
std::vector<SQuad> gQuads;

int recordQuad(const SD3DTLVertex* v, int n, const uint16_t*, int, int) {
  SQuad q{v[0].x, v[0].y, v[0].x, v[0].y, v[0].colour, ""};
  for (int i = 1; i < n; i++) {
    q.left = std::min(q.left, v[i].x), q.right = std::max(q.right, v[i].x);
    q.top = std::min(q.top, v[i].y), q.bottom = std::max(q.bottom, v[i].y);
  }
  q.blend = !CMini3D::isAlphaBlendEnabled()                       ? "opaque"
            : CMini3D::destBlendMode == kBlendModeAdd             ? "add"
            : CMini3D::destBlendMode == kBlendModeSubtract ? "sub"
                                                                  : "other";
  gQuads.push_back(q);
  return 1;
}

constexpr uint32_t kSteelBlue = 0xFF508CC8u, kBarRed = 0xFFB4503Cu, kFrameBlue = 0xFF3C4678u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kEighth = 65536 / 8;  // an eighth of a second of game time: 0.25 of a fade

class HUDPanels : public testing::Test {
 protected:
  void SetUp() override {
    savedGame_ = gGame;
    savedHeroes_ = gHeroes;
    savedTicks_ = gFrameTicks;
    savedFont_ = gFonts.title;
    savedOverlay_ = gOverlay;
    gGame.gamePIXX = 640;
    gGame.gamePIXY = 480;
    gHeroes = SHeroTable{};
    gFonts.title = nullptr;  // text is checked through its own functions
    gHud.panelScale = 1.0f;
    gFrameTicks = kEighth;
    ASSERT_TRUE(tools::makeFolders("art"));
    drawfixture::startWithWhiteTexture();
    hudfixture::writeHudFiles();
    gRenderApi.APIDLLdrawTLVertices = recordQuad;
    gRenderApi.APIDLLbeginRenderTexture = [](int) { return 1; };
    gQuads.clear();
  }
  void TearDown() override {
    gGame = savedGame_;
    gHeroes = savedHeroes_;
    gFrameTicks = savedTicks_;
    gFonts.title = savedFont_;
    gOverlay = savedOverlay_;
    resetTextureCache();
  }
  void giveHero() {
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero_;
  }
  // The weapon picture for weapon `weapon` with `ammo`, `frames` times (the last one recorded).
  void weaponPicture(int weapon, int ammo, int frames = 1) {
    SGunInfo info;
    info.currentWeapon = weapon;
    info.ammo[weapon] = ammo;
    for (int i = 0; i < frames; i++) {
      gQuads.clear();
      renderWeaponPanel(info);
    }
  }
  void healthPicture(float health, int frames = 1) {
    for (int i = 0; i < frames; i++) {
      gQuads.clear();
      renderHealthPanel(health);
    }
  }
  // The quads whose left edge lies at x.
  static std::vector<SQuad> at(float x) {
    std::vector<SQuad> out;
    for (const SQuad& q : gQuads)
      if (std::fabs(q.left - x) < 0.01f) out.push_back(q);
    return out;
  }

  testutil::WorkFolder work_;
  CRenderEntryScope renderer_;
  CMainCharacter hero_;
  CGame savedGame_;
  SHeroTable savedHeroes_;
  int32_t savedTicks_ = 0;
  CFont* savedFont_ = nullptr;
  COverlay savedOverlay_{COverlay::SUnbuilt{}};
};

TEST_F(HUDPanels, CountAndScoreTexts) {
  struct Case {
    int value;
    const char* weapon;
    const char* score;
  } cases[] = {{999, "999", "999"},      {1000, "999", "1000"},          {-999, "-999", "-999"},
               {-1000, "999", "-1000"}, {12345678, "999", "9999999"}, {0, "0", "0"}};
  for (const Case& c : cases) {
    char text[16];
    weaponPanelText(c.value, text, sizeof text);
    EXPECT_STREQ(text, c.weapon) << c.value;
    scoreText(c.value, text, sizeof text);
    EXPECT_STREQ(text, c.score) << c.value;
  }
}

TEST_F(HUDPanels, WeaponPictureLayersAndHeatBar) {
  giveHero();
  hero_.currentWeapon = 2;
  CGun& gun = hero_.gunList[2];
  const float barX = 2.0f * 256.0f / 3.0f - 8.0f;

  // A counted weapon: background, border, icon, then four marks; no heat bar.
  weaponPicture(2, 40);
  ASSERT_GE(gQuads.size(), 3u);
  EXPECT_EQ(gQuads[0].blend, "opaque");
  EXPECT_EQ(gQuads[0].colour, 0xFF000000u);
  EXPECT_FLOAT_EQ(gQuads[1].top, 128.0f);  // the border covers the lower half
  EXPECT_EQ(gQuads[1].colour, kFrameBlue);
  EXPECT_EQ(gQuads[2].blend, "add");
  EXPECT_TRUE(at(barX).empty());

  struct Case {
    float heat;
    uint8_t overheated;
    float width;  // 0: no bar
    uint32_t colour;
  } cases[] = {
      {0.0f, 0, 0.0f, 0},                      // cold: nothing to show
      {0.04f, 0, 0.0f, 0},                     // under the bar's first texel
      {5.0f, 0, 76.8f * 0.99f, kWhite},        // at the limit, not overheated: full and white
      {2.5f, 0, 76.8f * 0.49f, 0xFFA7C5E3u},   // half way: half way to white
      {5.0f, 1, 76.8f * 0.99f, kBarRed},       // overheated: the flicker starts at bar red
  };
  for (const Case& c : cases) {
    gun.heat = c.heat;
    gun.overheated = c.overheated;
    weaponPicture(2, kUnlimitedAmmo);
    const std::vector<SQuad> bar = at(barX);
    if (c.width == 0.0f) {
      EXPECT_TRUE(bar.empty()) << c.heat;
      continue;
    }
    ASSERT_EQ(bar.size(), 1u) << c.heat;
    EXPECT_NEAR(bar[0].width(), c.width, 1e-3f) << c.heat;
    EXPECT_NEAR(bar[0].height(), 86.8f, 1e-3f);
    EXPECT_EQ(bar[0].colour, c.colour) << c.heat;
    EXPECT_EQ(bar[0].blend, "add");
  }
  // Still overheated: the ramp runs from bar red to white twice a second and starts over.
  weaponPicture(2, kUnlimitedAmmo, 2);  // a quarter second on: half way
  EXPECT_EQ(at(barX).at(0).colour, 0xFFD9A79Du);
  weaponPicture(2, kUnlimitedAmmo, 2);  // half a second on: bar red again
  EXPECT_EQ(at(barX).at(0).colour, kBarRed);
  gun.overheated = 0;
}

TEST_F(HUDPanels, UnlimitedWeaponWithoutAHeroShowsAFullColdBar) {
  // The weapon record still says unlimited from the last frame with a hero.
  weaponPicture(0, kUnlimitedAmmo);
  const std::vector<SQuad> bar = at(2.0f * 256.0f / 3.0f - 8.0f);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_NEAR(bar[0].width(), 76.8f * 0.99f, 1e-3f);
  EXPECT_EQ(bar[0].colour, kWhite);
  EXPECT_TRUE(at(138.0f).empty());  // no hero, no level marks
  EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0);
}

TEST_F(HUDPanels, LevelMarksFillFromTheBottom) {
  giveHero();
  struct Case {
    float level;
    int lit;
  } cases[] = {{2.7f, 2}, {0.0f, 0}, {4.0f, 4}};
  for (const Case& c : cases) {
    hero_.gunList[0].weaponLevel = c.level;
    weaponPicture(0, 10);
    const std::vector<SQuad> marks = at(138.0f);
    ASSERT_EQ(marks.size(), 4u) << c.level;
    for (int i = 0; i < 4; i++) {
      EXPECT_FLOAT_EQ(marks[i].top, 220.0f - 23.0f * float(i));
      EXPECT_EQ(marks[i].colour, i < c.lit ? kBarRed : kWhite) << c.level << " mark " << i;
      EXPECT_EQ(marks[i].blend, i < c.lit ? "add" : "sub") << c.level << " mark " << i;
    }
  }
}

TEST_F(HUDPanels, IconTurnsWhiteOnAWeaponChangeOnly) {
  weaponPicture(3, 10, 6);  // settled
  EXPECT_EQ(gQuads[2].colour, kSteelBlue);
  weaponPicture(5, 10);
  EXPECT_EQ(gQuads[2].colour, kWhite);
  weaponPicture(5, 10, 2);  // a quarter second on: half way back
  EXPECT_EQ(gQuads[2].colour, 0xFFA7C5E3u);
  weaponPicture(3, 10);  // back within half a second: white again
  EXPECT_EQ(gQuads[2].colour, kWhite);
  weaponPicture(3, 10, 6);
  EXPECT_EQ(gQuads[2].colour, kSteelBlue);
}

TEST_F(HUDPanels, HealthBars) {
  // The bar's length across the picture (its height before the quarter turn) is 1 + 186 h + s.
  struct Case {
    float health;
    std::vector<std::pair<float, uint32_t>> bars;  // length and colour of each bar quad
  } cases[] = {
      {1.0f, {{188.0f, kBarRed}}},
      {1.5f, {{188.0f, kBarRed}, {95.0f, kWhite}, {95.0f, kSteelBlue}}},
      {0.0f, {{2.0f, kBarRed}}},
  };
  for (const Case& c : cases) {
    healthPicture(c.health, 7);  // past the flash
    std::vector<SQuad> bars;
    for (const SQuad& q : gQuads)
      if (std::fabs(q.right - 210.0f) < 0.01f) bars.push_back(q);  // the right end is fixed
    ASSERT_EQ(bars.size(), c.bars.size()) << c.health;
    for (size_t i = 0; i < bars.size(); i++) {
      EXPECT_NEAR(bars[i].width(), c.bars[i].first, 1e-3f) << c.health << " bar " << i;
      EXPECT_EQ(bars[i].colour, c.bars[i].second) << c.health << " bar " << i;
    }
  }
  // A change flashes the bar white once; the same value again does not.
  healthPicture(0.80f, 7);
  healthPicture(0.79f);
  EXPECT_EQ(gQuads.back().colour, kWhite);
  healthPicture(0.79f, 2);
  EXPECT_NE(gQuads.back().colour, kWhite);
}

TEST_F(HUDPanels, EnemyRowsByActor) {
  CCharacter enemies[2];
  enemies[0].hitPoints = 50.0f;
  enemies[0].maxHitPoints = 100.0f;
  enemies[1].hitPoints = 10.0f;
  enemies[1].maxHitPoints = 0.0f;  // no maximum: an empty bar
  gOverlay.healthBarCount = 2;
  gOverlay.healthBarActor[0] = &enemies[0];
  gOverlay.healthBarActor[1] = &enemies[1];
  for (int i = 0; i < 7; i++) {
    gQuads.clear();
    renderEnemyHealthBars(2);
  }
  std::vector<SQuad> bars = at(56.0f);  // the left end is fixed
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_NEAR(bars[0].width(), 1.0f + 93.0f + 1.0f, 1e-3f);
  EXPECT_NEAR(bars[1].width(), 2.0f, 1e-3f);
  EXPECT_NEAR(bars[1].top - bars[0].top, 256.0f / 3.0f, 1e-3f);
  EXPECT_EQ(bars[0].colour, kFrameBlue);
  // A hit flashes its row white, fading back to frame blue in half a second.
  enemies[0].hitPoints = 40.0f;
  gQuads.clear();
  renderEnemyHealthBars(2);
  bars = at(56.0f);
  EXPECT_EQ(bars[0].colour, kWhite);
  EXPECT_EQ(bars[1].colour, kFrameBlue);
  gQuads.clear();
  renderEnemyHealthBars(2);
  EXPECT_EQ(at(56.0f)[0].colour, 0xFFCED0DDu);  // 0.75
}

TEST_F(HUDPanels, TitleFontScaleAfterEachPicture) {
  CFont font;
  font.charGap = 0;
  for (int c = 32; c < 127; c++) font.glyphs[c].width = 10, font.glyphs[c].height = 20;
  gFonts.title = &font;
  gHud.panelScale = 1.0f;
  CCharacter enemy;
  gOverlay.healthBarCount = 1;
  gOverlay.healthBarActor[0] = &enemy;
  font.scale = 0.3f;
  healthPicture(1.0f);
  EXPECT_FLOAT_EQ(font.scale, 0.3f);
  renderEnemyHealthBars(1);
  EXPECT_FLOAT_EQ(font.scale, 0.3f);
  weaponPicture(0, 5);
  EXPECT_FLOAT_EQ(font.scale, 0.95f);  // the weapon picture leaves its own
}

}  // namespace hudpaneltest
