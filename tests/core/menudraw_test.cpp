// drawMenu through a recording render table: texts (decoded from a font whose glyphs carry their
// character in u), frames and quads at 640 and 1280 for the title, the pause menu, the quit
// confirmation and a slide from it to the load confirmation; blendMenuText's cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/menus/menu.h"
#include "core/menus/menudraw.h"
#include "core/menus/menuitems.h"
#include "core/menus/menustate.h"
#include "core/state/dfont.h"
#include "core/state/game.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "engine/base/settings.h"
#include "engine/sound/sndmain.h"
#include "core/menus/menusliders.h"
#include "renderentry.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace menudrawtest {

struct SText {
  std::string text;
  float x, y, glyphWidth;
  uint32_t colour;
};
struct SQuad {
  float x0, y0, x1, y1;
  uint32_t colour;
  std::string texture;
};
struct SFrame {  // one pass of a nine-slice box: its outer rectangle
  float x0, y0, x1, y1;
  uint32_t colour;
  std::string texture;
};
std::vector<SText> gTexts;
std::vector<SQuad> gQuads;
std::vector<SFrame> gFrames;
constexpr float kGlyph = 10.0f;

// Glyph quads of one print run are consecutive, on one line and in one colour; a gap of one
// glyph is a space. Shadows (black) are left out.
void decodeGlyphs(const SD3DTLVertex* v, int n) {
  SText* run = nullptr;
  for (int i = 0; i + 3 < n; i += 4) {
    const uint32_t colour = v[i].colour;
    if ((colour & 0xFFFFFF) == 0) {
      run = nullptr;
      continue;
    }
    const char c = char(int(v[i].u * 256.0f));
    const float x0 = v[i].x, x1 = v[i + 2].x, w = x1 - x0;
    if (run && run->colour == colour && run->y == v[i].y) {
      const float end = run->x + run->text.size() * run->glyphWidth;
      const float gap = x0 - end;
      if (std::fabs(gap) < 0.5f) {
        run->text += c;
        continue;
      }
      if (std::fabs(gap - w) < 0.5f) {
        run->text += ' ';
        run->text += c;
        continue;
      }
    }
    gTexts.push_back({std::string(1, c), x0, v[i].y, w, colour});
    run = &gTexts.back();
  }
}

int record(const SD3DTLVertex* v, int n, const uint16_t*, int, int) {
  const std::string texture = getStageTexture(0) ? getStageTexture(0)->name : "";
  if (texture == "MENUFONT.TIF") {
    decodeGlyphs(v, n);
  } else if (n == 16) {
    gFrames.push_back({v[0].x, v[0].y, v[15].x, v[15].y, v[0].colour, texture});
  } else if (n == 4) {
    gQuads.push_back({std::min(v[0].x, v[2].x), std::min(v[0].y, v[2].y), std::max(v[0].x, v[2].x),
                      std::max(v[0].y, v[2].y), v[0].colour, texture});
  }
  return 1;
}

