// The credits: the file's lines and colours as a table of texts, the full-screen roll's length
// on a stepped clock and its exit key, the level's lines under a menu, and the pulse clock.
#include "core/menus/credits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/menus/menu.h"
#include "core/menus/menusave.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/state/dfont.h"
#include "core/state/services.h"
#include "engine/base/kvstream.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "renderentry.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "wincore/keyboard.h"
#include "workfolder.h"

namespace creditstest {

struct SLine {
  std::string text;
  uint32_t colour;
};

std::vector<SLine> readText(const std::string& file, int32_t* countOut = nullptr) {
  std::string copy = file;
  CInStreamMemory in(copy.data(), int(copy.size()));
  char* lines[kMaxCreditLines] = {};
  const int32_t count = readCreditLines(&in, lines);
  std::vector<SLine> out;
  for (int32_t i = 0; i < count; i++) out.push_back({creditLineText(lines[i]), creditLineColour(lines[i])});
  freeCreditText(lines, count);
  if (countOut) *countOut = count;
  return out;
}

// Every line read is counted as held until it is freed; freeing an empty entry changes nothing.
TEST(CreditLines, HeldUntilFreed) {
  const int32_t before = creditLinesHeld();
  std::string text = "A\nB\nC\n";
  CInStreamMemory in(text.data(), int(text.size()));
  char* lines[kMaxCreditLines] = {};
  ASSERT_EQ(readCreditLines(&in, lines), 3);
  EXPECT_EQ(creditLinesHeld(), before + 3);
  freeCreditText(lines, 1);
  freeCreditText(lines, 3);  // the first is null by now
  EXPECT_EQ(creditLinesHeld(), before);
}

TEST(CreditLines, TagsColoursAndLimits) {
  struct Case {
    const char* file;
    std::vector<SLine> lines;
  };
  const Case cases[] = {
      {"/bTHANKS\n", {{"THANKS", kCreditHeadingColour}}},
      {"/xTHANKS\r\n", {{"THANKS", kCreditTextColour}}},
      {"THANKS", {{"THANKS", kCreditTextColour}}},
      {"/b\n/x\n", {{"", kCreditHeadingColour}, {"", kCreditTextColour}}},
      {"/\n", {{"", kCreditTextColour}}},  // a lone slash shows nothing and reads nothing past it
      {"\n\nA\n", {{"", kCreditTextColour}, {"", kCreditTextColour}, {"A", kCreditTextColour}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::vector<SLine> got = readText(c.file);
    ASSERT_EQ(got.size(), c.lines.size()) << c.file;
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_EQ(got[i].text, c.lines[i].text) << c.file;
      EXPECT_EQ(got[i].colour, c.lines[i].colour) << c.file;
    }
  }
  std::string many;
  for (int i = 0; i < 1030; i++) many += "line " + std::to_string(i) + "\n";
  int32_t count = 0;
  const std::vector<SLine> first = readText(many, &count);
  EXPECT_EQ(count, 1024);
  EXPECT_EQ(first.back().text, "line 1023");
  const std::vector<SLine> longLine = readText(std::string(300, 'A') + "\nB\n");
  ASSERT_EQ(longLine.size(), 2u);
  EXPECT_EQ(longLine[0].text.size(), 255u);
  EXPECT_EQ(longLine[1].text, "B");
}

// A fixed clock: every reading 1/32 s after the last, so that a frame moves the roll one pixel.
uint32_t gClockReading = 0;
int32_t gClockReads = 0;
int32_t gEscAtRead = -1;
uint32_t steppedClock() {
  if (++gClockReads == gEscAtRead) gKeyboard->pressKey(kKeyEsc);
  return gClockReading += kTicksPerFrameUnit * 65536 / 32;
}
int gPresents = 0;
int countPresent() { return ++gPresents; }
int drawNothing(const SD3DTLVertex*, int, const uint16_t*, int, int) { return 1; }

class Credits : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"CREDITFONT.TIF", "credit_background.tif"})
      golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
    savedDisplay_ = gDisplay;
    gDisplay.width = 640;
    gDisplay.height = 480;
    CMini3D::resetAllState();
    gRenderApi.APIDLLdrawTLVertices = drawNothing;
    gRenderApi.APIDLLpresent = countPresent;
    for (int c = 32; c < 127; c++) {
      font_.glyphs[c].width = 10;
      font_.glyphs[c].height = 20;
    }
    snprintf(font_.page.name, sizeof font_.page.name, "%s", "CREDITFONT.TIF");
    font_.allocBatch();
    savedFont_ = gFonts.title;
    gFonts.title = &font_;
    gGame.setTimeFactor(1.0f, 0.0f);
    gPresents = 0;
    gClockReading = 0;
    gClockReads = 0;
    gEscAtRead = -1;
    setFrameClock(steppedClock);
    std::filesystem::create_directory("data");
  }
  void TearDown() override {
    setFrameClock(nullptr);
    freeCreditLines();
    resetInput();
    setPadArrowKeys(0);
    gFonts.title = savedFont_;
    gDisplay = savedDisplay_;
  }
  void writeCredits(int lines) {
    FILE* f = fopen("data/credits.txt", "wb");
    for (int i = 0; i < lines; i++) fprintf(f, "%s\r\n", i % 5 ? "Name" : "/bHEADING");
    fclose(f);
  }
  float seconds() const { return float(gClockReads - 1) / 32.0f; }  // the first reading starts the timer

  testutil::WorkFolder work_;
  CRenderEntryScope renderer_;
  CFont font_;
  CFont* savedFont_ = nullptr;
  SDisplay savedDisplay_;
};

