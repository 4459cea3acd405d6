// The drawing half of a frame of play through a recording render table: the order of its steps
// with and without a menu, the HUD hidden by the bars and the map, the black first frames, the
// wobble grid, the on-screen message, the overlay pages and the dimming of an idle screen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/fx/fire.h"
#include "core/game/framedraw.h"
#include "core/game/game.h"
#include "core/game/messagetext.h"
#include "core/game/script.h"
#include "core/hud/overlay.h"
#include "core/menus/menu.h"
#include "core/state/dfont.h"
#include "core/state/gamecamera.h"
#include "core/state/services.h"
#include "core/world/portalset.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/hdr.h"
#include "engine/render/renderapi.h"
#include "drawfixture.h"
#include "hudfixture.h"
#include "renderentry.h"
#include "scriptfixture.h"
#include "workfolder.h"
#include "wincore/keyboard.h"

namespace framedrawtest {

struct SDraw {
  int vertexCount, triangleCount;
  std::vector<SD3DTLVertex> vertices;
  std::vector<uint16_t> indices;
  int flags;  // the render flags the draw went with
};
std::string gLog;
std::vector<SDraw> gDraws;

void recordingRenderer() {
  gLog.clear();
  gDraws.clear();
  gRenderApi.APIDLLbeginScene = [] { return gLog += "begin ", 1; };
  gRenderApi.APIDLLendScene = [] { return gLog += "end ", 1; };
  gRenderApi.APIDLLclear = [](int flags, uint32_t) { return gLog += "clear" + std::to_string(flags) + " ", 1; };
  // The HUD composes its pictures in render texture 1.
  gRenderApi.APIDLLbeginRenderTexture = [](int target) { return gLog += "rt" + std::to_string(target) + " ", 1; };
  gRenderApi.APIDLLendRenderTexture = [] { return gLog += "/rt ", 1; };
  gRenderApi.APIDLLdrawTLVertices = [](const SD3DTLVertex* v, int n, const uint16_t* idx, int triangles, int flags) {
    gLog += "D ";
    gDraws.push_back(
        {n, triangles, std::vector<SD3DTLVertex>(v, v + n), std::vector<uint16_t>(idx, idx + triangles * 3), flags});
    return 1;
  };
}

// Every printable character 10 wide and 20 high at scale 1.
void makeFont(CFont* font) {
  font->charGap = 0;
  for (int c = 32; c < 127; c++) {
    font->glyphs[c].width = 10;
    font->glyphs[c].height = 20;
    font->glyphs[c].yOffset = 0;
  }
}

// What the view's world pass records with no set loaded: its scene begun, the depth cleared, the
// sky's and the stars' quads.
const std::string kWorldPass = "begin clear2 D D D D D D D D D D D ";
// What the HUD records without a hero: the depth cleared, the weapon picture (background, border,
// icon) and the health picture (background, two frame strips, the bar) each composed in render
// texture 1 (their cards are lit quads, which the recorder does not see).
const std::string kHud = "clear2 rt1 D D D /rt rt1 D D D D /rt ";

class FrameDraw : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("art");
    gPortalSet.freeMemory();  // the views draw an empty world, whatever an earlier test loaded
    drawfixture::startWithWhiteTexture();
    hudfixture::writeHudFiles();
    // The views draw the world, whose backdrop is the game's sky.
    for (const char* sky : {"stars_2", "stars_haze_vertical", "stars_haze_diagonal", "specnoise", "planet02", "moon1",
                            "moon2"})
      drawfixture::writeSolidTexture(sky, 0xFF000000u);
    saved_ = gGame;
    savedCameras_ = gGameCameras;
    savedHDR_ = gHDR.enableHDR;
    gHDR.enableHDR = 0;  // the glow needs render textures, which the recording renderer lacks
    savedScript_ = gScript;
    gScript = &script_;
    openMenu(EMenuId::kNone);
    gMenuFade = 0.0f;
    gFrameDrawState = SFrameDrawState{};
    makeFont(&font_);
    gGame.messageFont = &font_;
    savedMedium_ = gFonts.medium;
    savedDebug_ = gFonts.debug;
    gFonts.medium = gFonts.debug = &font_;
    gLetterbox.blackT = 0;
    resetIdleTimers();
    recordingRenderer();
  }
  void TearDown() override {
    gGame = saved_;
    gGameCameras = savedCameras_;  // the frame rebuilt the view list
    gHDR.enableHDR = savedHDR_;
    gScript = savedScript_;
    gFonts.medium = savedMedium_;
    gFonts.debug = savedDebug_;
    openMenu(EMenuId::kNone);
    gMenuFade = 0.0f;
    gLetterbox.blackT = 0;
    resetIdleTimers();
  }

  testutil::WorkFolder work_;
  CRenderEntryScope renderer_;
  CGame saved_;
  SGameCameraList savedCameras_;
  decltype(gHDR.enableHDR) savedHDR_{};
  CScript script_;
  CScript* savedScript_ = nullptr;
  CFont font_;
  CFont* savedMedium_ = nullptr;
  CFont* savedDebug_ = nullptr;
};