class MenuDraw : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    for (const char* name : {"menuFrameBack.tif", "menuFrameLo.tif", "menuFrameHi.tif", "WHITE.TIF",
                             "menu_background_ingame.tif", "QLTitleText.tif", "MENUFONT.TIF", "GlowBlock2.tif"})
      golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
    gTexts.clear();
    gQuads.clear();
    gFrames.clear();
    saved_ = gDisplay;
    gDisplay.width = GetParam();
    gDisplay.height = GetParam() * 3 / 4;
    // The drawing switches at their start and the whole screen the clip rectangle, whatever an
    // earlier test left.
    CMini3D::resetAllState();
    CMini3D::setViewport(0, 0, float(gDisplay.width), float(gDisplay.height));
    gRenderApi.APIDLLdrawTLVertices = record;
    font_.charGap = 0;
    for (int c = 33; c < 127; c++) {
      SFontGlyph& g = font_.glyphs[c];
      g.width = int(kGlyph);
      g.height = 20;
      g.uLeft = g.uRight = (float(c) + 0.5f) / 256.0f;
    }
    font_.glyphs[' '].width = int(kGlyph);
    font_.glyphs['j'].height = 20;
    snprintf(font_.page.name, sizeof font_.page.name, "%s", "MENUFONT.TIF");
    font_.allocBatch();
    savedFont_ = gFonts.title;
    gFonts.title = &font_;
    resetMenuState();
    gMenuState.menuHighlightTimer.value = 0.5f;
  }
  void TearDown() override {
    gFonts.title = savedFont_;
    gDisplay = saved_;
    resetMenuState();
  }
  // A menu built by hand, settled (no slide).
  void open(EMenuId id, int32_t popup, const char* title, const char* body, std::vector<const char*> labels,
            int32_t inGame = 0) {
    SMenuState& m = gMenuState;
    m.menuId = id;
    m.menuPopup = popup;
    m.menuInGame = inGame;
    snprintf(m.menuTitle, sizeof m.menuTitle, "%s", title);
    snprintf(m.menuBody, sizeof m.menuBody, "%s", body);
    m.menuItemCount = 0;
    for (const char* label : labels) addActionItem(EMenuAction::kExtreme, label, nullptr);
    m.menuSliding = 0;
    m.menuSlideTimer.value = 1.0f;
  }
  // The previous menu becomes what the current one is, as a fresh build does.
  void slideFrom() {
    SMenuState& m = gMenuState;
    m.prevMenuItemCount = m.menuItemCount;
    memcpy(m.prevMenuItems, m.menuItems, sizeof m.prevMenuItems);
    memcpy(m.prevMenuTitle, m.menuTitle, sizeof m.prevMenuTitle);
    memcpy(m.prevMenuBody, m.menuBody, sizeof m.prevMenuBody);
    m.prevMenuPopup = m.menuPopup;
    for (SMenuItem& item : m.menuItems) item.label[0] = 0;
  }
  void draw() {
    gTexts.clear();
    gQuads.clear();
    gFrames.clear();
    drawMenu();
    font_.flush();
  }
  const SText* text(const std::string& s) {
    for (const SText& t : gTexts)
      if (t.text == s) return &t;
    return nullptr;
  }
  float s() const { return float(GetParam()) / 640.0f; }
  float w() const { return float(GetParam()); }
  float h() const { return float(GetParam() * 3 / 4); }
  float glyphH() const { return std::floor(20.0f * 0.5f * s() + 0.5f); }

  CRenderEntryScope renderer_;
  CFont font_;
  CFont* savedFont_ = nullptr;
  SDisplay saved_;
};

TEST_P(MenuDraw, NoMenuDrawsNothingAndFlushesNothing) {
  open(EMenuId::kNone, 0, "", "", {"Resume"});
  gMenuState.menuId = EMenuId::kNone;
  font_.printAt(0, 0, 0xFFFFFFFF, 0, "x");  // pending: a flush would send it
  drawMenu();
  EXPECT_TRUE(gQuads.empty());
  EXPECT_TRUE(gFrames.empty());
  EXPECT_TRUE(gTexts.empty());
  EXPECT_EQ(font_.vertexCount, 4);
}