TEST_F(Credits, RollEndsWhenTheTextHasLeftTheTop) {
  writeCredits(30);
  gGame.rollCredits();
  // 480 pixels until the first line reaches the top and 600 more for the text, at 32 a second.
  EXPECT_NEAR(seconds(), (480.0f + 600.0f) / 32.0f, 0.05f);
  EXPECT_EQ(gPresents, gClockReads - 1);  // the last frame drawn is not shown
  EXPECT_EQ(getPadArrowKeys(), 0);
}

TEST_F(Credits, EmptyTextShowsTheBackgroundForFifteenSeconds) {
  writeCredits(0);
  gGame.rollCredits();
  EXPECT_NEAR(seconds(), 15.0f, 0.05f);
}

TEST_F(Credits, EscEndsTheRollSooner) {
  writeCredits(30);
  gEscAtRead = 100;
  gGame.rollCredits();
  EXPECT_EQ(gClockReads, 100);
  EXPECT_FALSE(gKeyboard->isKeyDown(kKeyEsc));  // the input is reset after the roll
}

TEST_F(Credits, MissingFileGivesNoRollAndNoLines) {
  gGame.rollCredits();
  EXPECT_EQ(gPresents, 0);
  gCredits.scrollY = 100.0f;
  loadCreditLines();
  EXPECT_EQ(gCredits.lineCount, 0);
  EXPECT_EQ(gCredits.scrollY, 100.0f);  // not reset
}

TEST_F(Credits, LevelLinesStandStillUnderAMenuAndFreeingClearsTheFlag) {
  writeCredits(12);
  loadCreditLines();
  ASSERT_EQ(gCredits.lineCount, 12);
  EXPECT_EQ(gCredits.scrollY, 480.0f);
  gGame.showExitPrompt = 1;
  gGame.dt = 0.5f;
  gMenuState.menuId = EMenuId::kPause;
  drawPressStartPrompt();
  EXPECT_EQ(gCredits.scrollY, 480.0f);
  EXPECT_EQ(font_.scale, 1.0f);  // the prompt's half scale is put back
  gMenuState.menuId = EMenuId::kNone;
  drawPressStartPrompt();
  EXPECT_EQ(gCredits.scrollY, 464.0f);
  // Once the text has left the top it stays where it is.
  gCredits.scrollY = -12.0f * 10.0f - 1.0f;
  drawPressStartPrompt();
  EXPECT_EQ(gCredits.scrollY, -121.0f);
  freeCreditLines();
  EXPECT_EQ(gCredits.lineCount, 0);
  EXPECT_EQ(gGame.showExitPrompt, 0);
}

float gPlayTime = 0.0f;
float playTime() { return gPlayTime; }

TEST(QuickSavePrompt, OpensOnlyWhenTheSaveHasPlayTime) {
  resetMenuState();
  gCoreServices.savedPlayTime = playTime;
  gPlayTime = 0.0f;
  openQuickSavePrompt();
  EXPECT_EQ(gMenuState.menuId, EMenuId::kNone);
  EXPECT_EQ(gMenuState.quickSaveRequested, 0);
  gPlayTime = 12.0f;
  openMenu(EMenuId::kPause);
  openQuickSavePrompt();
  EXPECT_EQ(gMenuState.menuId, EMenuId::kQuickSavePrompt);
  EXPECT_EQ(gMenuState.quickSaveRequested, 1);
  EXPECT_EQ(gMenuState.menuStackDepth, 1);
  resetMenuState();
}

TEST(MenuPulse, WrapsAtTwoSecondsOfRealTime) {
  gMenuState.menuPulse = 1.9f;
  gGame.rawDt = 0.25f;
  gGame.dt = 1.0f;  // the time factor does not reach it
  advanceMenuPulse();
  EXPECT_NEAR(gMenuState.menuPulse, 0.15f, 1e-5f);
}

}  // namespace creditstest