TEST_F(FrameDraw, OrderWithAndWithoutAMenu) {
  gGame.clearFrames = 0;
  const int hud = gOverlay.framesDrawn;
  gGame.drawFrame();
  // The view draws the world through its camera (its own scene begins); nothing 2D is pending.
  EXPECT_EQ(gLog, kWorldPass + kHud + "end ");
  EXPECT_EQ(gOverlay.framesDrawn, hud + 1);

  // A menu over a hidden game: the scene begins without views, the depth clears for the menu.
  gLog.clear();
  openMenu(EMenuId::kFileOptions);
  gMenuFade = 0.0f;  // opening starts the fade-in; this frame comes after it has run out
  gGame.drawFrame();
  EXPECT_EQ(gLog, "begin " + kHud + "clear2 end ");
  // A menu the game shows through draws the views instead of only beginning the scene.
  gLog.clear();
  gMenuFade = 0.5f;
  gGame.drawFrame();
  EXPECT_EQ(gLog, kWorldPass + kHud + "clear2 end ");
}

TEST_F(FrameDraw, BarsAndTheMapHideTheHud) {
  struct {
    EMenuId menu;
    int letterbox;
    bool hud;
  } cases[] = {{EMenuId::kNone, 0, true},
               {EMenuId::kNone, 1, false},
               {EMenuId::kNone, 2, false},
               {EMenuId::kLevelMap, 0, false},
               {EMenuId{7}, 0, true}};  // an id with no screen of its own: the warning popup
  for (const auto& c : cases) {
    openMenu(c.menu);
    gGame.letterboxMode = c.letterbox;
    const int before = gOverlay.framesDrawn;
    gGame.drawFrame();
    EXPECT_EQ(gOverlay.framesDrawn - before, c.hud ? 1 : 0) << int(c.menu) << " " << c.letterbox;
  }
}

TEST_F(FrameDraw, FirstThreeFramesAreClearedTheFourthShown) {
  gGame.clearFrames = 3;
  std::vector<std::string> frames;
  for (int i = 0; i < 4; i++) {
    gLog.clear();
    gGame.drawFrame();
    frames.push_back(gLog);
  }
  const std::string cleared = kWorldPass + kHud + "clear1 end ";
  EXPECT_EQ(frames, (std::vector<std::string>{cleared, cleared, cleared, kWorldPass + kHud + "end "}));
  EXPECT_EQ(gGame.clearFrames, 0);
}