TEST_P(MenuDraw, TitleScreenBackgroundPictureAndPrompt) {
  open(EMenuId::kTitle, 0, "", "", {"Press ENTER"});
  draw();
  ASSERT_EQ(gQuads.size(), 4u);
  EXPECT_EQ(gQuads[0].colour, 0xFF000000u);
  EXPECT_EQ(gQuads[0].texture, "WHITE.TIF");
  EXPECT_EQ(gQuads[2].texture, "menu_background_ingame.tif");
  EXPECT_FLOAT_EQ(gQuads[2].x1 - gQuads[2].x0, w());
  const SQuad& title = gQuads[3];
  EXPECT_EQ(title.texture, "QLTitleText.tif");
  EXPECT_EQ(title.colour, 0xFFFFFFFFu);
  EXPECT_NEAR((title.x0 + title.x1) / 2, w() / 2, 0.01f);
  EXPECT_NEAR((title.y0 + title.y1) / 2, h() / 2 + 58 * s(), 0.01f);
  EXPECT_NEAR(title.x1 - title.x0, 512 * s(), 0.01f);
  EXPECT_NEAR(title.y1 - title.y0, 128 * s(), 0.01f);
  const SText* prompt = text("Press ENTER");
  ASSERT_NE(prompt, nullptr);
  EXPECT_NEAR(prompt->glyphWidth, kGlyph * s(), 0.01f);  // printed at scale s
  EXPECT_NEAR(prompt->x + prompt->text.size() * prompt->glyphWidth / 2, w() / 2, 1.0f);
  EXPECT_NEAR(prompt->y, std::floor(h() * 5 / 6) - 0.5f * s(), 0.01f);
  EXPECT_TRUE(gFrames.empty());

  // Half way through the first half of its slide the picture and the prompt are invisible.
  gMenuState.menuSliding = 1;
  gMenuState.menuSlideTimer.value = 0.25f;
  draw();
  EXPECT_EQ(gQuads[3].colour, 0u);
  ASSERT_NE(text("Press ENTER"), nullptr);
  EXPECT_EQ(text("Press ENTER")->colour >> 24, 0u);
  EXPECT_EQ(CMini3D::alpha, 1.0f);
}

TEST_P(MenuDraw, PauseMenuDimsTheLevelAndDrawsItsSidePanels) {
  open(EMenuId::kPause, 0, "PAUSE", "", {"Resume", "Options", "Exit Level"}, 1);
  gMenuState.menuSelection = 1;
  drawMenu();
  EXPECT_EQ(font_.vertexCount > 0, true);  // over a level the game loop flushes
  font_.flush();
  ASSERT_GE(gQuads.size(), 1u);
  EXPECT_EQ(gQuads[0].colour, 0xBE000000u);
  // Title and body panels, three passes each; then the weapons panel's two frames.
  ASSERT_EQ(gFrames.size(), 12u);
  const float panelX = (45 + 25 + 72) * s(), firstRow = (60 + 62) * s();
  EXPECT_NEAR((gFrames[0].x0 + gFrames[0].x1) / 2, panelX, 0.01f);
  EXPECT_NEAR((gFrames[0].y0 + gFrames[0].y1) / 2, firstRow - 2.5f * glyphH(), 0.01f);
  EXPECT_NEAR(gFrames[0].y1 - gFrames[0].y0, (275 + 24) * s(), 0.01f);  // corners overhang by 12 s each side
  EXPECT_NEAR((gFrames[3].y0 + gFrames[3].y1) / 2, 298 * s() * 0.47f + firstRow, 0.01f);
  EXPECT_NEAR(gFrames[3].x1 - gFrames[3].x0, (160 + 24) * s(), 0.01f);
  ASSERT_NE(text("PAUSE"), nullptr);
  EXPECT_EQ(text("PAUSE")->colour, 0xFFEADAC6u);
  const char* labels[3] = {"Resume", "Options", "Exit Level"};
  for (int i = 0; i < 3; i++) {
    const SText* row = text(labels[i]);
    ASSERT_NE(row, nullptr) << labels[i];
    EXPECT_NEAR(row->x, 70 * s() - (i == 1 ? 0.55f : 0.5f) * s() * 0.5f, 0.01f) << labels[i];
    EXPECT_NEAR(row->y, std::floor(firstRow + i * glyphH()) - (i == 1 ? 0.55f : 0.5f) * s() * 0.5f, 0.01f);
    EXPECT_EQ(row->colour, i == 1 ? pulseMenuColour(0xFF813525, 0xFFFFE2C8) : 0xFFC8C8C8u);
  }
}

