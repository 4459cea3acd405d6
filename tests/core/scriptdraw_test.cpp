// The script's cinematic layer through a recording render table: bars that come in over 0.35 s
// and go out keeping their shape, fades on the unscaled frame time, the faintest fade left out,
// no bars on a wide screen, a subtitle cut at 16 runs, and the menu drawn without subtitles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/game/messagetext.h"
#include "core/game/script.h"
#include "core/menus/menustate.h"
#include "core/state/dfont.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "drawfixture.h"
#include "renderentry.h"
#include "workfolder.h"

namespace scriptdrawtest {

// Filled rectangles and glyphs as the renderer receives them: corners and colour.
struct SQuad {
  float x0, y0, x1, y1;
  uint32_t colour;
};
std::vector<SQuad> gQuads;

class ScriptDraw : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("art");
    CMini3D::resetAllState();  // whatever clipping and view earlier tests left
    drawfixture::startWithWhiteTexture();
    saved_ = gGame;
    gQuads.clear();
    gRenderApi.APIDLLdrawTLVertices = [](const SD3DTLVertex* v, int n, const uint16_t*, int, int) {
      for (int i = 0; i + 3 < n; i += 4) gQuads.push_back({v[i].x, v[i].y, v[i + 2].x, v[i + 2].y, v[i].colour});
      return 1;
    };
    font_.charGap = 0;
    for (int c = 32; c < 127; c++) {
      font_.glyphs[c].width = 10;
      font_.glyphs[c].height = 20;
    }
    font_.allocBatch();
    savedMedium_ = gFonts.medium;
    savedTitle_ = gFonts.title;
    gFonts.medium = gFonts.title = &font_;
    gLetterbox.blackT = 0;
    gLetterbox.lastMode = 0;
    gWideAspectMode = 0;
    gGame.gamePIXX = 640;
    gGame.gamePIXY = 480;
    CMini3D::setViewport(0, 0, 640, 480);
  }
  void TearDown() override {
    gGame = saved_;
    gFonts.medium = savedMedium_;
    gFonts.title = savedTitle_;
    gLetterbox.blackT = 0;
    gWideAspectMode = 0;
  }
  // One frame of the layer at the given unscaled frame time; the quads it drew.
  std::vector<SQuad> frame(float rawDt) {
    gGame.rawDt = rawDt;
    gGame.dt = rawDt * 0.25f;  // slow motion must not slow the layer
    gQuads.clear();
    script_.draw();
    return gQuads;
  }

  testutil::WorkFolder work_;
  CRenderEntryScope renderer_;
  CGame saved_;
  CScript script_;
  CFont font_;
  CFont* savedMedium_ = nullptr;
  CFont* savedTitle_ = nullptr;
};

TEST_F(ScriptDraw, BarsComeInOverFourFramesOfATenth) {
  gGame.letterboxMode = 1;
  const float expected[] = {0.2857143f, 0.5714286f, 0.8571429f, 1.0f};
  for (float t : expected) {
    const std::vector<SQuad> quads = frame(0.1f);
    EXPECT_NEAR(gLetterbox.blackT, t, 1e-5);
    ASSERT_EQ(quads.size(), 2u);  // top and bottom
    const int h = script_.getLetterboxHeight();
    EXPECT_GT(h, 0);
    EXPECT_FLOAT_EQ(quads[0].y1, float(h));      // top bar: rows 0 .. h - 1
    EXPECT_FLOAT_EQ(quads[1].y0, float(480 - h));  // bottom bar: the last h rows
    EXPECT_EQ(quads[0].colour, 0xFF000000u);
  }
  // Full height: the safe top and three character heights of the subtitle font.
  EXPECT_EQ(script_.getLetterboxHeight(), gGame.getSafeTop() + 60);
}

TEST_F(ScriptDraw, BottomOnlyBarsSlideOutAlone) {
  gGame.letterboxMode = 2;
  for (int i = 0; i < 4; i++) EXPECT_EQ(frame(0.1f).size(), 1u);
  gGame.letterboxMode = 0;
  std::vector<SQuad> quads = frame(0.1f);
  EXPECT_NEAR(gLetterbox.blackT, 1.0f - 0.2857143f, 1e-5);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_GT(quads[0].y0, 240.0f);
  for (int i = 0; i < 3; i++) frame(0.1f);
  EXPECT_EQ(gLetterbox.blackT, 0.0f);
  EXPECT_TRUE(frame(0.1f).empty());
}