TEST_F(FrameDraw, WobbleGrid) {
  gGame.gamePIXX = 640;
  gGame.gamePIXY = 480;
  gGame.wobbleAmount = 0.5f;
  gGame.dt = 0.1f;
  gFrameDrawState.wobbleTime = 0.0f;
  drawWobbleGrid();
  ASSERT_EQ(gDraws.size(), 1u);
  const SDraw& d = gDraws[0];
  EXPECT_EQ(d.vertexCount, 825);
  EXPECT_EQ(d.triangleCount, 1536);
  // Vertex 0: x -640 swayed by 2 x 0.5 x sin(-640), y -480, texture (-1, -1).
  EXPECT_NEAR(d.vertices[0].x, -640.0f + std::sin(-640.0f), 1e-3);
  EXPECT_FLOAT_EQ(d.vertices[0].y, -480.0f);
  EXPECT_FLOAT_EQ(d.vertices[0].u, -1.0f);
  EXPECT_FLOAT_EQ(d.vertices[0].z, 1.0f);
  EXPECT_FLOAT_EQ(d.vertices[0].rhw, 1.0f);
  // The last column and the last row are transparent, the rest opaque white.
  for (int row = 0; row < 25; row++)
    for (int column = 0; column < 33; column++) {
      const bool edge = row == 24 || column == 32;
      EXPECT_EQ(d.vertices[row * 33 + column].colour, edge ? 0x00FFFFFFu : 0xFFFFFFFFu) << row << "," << column;
    }
  EXPECT_EQ(std::vector<uint16_t>(d.indices.begin(), d.indices.begin() + 6),
            (std::vector<uint16_t>{0, 1, 34, 0, 34, 33}));
  EXPECT_EQ(d.indices.back(), 23 * 33 + 31 + 33);  // the last cell's (v, v+34, v+33) ends at v+33
  // The frame runs the time and ends the wobble once its amount is spent, still drawing that frame.
  gDraws.clear();
  gGame.wobbleActive = 1;
  gGame.wobbleAmount = 0.0f;
  gGame.drawFrame();
  EXPECT_EQ(gGame.wobbleActive, 0);
  EXPECT_FLOAT_EQ(gFrameDrawState.wobbleTime, 0.1f);
  // After the world pass's quads (four corners each), the grid, then the HUD's seven picture quads.
  ASSERT_GE(gDraws.size(), 8u);
  EXPECT_EQ(gDraws[gDraws.size() - 8].vertexCount, 825);
}

// The view's outline is opaque black over whatever the world pass leaves on: a model drawn in its
// last pass (here an effect after the post pass stands for one) hands the fog back switched on,
// and a screen-space draw with fog on would come out in the fog colour on the back end.
TEST_F(FrameDraw, TheViewOutlineIsBlackWhenTheWorldLeavesFogOn) {
  const auto savedEffects = gCoreServices.drawEffects;
  gCoreServices.drawEffects = [](EEffectsStage stage) {
    if (stage == kEffectsAfterPost) CMini3D::enableFog();  // as a model's draw ends
  };
  gRenderApi.APIDLLsetFog = [](float, float, float, float, float) { return 1; };  // a back end with fog
  const uint32_t savedColour = CMini3D::getFogColour();
  const float savedStart = CMini3D::fogStart, savedEnd = CMini3D::fogEnd;
  CMini3D::setFog(200, 40, 40, 10.0f, 100.0f);
  gGame.clearFrames = 0;
  gGame.drawFrame();
  gCoreServices.drawEffects = savedEffects;
  const bool fogLeftOn = CMini3D::isFogEnabled() != 0;
  CMini3D::disableFog();
  CMini3D::setFog(int(savedColour >> 16 & 255), int(savedColour >> 8 & 255), int(savedColour & 255), savedStart,
                  savedEnd);
  EXPECT_TRUE(fogLeftOn);  // the outline hands the fog back as it found it

  // The outline: four one-pixel strips along the view's edges, the world pass's last draws.
  const float right = float(gGame.gamePIXX), bottom = float(gGame.gamePIXY);
  int strips = 0;
  for (const SDraw& d : gDraws) {
    if (d.vertexCount != 4) continue;
    const float w = d.vertices[1].x - d.vertices[0].x, h = d.vertices[3].y - d.vertices[0].y;
    const bool strip = (w == 1.0f && h == bottom) || (h == 1.0f && w == right);
    if (!strip) continue;
    strips++;
    EXPECT_EQ(d.flags & kRenderFog, 0) << "drawn fogged";
    for (const SD3DTLVertex& v : d.vertices) EXPECT_EQ(v.colour, 0xFF000000u);
  }
  EXPECT_EQ(strips, 4);
}