TEST_P(MenuDraw, QuitConfirmationBoxesBodyAndRows) {
  open(EMenuId::kQuitConfirm, 1, "Quit game?", "All progress will be lost.", {"Yes", "No"}, 1);
  gMenuState.menuSelection = 1;
  draw();
  const float gh = glyphH();
  const SText* title = text("Quit game?");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->colour, 0xFFF0F0F0u);
  EXPECT_NEAR(title->x + 5 * title->glyphWidth, w() / 2, 1.0f);
  // The title box: half the screen wide with a body, 1.5 lines high; stored for the next slide.
  ASSERT_EQ(gFrames.size(), 6u);
  EXPECT_FLOAT_EQ(gMenuFrames.box.width, w() / 2);
  EXPECT_FLOAT_EQ(gMenuFrames.box.height, 1.5f * gh);
  EXPECT_FLOAT_EQ(gMenuFrames.box.y, h() / 3 + gh / 2);
  // The body starts the rows; "Yes" one empty line below it, each a line apart.
  const float top = h() / 3 + 3 * gh;
  const SText* body = text("All progress will be lost.");
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->y, std::floor(top) - 0.25f * s(), 0.01f);
  ASSERT_NE(text("Yes"), nullptr);
  ASSERT_NE(text("No"), nullptr);
  EXPECT_NEAR(text("Yes")->y, std::floor(top + 2 * gh) - 0.25f * s(), 0.01f);
  EXPECT_NEAR(text("No")->y, std::floor(top + 3 * gh) - 0.275f * s(), 0.01f);
  EXPECT_NEAR(text("No")->x + text("No")->glyphWidth, w() / 2, 1.0f);
  EXPECT_EQ(text("No")->colour, pulseMenuColour(0xFF813525, 0xFFFFE2C8));
  // The list box spans body to last row, at the title box's x.
  EXPECT_FLOAT_EQ(gMenuFrames.list.x, w() / 2);
  EXPECT_FLOAT_EQ(gMenuFrames.list.height, 1.5f * gh + 3 * gh);
  EXPECT_FLOAT_EQ(gMenuFrames.list.y, (gh + top + top + 3 * gh) / 2);
  EXPECT_FLOAT_EQ(gMenuFrames.list.width, w() / 2);
}

TEST_P(MenuDraw, SlideBetweenTwoConfirmationsMorphsTheBoxesAndTexts) {
  open(EMenuId::kQuitConfirm, 1, "Quit game?", "All progress will be lost.", {"Yes", "No"}, 1);
  draw();
  const SMenuFrame oldBox = gMenuFrames.box;
  slideFrom();
  open(EMenuId::kLoadConfirm, 1, "Load?", "", {"Yes", "No"}, 1);
  gMenuState.menuSliding = 1;
  gMenuState.menuSlideTimer.value = 0.25f;
  draw();
  EXPECT_EQ(gMenuState.menuSlideTimer.rate, 4.0f);
  EXPECT_NE(text("Quit"), nullptr);  // the old title shrinking from its end
  EXPECT_EQ(gMenuFrames.box.width, oldBox.width);  // the stored box stays while sliding
  const float newWidth = 1.2f * 5 * kGlyph * 0.5f * s();
  const float mixed = std::max(newWidth, 1.2f * 3 * kGlyph * 0.5f * s()) * 0.25f + oldBox.width * 0.75f;
  ASSERT_GE(gFrames.size(), 3u);
  EXPECT_NEAR(gFrames[0].x1 - gFrames[0].x0, std::max(mixed, 40 * s()) + 24 * s(), 0.05f);
  gMenuState.menuSlideTimer.value = 0.75f;
  draw();
  EXPECT_NE(text("Lo"), nullptr);  // the new title growing from its start
  gMenuState.menuSliding = 0;
  gMenuState.menuSlideTimer.value = 1.0f;
  draw();
  EXPECT_NE(text("Load?"), nullptr);
  EXPECT_EQ(gMenuState.menuSlideTimer.rate, 4.0f);
}

