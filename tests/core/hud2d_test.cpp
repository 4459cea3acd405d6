// The HUD's flat drawings through a recording renderer: the sprite's corners and triangles, its
// blending, item icons, the debug number and score line texts, the text helpers, and the bolts'
// ageing.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game/game.h"
#include "core/hud/hud2d.h"
#include "core/hud/hudflame.h"
#include "core/hud/overlay.h"
#include "core/state/chudtimer.h"
#include "core/state/dfont.h"
#include "core/state/score.h"
#include "drawrecorder.h"

namespace {

using drawrecorder::gRecording;

// Sets up a 640 by 480 screen at HUD scale 1, so the tests can state positions in plain pixels.
// rec_ supplies the font and gRecording receives what is drawn, which the tests then read back as
// quads and texts.
class Hud2D : public testing::Test {
 protected:
  void SetUp() override {
    golden::installWhite();
    golden::installTexture("temp_DAMeter.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
    savedGame_ = gGame.gamePIXX;
    savedGameY_ = gGame.gamePIXY;
    gGame.gamePIXX = 640;
    gGame.gamePIXY = 480;
    gHud.scaleX = gHud.scaleY = 1.0f;
    gHud.offsetX = 0.0f;
    savedMedium_ = gFonts.medium;
    savedTitle_ = gFonts.title;
    // Both game fonts point at the recorder's one font, so text printed through either is
    // captured. rec_ is destroyed with the fixture, so TearDown must put the saved pointers back
    // or they would dangle.
    gFonts.medium = gFonts.title = &rec_.font;
  }
  void TearDown() override {
    gFonts.medium = savedMedium_;
    gFonts.title = savedTitle_;
    gGame.gamePIXX = savedGame_;
    gGame.gamePIXY = savedGameY_;
  }
  drawrecorder::CDrawRecorder rec_{640, 480};
  int savedGame_ = 0, savedGameY_ = 0;
  CFont* savedMedium_ = nullptr;
  CFont* savedTitle_ = nullptr;
};

// The position is the sprite's top-left and the centre lies half a pixel short of the true middle:
// 100 + 40/2 - 0.5 = 119.5 and 50 + 20/2 - 0.5 = 59.5. Texels are divided by textureSize, so left
// 32 of 128 gives u 0.25 and bottom 16 gives v 0.125.
TEST_F(Hud2D, SpriteCornersTrianglesAndTexelsAboutItsCentre) {
  SHudSprite s{};
  s.x = 100.0f;
  s.y = 50.0f;
  s.width = 40.0f;
  s.height = 20.0f;
  s.left = 32.0f;
  s.top = 0.0f;
  s.right = 64.0f;
  s.bottom = 16.0f;
  s.textureSize = 128.0f;
  s.texture = &gHudArt.effectTextures[kHudFxWhite];
  s.colour = 0xFFFFFFFFu;
  drawSprite(&gOverlay, &s, 0);
  ASSERT_EQ(gRecording.quads.size(), 1u);
  const auto& q = gRecording.quads[0];
  // Two triangles share the diagonal from bottom-left (2) to top-right (1); the corner order must
  // match the expected table below.
  const uint16_t triangles[6] = {2, 0, 1, 2, 1, 3};
  for (int i = 0; i < 6; i++) EXPECT_EQ(q.indices[i], triangles[i]);
  // Top-left, top-right, bottom-left, bottom-right about (119.5, 59.5).
  const float expect[4][4] = {{99.5f, 49.5f, 0.25f, 0.0f}, {139.5f, 49.5f, 0.5f, 0.0f},
                              {99.5f, 69.5f, 0.25f, 0.125f}, {139.5f, 69.5f, 0.5f, 0.125f}};
  for (int i = 0; i < 4; i++) {
    EXPECT_FLOAT_EQ(q.v[i].x, expect[i][0]) << i;
    EXPECT_FLOAT_EQ(q.v[i].y, expect[i][1]) << i;
    EXPECT_FLOAT_EQ(q.v[i].u, expect[i][2]) << i;
    EXPECT_FLOAT_EQ(q.v[i].v, expect[i][3]) << i;
  }
  EXPECT_EQ(q.blending, 0);
  EXPECT_EQ(q.v[0].z, s.depth);

  // A quarter turn: the top-left corner goes to the top-right.
  gRecording.clear();
  // The top-left corner lies (-20, -10) from the centre. With y running down, a quarter turn takes
  // (x, y) to (-y, x), here (10, -20), which lands at (129.5, 39.5).
  s.angle = 1.5707964f;
  drawSprite(&gOverlay, &s, 0);
  EXPECT_NEAR(gRecording.quads[0].v[0].x, 129.5f, 1e-3f);
  EXPECT_NEAR(gRecording.quads[0].v[0].y, 39.5f, 1e-3f);
}

TEST_F(Hud2D, SpriteBlendsForTranslucencyAdditiveAndGradients) {
  // Blending goes on for a colour that is not opaque or for an additive draw, and only the
  // additive one changes the destination blend. A gradient replaces the sprite's colour with its
  // left and right colours; both are opaque here, so blending stays off.
  struct Case {
    uint32_t colour;
    int additive;
    int gradient;
    int blending, destBlend;
    uint32_t leftCorner, rightCorner;
  } cases[] = {
      {0xFFFFFFFFu, 0, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {0x80FFFFFFu, 0, 0, 1, 0, 0x80FFFFFFu, 0x80FFFFFFu},
      {0xFFFFFFFFu, 1, 0, 1, 1, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {0xFFFFFFFFu, 0, 1, 0, 0, 0xFFFF0000u, 0xFF00FF00u},
  };
  for (const Case& c : cases) {
    gRecording.clear();
    SHudSprite s{};
    s.width = s.height = 10.0f;
    s.right = s.bottom = s.textureSize = 1.0f;
    s.texture = &gHudArt.effectTextures[kHudFxWhite];
    s.colour = c.colour;
    s.gradient = c.gradient;
    s.leftColour = 0xFFFF0000u;
    s.rightColour = 0xFF00FF00u;
    drawSprite(&gOverlay, &s, c.additive);
    ASSERT_EQ(gRecording.quads.size(), 1u);
    const auto& q = gRecording.quads[0];
    EXPECT_EQ(q.blending, c.blending) << std::hex << c.colour;
    EXPECT_EQ(q.destBlend, c.destBlend);
    EXPECT_EQ(q.v[2].colour, c.leftCorner);
    EXPECT_EQ(q.v[3].colour, c.rightCorner);
    // The blend state is static and shared by later draws, so a sprite that left it changed would
    // alter whatever is drawn next.
    EXPECT_EQ(CMini3D::alphaBlend, 0);  // put back
    EXPECT_EQ(CMini3D::state.destBlendMode, 0);
  }
}

// Each valid icon records two quads, a tinted one and then its white frame, so icons 0 and 2 give
// four and index 5 adds none. Quads 0 and 2 are therefore the tinted ones, and icon 2 lies to the
// left of icon 0.
TEST_F(Hud2D, ItemIconsGrowLeftwardTintedByState) {
  drawItemIcon(&gOverlay, 0, 1);
  drawItemIcon(&gOverlay, 2, 0);
  drawItemIcon(&gOverlay, 5, 0);  // no such icon
  ASSERT_EQ(gRecording.quads.size(), 4u);
  EXPECT_EQ(gRecording.quads[0].colour, 0xFE962828u);
  EXPECT_EQ(gRecording.quads[2].colour, 0xFE787878u);
  EXPECT_GT(gRecording.quads[0].x0, gRecording.quads[2].x0);
  // The white frame cut from the 256-texel sheet.
  EXPECT_FLOAT_EQ(gRecording.quads[1].v[0].u, 219.0f / 256.0f);
  EXPECT_FLOAT_EQ(gRecording.quads[1].v[3].v, 214.0f / 256.0f);
}

TEST_F(Hud2D, DebugNumberAndScoreLine) {
  // The fraction is cut off, not rounded: 42.9 prints as 42.
  drawDebugNumber(42.9f);
  EXPECT_EQ(rec_.font.scale, 1.0f);
  gScore.clearParts();
  gScore.killScore = 1200.0f;
  gGame.gamePIXX = 1280;
  gGame.gamePIXY = 960;
  // An odd scale set beforehand shows that the score line puts the font's scale back after using
  // its own.
  rec_.font.scale = 0.3f;
  drawScoreLine();
  EXPECT_EQ(rec_.font.scale, 0.3f);
  // Text is looked up only after the font is flushed.
  rec_.font.flush();
  const auto* number = gRecording.text("42");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->colour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(number->glyphWidth, 7.0f);
  char total[16];
  snprintf(total, sizeof total, "%d", gScore.getTotal());
  const auto* score = gRecording.text(total);
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->colour, 0xFFFAEBD2u);
  EXPECT_FLOAT_EQ(score->glyphWidth, 13.0f);  // 0.65 x 2
  // Half the text's width added to its left edge gives its middle, which must be 640 on a screen
  // 1280 wide.
  EXPECT_NEAR(score->x + score->glyphWidth * float(strlen(total)) / 2, 640.0f, 1.0f);
}

TEST_F(Hud2D, TextHelpersPrintInTheTextColourAtTheirAlpha) {
  COverlay hud{COverlay::SUnbuilt{}};
  hud.debugFont = hud.mediumFont = &rec_.font;
  hud.glyphHeight = 20;
  struct Setter {
    void (COverlay::*set)();
    uint32_t colour;
  } setters[] = {
      {&COverlay::setTextBlack, 0xFF000000u},  {&COverlay::setTextWhite, 0xFFFFFFFFu},
      {&COverlay::setTextRed, 0xFFFF0000u},    {&COverlay::setTextGreen, 0xFF00FF00u},
      {&COverlay::setTextBlue, 0xFF0000FFu},   {&COverlay::setTextMagenta, 0xFFFF00FFu},
      {&COverlay::setTextCyan, 0xFF00FFFFu},
  };
  for (const Setter& s : setters) {
    (hud.*s.set)();
    EXPECT_EQ(hud.textColour(), s.colour);
  }
  // The three components pack as 0x0A141E; the check masks off the top byte because alpha is given
  // separately to each print call.
  hud.setTextColour(10, 20, 30);
  hud.printCentredMiddle("MID", 100, 100, 0.5f);
  // Checked before the next print, which passes an alpha of its own.
  EXPECT_EQ(CMini3D::alpha, 0.5f);
  hud.printRight("RIGHT", 300, 10, 1.0f);
  rec_.font.flush();
  const auto* mid = gRecording.text("MID");
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid->colour & 0xFFFFFFu, 0x0A141Eu);
  // Glyphs are 10 wide at this scale, so MID spans 30 and starts at 100 - 15 = 85; the glyph
  // height of 20 puts its top at 100 - 10 = 90.
  EXPECT_NEAR(mid->x, 85.0f, 0.6f);
  EXPECT_NEAR(mid->y, 90.0f, 0.6f);
  const auto* right = gRecording.text("RIGHT");
  ASSERT_NE(right, nullptr);
  // Five glyphs make 50, so the text ends at the given x of 300.
  EXPECT_NEAR(right->x + 50.0f, 300.0f, 0.6f);
  EXPECT_EQ(hud.textWidth("ABCD"), 40);
}

TEST_F(Hud2D, BoltsAgeByTheLoopRampAndHoldAtTheirLifetime) {
  initHudEffects();
  gHudFlames.bolts[0].life = 0.2f;
  gHudFlames.bolts2[3].life = 1.0f;
  gHud.loopTimer.set(0.0f, 1.0f, 1.0f, CHUDTimer::kLoop);
  // A quarter of a second at 65536 ticks to the second, so the one-second ramp reads 0.25 once
  // updated. The timer must be updated before ageBolts. The bolt with a life of 0.2 stops there,
  // while the one with a life of 1 reaches 0.25.
  gFrameTicks = 65536 / 4;
  gHud.loopTimer.update();
  ageBolts();
  EXPECT_FLOAT_EQ(gHudFlames.bolts[0].age, 0.2f);
  EXPECT_FLOAT_EQ(gHudFlames.bolts2[3].age, 0.25f);
  // Spent segments take a new frame and lifetime as they are drawn.
  golden::installTexture("temp_FlameBase1.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
  // Bolt 0 has reached its lifetime, so drawing it starts it again at age 0 with a new life of at
  // least 0.05.
  drawBolt(100.0f, 100.0f, 0.0f, 1.0f, 1.0f, 0);
  EXPECT_EQ(gHudFlames.bolts[0].age, 0.0f);
  EXPECT_GE(gHudFlames.bolts[0].life, 0.05f);
  EXPECT_EQ(gRecording.quads.size(), 24u);  // six pieces, four colours
}

}  // namespace