// A fade the script runs in a cinematic covers the picture partly while it ramps: its fill is
// blended with what the frame drew, whatever blending the drawing before it left, at 2 and at 60
// frames a second.
TEST_F(FrameDraw, AScriptFadeIsBlendedWithThePictureWhileItRamps) {
  for (const int framesPerSecond : {2, 60}) {
    SCOPED_TRACE(framesPerSecond);
    gGame.clearFrames = 0;
    gLetterbox.blackT = 0;
    scripttest::loadSource(&script_, "letterbox(true)\nfade(255, 0, 0, 0, 2)\nwait(10)\nend\n");
    gGame.dt = gGame.rawDt = 1.0f / float(framesPerSecond);
    // Frames until half a second of the two-second fade to black has run: a quarter black.
    for (int frame = 0; frame < framesPerSecond / 2; frame++) {
      script_.update();
      gDraws.clear();
      gGame.drawFrame();
    }
    ASSERT_EQ(gGame.letterboxMode, 1);
    ASSERT_NEAR(script_.fadeColour[3], 0.25f, 1e-3);
    const SDraw* fade = nullptr;
    for (const SDraw& d : gDraws)
      if (d.vertexCount == 4 && (d.vertices[0].colour & 0x00FFFFFFu) == 0 && d.vertices[0].colour >> 24 == 63u)
        fade = &d;
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->flags & kRenderAlphaBlendFlags, kRenderAlphaBlendFlags);
  }
  script_.freeMemory();
}

TEST_F(FrameDraw, MessageFadesOverItsLastSecond) {
  snprintf(gGame.messageText, sizeof gGame.messageText, "%s", "hello");
  const struct {
    float time;
    uint32_t alphaByte;
  } cases[] = {{3.0f, 255}, {2.0f, 255}, {1.0f, 255}, {0.5f, 127}, {0.25f, 63}};
  for (const auto& c : cases) {
    gGame.messageTime = c.time;
    drawGameMessage();
    EXPECT_FLOAT_EQ(CMini3D::alpha, std::min(c.time, 1.0f)) << c.time;
    EXPECT_EQ(gMessageText.runs[0].colour, c.alphaByte << 24 | 0xFAE6D2u) << c.time;
  }
  // No time, no message.
  gGame.messageTime = 0.0f;
  CMini3D::setAlpha(1.0f);
  gMessageText.runs[0].colour = 0;
  drawGameMessage();
  EXPECT_EQ(gMessageText.runs[0].colour, 0u);
}

TEST_F(FrameDraw, ThreeLineMessageStartsAt220) {
  gGame.gamePIXX = 640;
  gGame.gamePIXY = 480;
  // Scaled to 0.65 the glyphs are 20 high when 31 high in the font.
  for (int c = 32; c < 127; c++) font_.glyphs[c].height = 31;
  // Three words that wrap one a line in 84 % of 640 pixels.
  std::string word(60, 'w');
  snprintf(gGame.messageText, sizeof gGame.messageText, "%s %s %s", word.c_str(), word.c_str(), word.c_str());
  gGame.messageTime = 2.0f;
  drawGameMessage();
  EXPECT_FLOAT_EQ(font_.scale, 1.0f);  // put back
  font_.scale = 0.65f;
  ASSERT_EQ(font_.charHeight('j'), 20);
  EXPECT_EQ(gMessageText.runs[0].line, 0);
  EXPECT_EQ(gMessageText.runs[2].line, 2);
  EXPECT_EQ(gMessageText.runs[0].y, 220);
}

TEST_F(FrameDraw, OverlayPagesFourAndEight) {
  gGame.overlayPage = 4;
  gGame.drawFrame();
  EXPECT_EQ(gGame.overlayPage, 5);
  EXPECT_EQ(gFrameDrawState.frameRateCount, 1);
  gGame.overlayPage = 8;
  gGame.debugActor = nullptr;
  gGame.drawFrame();
  EXPECT_EQ(gGame.overlayPage, 0);
  gGame.drawFrame();
  EXPECT_EQ(gFrameDrawState.frameRateCount, 0);  // the average restarts while the overlay is off
}