TEST_F(ScriptDraw, FadeToBlackAndBack) {
  // fade (255, 0, 0, 0, 2): red, green, blue, alpha as the command stores them.
  for (int i = 0; i < 4; i++) script_.fadeTarget[i] = 0.0f;
  script_.fadeTarget[3] = 1.0f;
  script_.fadeTime = 2.0f;
  frame(0.5f);
  EXPECT_NEAR(script_.fadeColour[3], 0.25f, 1e-5);
  frame(0.5f);
  EXPECT_NEAR(script_.fadeColour[3], 0.5f, 1e-5);
  frame(0.5f);
  std::vector<SQuad> quads = frame(0.5f);
  EXPECT_FLOAT_EQ(script_.fadeColour[3], 1.0f);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].colour, 0xFF000000u);
  EXPECT_EQ(script_.fadeTime, 0.0f);
  // fade (0, 0, 0, 0, 1): back over a second.
  script_.fadeTarget[3] = 0.0f;
  script_.fadeTime = 1.0f;
  quads = frame(0.5f);
  EXPECT_NEAR(script_.fadeColour[3], 0.5f, 1e-5);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].colour >> 24, 127u);
  EXPECT_TRUE(frame(0.5f).empty());
  // A time of 0 changes in the next frame.
  script_.fadeTarget[3] = 1.0f;
  script_.fadeTime = 0.0f;
  frame(0.01f);
  EXPECT_EQ(script_.fadeColour[3], 1.0f);
}

TEST_F(ScriptDraw, FaintestFadeIsNotDrawn) {
  script_.fadeTarget[3] = script_.fadeColour[3] = 1.0f / 255.0f;
  EXPECT_TRUE(frame(0.1f).empty());
  script_.fadeTarget[3] = script_.fadeColour[3] = 2.0f / 255.0f;
  EXPECT_EQ(frame(0.1f).size(), 1u);
}

TEST_F(ScriptDraw, NoBarsOnAWideScreen) {
  gWideAspectMode = 1;
  gGame.letterboxMode = 1;
  for (int i = 0; i < 4; i++) EXPECT_TRUE(frame(0.1f).empty());
  EXPECT_EQ(script_.getLetterboxHeight(), 0);
}

TEST_F(ScriptDraw, SubtitlePastSixteenRunsShowsWhatFits) {
  // Twenty words that each fill a line of half the screen.
  std::string text;
  for (int i = 0; i < 20; i++) text += std::string(30, char('a' + i)) + " ";
  snprintf(script_.currentMessage, sizeof script_.currentMessage, "%s", text.c_str());
  frame(0.1f);
  EXPECT_EQ(gMessageText.runs[15].text[0], 'p');  // the sixteenth word is the last run
  // Without bars the block sits on the bottom safe margin.
  int bottom = 0;
  for (int i = 0; i < 16; i++) bottom = std::max(bottom, gMessageText.runs[i].y + gMessageText.runs[i].height);
  EXPECT_LE(bottom, 480 - gGame.getSafeTop());
}

TEST_F(ScriptDraw, MenuDrawnWithSubtitlesOff) {
  gGame.subtitleMode = 0;
  snprintf(script_.currentMessage, sizeof script_.currentMessage, "%s", "spoken");
  script_.menuActive = true;
  script_.menuItemCount = 2;
  script_.menuSelection = 1;
  snprintf(script_.menuItemTags[0], kScriptTagSize, "%s", "yes");
  snprintf(script_.menuItemTags[1], kScriptTagSize, "%s", "no");
  // The menu steps the pulse clock by the frame: 1.9 + 0.1 wraps to 0, the first pulse colour.
  gMenuState.menuPulse = 1.9f;
  frame(0.1f);
  font_.flush();
  // The missing tags' texts, nothing of the subtitle: glyphs in the normal and the selected colour.
  bool normal = false, selected = false;
  for (const SQuad& q : gQuads) {
    normal |= q.colour == 0xFFC8C8C8u;
    selected |= q.colour == 0xFF813525u;
  }
  EXPECT_TRUE(normal);
  EXPECT_TRUE(selected);
}

}  // namespace