TEST_P(MenuDraw, SlideIntoADialogShowsThreeGhostsWhereTheBoxStood) {
  open(EMenuId::kPause, 0, "PAUSE", "", {"Resume", "Exit Level"}, 1);
  draw();
  const SMenuFrame oldBox = gMenuFrames.box;
  slideFrom();
  open(EMenuId::kQuitConfirm, 1, "Quit game?", "", {"Yes", "No"}, 1);
  gMenuState.menuSliding = 1;
  gMenuState.menuSlideTimer.value = 0.25f;
  draw();
  EXPECT_EQ(gMenuState.menuSlideTimer.rate, 1.5f);
  ASSERT_GE(gFrames.size(), 9u);
  const float a = 0.5f, d1 = 15 * s() * (1 - std::sin(a * 3.14159265f / 2)), d2 = 5 * s() * (1 - a);
  EXPECT_NEAR((gFrames[0].x0 + gFrames[0].x1) / 2, oldBox.x + d1, 0.01f);
  EXPECT_NEAR((gFrames[0].y0 + gFrames[0].y1) / 2, oldBox.y + d2, 0.01f);
  EXPECT_NEAR((gFrames[3].x0 + gFrames[3].x1) / 2, oldBox.x - d2, 0.01f);
  EXPECT_EQ(gFrames[1].colour >> 24, uint32_t(a * 255));  // the frame pass at the ghosts' alpha
  EXPECT_EQ(text("Yes"), nullptr);  // the rows come in during the second half
}

TEST_P(MenuDraw, ToggleAndSliderRows) {
  open(EMenuId::kButtonCapture, 0, "", "", {});
  addToggleItem(EMenuAction::kExtreme, "Invert", "Off", "On", 1);
  addValueItem(EMenuAction::kSideMoveLeft, "Volume", 0.5f, "Volume");
  gMenuState.menuSelection = 0;
  draw();
  const SText* on = text("On");
  const SText* off = text("Off");
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  EXPECT_NEAR(on->glyphWidth, kGlyph * 0.55f * s(), 0.01f);  // chosen: larger and brighter
  EXPECT_NEAR(off->glyphWidth, kGlyph * 0.5f * s(), 0.01f);
  EXPECT_EQ(off->colour, 0xFF813525u);
  const float right = w() - 45 * s();
  EXPECT_NEAR(on->x + 2 * on->glyphWidth, right + 1, 1.0f);
  // The slider: an outline and a fill half as wide, in the unselected colours.
  std::vector<SQuad> rects;
  for (const SQuad& q : gQuads)
    if (q.texture == "WHITE.TIF" && (q.colour & 0xFFFFFF) != 0) rects.push_back(q);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].colour & 0xFFFFFF, 0x00005Au);
  EXPECT_EQ(rects[1].colour & 0xFFFFFF, 0x00008Eu);
  EXPECT_NEAR(rects[0].x1, int(right + 2) + 1, 0.01f);
  EXPECT_NEAR(rects[1].x0, int(right - 178 * s()), 0.01f);
  EXPECT_NEAR(rects[1].x1, int(right - 89 * s()) + 1, 0.01f);
}

// The options screen as the player opens it with the effects silenced: that slider's outline
// stands empty (the fill's corners are inclusive, so a fill of no width would still show a
// column), while the music slider at its top is full.
TEST_P(MenuDraw, ASilencedVolumeShowsAnEmptySlider) {
  const float savedVolumes[2] = {getSfxChannelVol(0), getSfxChannelVol(1)};
  const float savedBrightness = gGameBrightness;
  gGameBrightness = 0.5f;
  setSfxChannelVol(0, 0.0f);
  setSfxChannelVol(1, kMusicVolumeMost);
  openMenu(EMenuId::kOptions);
  ASSERT_EQ(gMenuState.menuItems[1].action, EMenuAction::kEffectsVolume);
  ASSERT_EQ(gMenuState.menuItems[2].action, EMenuAction::kMusicVolume);
  gMenuState.menuSliding = 0;  // a list menu does not slide
  draw();
  setSfxChannelVol(0, savedVolumes[0]);
  setSfxChannelVol(1, savedVolumes[1]);
  gGameBrightness = savedBrightness;
  std::vector<SQuad> outlines, fills;
  for (const SQuad& q : gQuads) {
    if (q.texture != "WHITE.TIF") continue;
    if ((q.colour & 0xFFFFFF) == 0x00005Au) outlines.push_back(q);
    if ((q.colour & 0xFFFFFF) == 0x00008Eu) fills.push_back(q);
  }
  ASSERT_EQ(outlines.size(), 3u);  // effects, music, brightness; the aim speed row is selected
  ASSERT_EQ(fills.size(), 2u);
  for (const SQuad& fill : fills) EXPECT_GT(fill.y0, outlines[0].y1);  // none in the effects row
  const float right = w() - 45 * s() - 25 * s();  // the side panels move the rows in
  EXPECT_NEAR(fills[0].x1, int(right) + 1, 0.01f);  // music: full
}