TEST_F(FrameDraw, PageTwoListsTheClassesThatDrewMostFirst) {
  // As the set's drawing leaves the table after a frame.
  gClassDrawStats.count = 4;
  gClassDrawStats.entries[0] = {"CDoor", {10, 30}, 2, "hall"};
  gClassDrawStats.entries[1] = {"CCrate", {40, 120}, 1, ""};
  gClassDrawStats.entries[2] = {"CLamp", {0, 0}, 3, "hall"};
  gClassDrawStats.entries[3] = {"CPipe", {5, 12}, 1, "dock"};
  const SClassDrawStat* listed[kMaxClassDrawStats];
  ASSERT_EQ(listedClassStats(listed), 3);  // the lamp drew nothing: the list stops there
  EXPECT_STREQ(listed[0]->className, "CCrate");
  EXPECT_STREQ(listed[1]->className, "CDoor");
  EXPECT_STREQ(listed[2]->className, "CPipe");
  // A frame drawn on page 2 counts every class from zero; the rooms stay.
  gGame.overlayPage = 1;
  gGame.drawFrame();
  EXPECT_EQ(listedClassStats(listed), 3);
  gGame.overlayPage = 2;
  gGame.drawFrame();
  EXPECT_EQ(listedClassStats(listed), 0);
  EXPECT_EQ(gClassDrawStats.entries[0].rooms, 2);
  gClassDrawStats = SClassDrawStats{};
}

// Page 2's "Fire:" line: what the projectile manager's two passes drew in this frame's views.
TEST_F(FrameDraw, TheFireCountsAreWhatTheProjectilesDrewThisFrame) {
  drawfixture::writeSolidTexture("LBOLT2", 0xFF8080FFu);
  gGame.overlayPage = 2;
  gFire.createLightning(CVector(-1, 0, 6), CVector(1, 0, 6), 0, 0.2f, 0.2f);
  gGame.drawFrame();
  const SDrawCount fire = gFrameDrawState.stats.fire;
  EXPECT_GT(fire.polygons, 0);
  EXPECT_GT(fire.vertices, fire.polygons);
  EXPECT_EQ(fire.polygons, gFire.drawnStats[0]);
  EXPECT_EQ(fire.vertices, gFire.drawnStats[1]);
  EXPECT_LT(fire.polygons, CMini3D::statTriangles) << "the sky and the HUD are not the projectiles'";
  // Nothing flies in the next frame: its count starts from zero.
  gFire.reset();
  gGame.drawFrame();
  EXPECT_EQ(gFrameDrawState.stats.fire.polygons, 0);
  EXPECT_EQ(gFrameDrawState.stats.fire.vertices, 0);
}

TEST_F(FrameDraw, IdleDimFromFiveMinutesGoneAfterAKey) {
  gGame.rawDt = 1.0f;
  gKeyboardIdleTime = gMouseIdleTime = 299.0f;
  gGame.drawIdleDim();
  EXPECT_TRUE(gDraws.empty());
  gKeyboardIdleTime = gMouseIdleTime = 300.0f;
  ASSERT_GE(getIdleTime(), 300.0f);
  const uint32_t expected[] = {64u, 128u, 192u, 192u};
  for (uint32_t alphaByte : expected) {
    gDraws.clear();
    gGame.drawIdleDim();
    ASSERT_EQ(gDraws.size(), 1u);
    EXPECT_EQ(gDraws[0].vertices[0].colour >> 24, alphaByte);
  }
  EXPECT_FLOAT_EQ(gFrameDrawState.idleDim, 0.75f);
  resetIdleTimers();  // a key
  gDraws.clear();
  gGame.drawIdleDim();
  EXPECT_TRUE(gDraws.empty());
  EXPECT_FLOAT_EQ(gFrameDrawState.idleDim, 0.0f);
}

}  // namespace
