// System fonts: Japanese text from a translation table drawn through a face fontconfig picks,
// the queue, clipping at the frame's edges and the surface's life.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/state/dfont.h"
#include "demofonts.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/osfont.h"
#include "engine/render/texture.h"
#include "podfixture.h"
#include "softframe.h"
#include "tools/lib/msglist.h"
#include "workfolder.h"

namespace {

// "Nihongo no tesuto" (Japanese test) in Shift-JIS, and the table's font name MS P Gothic.
const char kJapanese[] = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x58\x83\x67";
const char kFontName[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
// Neither the whole value nor its alpha byte is zero, so a drawn pixel can't be mistaken for the
// zero that coverage() takes as untouched.
constexpr uint32_t kInk = 0xFF20C040;

// The bounds are inclusive. They start inverted so that the first covered pixel sets all four; on
// an empty frame covered stays 0 and right stays -1.
struct SBox {
  int covered = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool onlyInk = true;
};

// Relies on a new frame being all zeros. One covered pixel of another colour turns onlyInk off for
// good, so blended edges would show.
SBox coverage(testutil::SoftFrame& frame) {
  SBox box;
  for (int y = 0; y < frame.height; y++)
    for (int x = 0; x < frame.width; x++) {
      uint32_t p = frame.at(x, y);
      if (p == 0) continue;
      box.onlyInk = box.onlyInk && p == kInk;
      box.covered++;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}

class SystemFont : public testing::Test {
 protected:
  void SetUp() override {
    freeMessageTable();
    // Both copies take the full 256 bytes of savedName_, so gMessageFontName must be at least that
    // long.
    memcpy(savedName_, gMessageFontName, sizeof savedName_);
    saved_ = gDisplay;
    gDisplay.width = 640;
    gDisplay.height = 480;
    // The globals are saved before this first assertion: when it fails, the test body is skipped
    // but TearDown still runs and writes the saved values back.
    ASSERT_TRUE(tools::writeMessageList(dir_ / "msglist.txt", {{"Japanese test", kJapanese}}, true, kFontName));
    ASSERT_TRUE(loadMessageFile("msglist.txt"));
    ASSERT_EQ(gMessageDoubleByte, 1);
  }
  void TearDown() override {
    freeMessageTable();
    memcpy(gMessageFontName, savedName_, sizeof savedName_);
    gDisplay = saved_;
  }

  testutil::WorkFolder dir_;
  char savedName_[256];
  SDisplay saved_;
};

TEST_F(SystemFont, TranslatedTextDrawsThroughTheBitmapFontsSystemFont) {
  ASSERT_STREQ(gMessageFontName, kFontName);
  auto* osFont = new CWinFont(gMessageFontName, 14);
  ASSERT_NE(osFont->font, nullptr) << "no CJK face installed";
  const char* text = translateMessage("Japanese test");
  const int width = osFont->textWidth(text), height = osFont->textHeight(text);
  // Seven full-width characters of a 14-pixel face; the cell is taller than the em square.
  EXPECT_GE(width, 7 * 12);
  // The face depends on what is installed, so the width is held to a range: 12 to 16 pixels a
  // character, 84 to 112 for seven.
  EXPECT_LE(width, 7 * 16);
  EXPECT_GE(height, 14);
  EXPECT_LE(height, 24);

  CFont font;  // owns the system font from here
  font.usesSystemFont = 1;
  font.systemFont = osFont;
  testutil::SoftFrame frame(640, 480);
  EXPECT_EQ(font.print(text, 100, 50, kInk, 0), 0);
  SBox box = coverage(frame);
  EXPECT_TRUE(box.onlyInk) << "system text is copied in the full colour, never blended";
  EXPECT_GT(box.covered, 150);
  EXPECT_GE(box.left, 100);
  // box.right is the last covered column, so a text 98 wide printed at 100 may reach column 197 at
  // the furthest.
  EXPECT_LT(box.right, 100 + width);
  EXPECT_GE(box.top, 50);
  EXPECT_LT(box.bottom, 50 + height);
  // Guards against a print that stops after the first characters: a text 98 wide must span more
  // than 49 columns.
  EXPECT_GT(box.right - box.left, width / 2);
  EXPECT_EQ(osFont->count, 0);
}

// The edges: a text near the bottom keeps only the rows that fit, a text at a negative x loses
// the columns left of the frame, and both match the same text drawn in the clear.
TEST_F(SystemFont, TextsAreClippedAtTheFramesEdges) {
  CWinFont osFont(gMessageFontName, 14);
  ASSERT_NE(osFont.font, nullptr);
  // The reference picture. It stays alive while the inner frames take the clipped texts, so pixels
  // can be compared one by one.
  testutil::SoftFrame clear(640, 480);
  osFont.drawText(kJapanese, 100, 100, kInk, 0);
  {
    testutil::SoftFrame frame(640, 480);
    osFont.drawText(kJapanese, 100, 470, kInk, 0);
    SBox box = coverage(frame);
    EXPECT_GE(box.top, 470);
    // From y 470 ten rows fit, 470 to 479; row 470 + r must equal row 100 + r of the reference.
    for (int r = 0; r < 10; r++)
      for (int k = 0; k < 200; k++) ASSERT_EQ(frame.at(100 + k, 470 + r), clear.at(100 + k, 100 + r)) << r << "," << k;
  }
  {
    testutil::SoftFrame frame(640, 480);
    osFont.drawText(kJapanese, -20, 100, kInk, 0);
    // At x -20 the frame's column k shows the text's column k + 20, which the reference holds at
    // 100 + 20 + k. The 200 columns run past the text's end, so stray pixels there fail too.
    for (int r = 0; r < osFont.measuredHeight; r++)
      for (int k = 0; k < 200; k++) ASSERT_EQ(frame.at(k, 100 + r), clear.at(120 + k, 100 + r)) << r << "," << k;
  }
}

// Stands in for a real face, so the queue inherited from COSFont can be checked by the order and
// position of the calls flush() makes.
struct CRecordingFont : COSFont {
  int drawText(const char* t, int atX, int atY, uint32_t, uint32_t) override {
    drawn.push_back(std::string(t) + "@" + std::to_string(atX) + "," + std::to_string(atY));
    return 0;
  }
  int textWidth(const char*) override { return 0; }
  int textHeight(const char*) override { return 0; }
  std::vector<std::string> drawn;
};

TEST_F(SystemFont, TheQueueHoldsAHundredTextsCutAtCharacterBoundaries) {
  CRecordingFont queue;
  // The text numbered 100 finds the queue full and is dropped; those already waiting are kept, so
  // the last one drawn is 99.
  for (int i = 0; i < 101; i++) queue.queueText(std::to_string(i).c_str(), i, -i, 1, 0);
  EXPECT_EQ(queue.count, 100);
  testutil::SoftFrame frame(64, 64);
  queue.flush();
  ASSERT_EQ(queue.drawn.size(), 100u);
  EXPECT_EQ(queue.drawn.front(), "0@0,0");
  EXPECT_EQ(queue.drawn.back(), "99@99,-99");
  EXPECT_EQ(queue.count, 0);

  // "AB" and 150 double-byte characters: a cut at 255 bytes would split the 127th.
  std::string longText = "AB";
  for (int i = 0; i < 150; i++) longText += "\x82\xa0";
  queue.queueText(longText.c_str(), 0, 0, 1, 0);
  // The flush emptied the queue, so this text is in slot 0. Two single bytes and 126 whole
  // characters make 2 + 252 = 254.
  EXPECT_EQ(strlen(queue.text[0]), 254u);
  EXPECT_EQ(memcmp(queue.text[0], longText.data(), 254), 0);
}

TEST_F(SystemFont, ADepthChangeMakesANewSurface) {
  CWinFont osFont(gMessageFontName, 12);
  EXPECT_EQ(osFont.surfaceBpp, 0) << "no surface before the first use";
  testutil::SoftFrame frame(640, 480);
  osFont.drawText(kJapanese, 0, 0, kInk, 0);
  EXPECT_EQ(osFont.surfaceWidth, 640);
  EXPECT_EQ(osFont.surfaceHeight, 100);
  EXPECT_EQ(osFont.surfaceBpp, 32);
  // The font isn't told of the change; the next drawText has to notice that its surface no longer
  // matches the display.
  gDisplay.bpp = 16;
  osFont.drawText(kJapanese, 0, 0, kInk, 0);
  EXPECT_EQ(osFont.surfaceBpp, 16);
  // The frame is destroyed before TearDown restores gDisplay, so the depth goes back here.
  gDisplay.bpp = 32;
}

TEST_F(SystemFont, InitFontsGivesTheMediumAndDebugFontsSystemFonts) {
  testutil::WorkFolder work;
  testutil::PodHooks hooks;
  testutil::startDemoFonts(work.path(), &hooks);
  // A fatal assertion inside a helper returns from the helper alone, so the test has to stop
  // itself before it uses the fonts.
  if (HasFatalFailure()) return;
  ASSERT_NE(gFonts.mediumOS, nullptr);
  ASSERT_NE(gFonts.tinyOS, nullptr);
  // The bitmap font and the gFonts entry point at one object, so freeFonts() must release it once
  // and clear the entry.
  EXPECT_EQ(gFonts.medium->systemFont, gFonts.mediumOS);
  EXPECT_EQ(gFonts.debug->systemFont, gFonts.debugOS);
  EXPECT_EQ(gFonts.grimace->systemFont, nullptr);
  EXPECT_GT(gFonts.mediumOS->textHeight(kJapanese), gFonts.debugOS->textHeight(kJapanese));
  freeFonts();
  EXPECT_EQ(gFonts.mediumOS, nullptr);
  EXPECT_EQ(gFonts.debugOS, nullptr);
  freeTextureCache();
}

}  // namespace