// In game the shade only darkens the level; in the front end it lays the black, the drifting glow
// block and the backdrop picture over the whole screen.
TEST_P(MenuDraw, TheShadeDarkensTheLevelOrLaysTheGlowingBackdrop) {
  gMenuState.menuInGame = 1;
  drawMenuShade();
  ASSERT_EQ(gQuads.size(), 1u);
  EXPECT_EQ(gQuads[0].colour, 0xBE000000u);
  EXPECT_EQ(gQuads[0].texture, "WHITE.TIF");
  EXPECT_FLOAT_EQ(gQuads[0].x1 - gQuads[0].x0, w());
  EXPECT_FLOAT_EQ(gQuads[0].y1 - gQuads[0].y0, h());

  gMenuState.menuInGame = 0;
  const int32_t savedTicks = gFrameTicks;
  gFrameTicks = 65536;  // a second a frame
  float glowX[2] = {};
  for (float& x : glowX) {
    gQuads.clear();
    drawMenuShade();
    ASSERT_EQ(gQuads.size(), 3u);
    EXPECT_EQ(gQuads[0].texture, "WHITE.TIF");
    EXPECT_EQ(gQuads[0].colour, 0xFF000000u);
    EXPECT_EQ(gQuads[1].texture, "GlowBlock2.tif");
    EXPECT_FLOAT_EQ(gQuads[1].y1 - gQuads[1].y0, h());
    EXPECT_EQ(gQuads[2].texture, "menu_background_ingame.tif");
    EXPECT_FLOAT_EQ(gQuads[2].x1 - gQuads[2].x0, w());
    x = (gQuads[1].x0 + gQuads[1].x1) / 2;
  }
  gFrameTicks = savedTicks;
  // It drifts a twentieth of the screen a second, coming round at the right edge.
  EXPECT_NEAR(std::fmod(glowX[1] - glowX[0] + w(), w()), w() / 20, 0.01f * w());
}

INSTANTIATE_TEST_SUITE_P(Widths, MenuDraw, testing::Values(640, 1280));

TEST(BlendMenuText, ShrinksTheOldThenGrowsTheNew) {
  struct Case {
    const char* oldText;
    const char* newText;
    float t;
    const char* expected;
  } cases[] = {
      {"abcd", "wxyz", -1.0f, "abcd"}, {"abcd", "wxyz", 0.0f, "abcd"}, {"abcd", "wxyz", 0.25f, "ab"},
      {"abcd", "wxyz", 0.49f, ""},     {"abcd", "wxyz", 0.5f, ""},     {"abcd", "wxyz", 0.75f, "wx"},
      {"abcd", "wxyz", 1.0f, "wxyz"},  {"abcd", "wxyz", 2.0f, "wxyz"}, {"", "wxyz", 0.1f, ""},
  };
  for (const Case& c : cases) {
    char out[16] = "garbage";
    blendMenuText(c.oldText, c.newText, out, sizeof out, c.t);
    EXPECT_STREQ(out, c.expected) << c.t;
  }
  // Only 512 characters count, and the buffer is never overrun.
  std::string longText(600, 'a');
  char big[700];
  blendMenuText(longText.c_str(), "", big, sizeof big, 0.0f);
  EXPECT_EQ(strlen(big), 512u);
  char small[8];
  blendMenuText(longText.c_str(), "", small, sizeof small, 0.0f);
  EXPECT_EQ(strlen(small), 7u);
}

}  // namespace menudrawtest
