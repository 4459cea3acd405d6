// Message texts with control tags: runs from tags under each control device, wrapping at blanks,
// the errors, the run length limit, words wider than the layout, and placing runs in a box.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/game/messagetext.h"
#include "engine/draw/font.h"
#include "platform/window/sdlevents.h"
#include "wincore/keyboard.h"

namespace {

// Every printable character 10 pixels wide with no gap; "X" 12 high.
class MessageText : public testing::Test {
 protected:
  void SetUp() override {
    font_.charGap = 0;
    for (int c = 32; c < 127; c++) {
      font_.glyphs[c].width = 10;
      font_.glyphs[c].height = 12;
    }
    style_.font = &font_;
    saved_ = gGame.gameControl;
  }
  void TearDown() override { gGame.gameControl = saved_; }

  // The runs as "line:text" (icons as "line:#"), or the error text.
  std::vector<std::string> layout(const char* text, int32_t width, int32_t maxRuns = kSharedTextRuns) {
    char error[kTextErrorSize] = {};
    const int32_t n = layoutMessageText(style_, text, width, gMessageText.runs, maxRuns, error);
    if (n < 0) return {std::string("error: ") + error};
    std::vector<std::string> out;
    for (int32_t i = 0; i < n; i++)
      out.push_back(
          std::to_string(gMessageText.runs[i].line) + ":" +
          (gMessageText.runs[i].kind == kTextRunIcon ? std::string("#") : std::string(gMessageText.runs[i].text)));
    return out;
  }

  CFont font_;
  STextStyle style_;
  int32_t saved_ = 0;
};

TEST_F(MessageText, LayoutCases) {
  using Runs = std::vector<std::string>;
  struct Case {
    const char* what;
    int32_t gameControl;
    const char* text;
    int32_t width;
    Runs runs;
  };
  const Case cases[] = {
      {"tag between phrases", 0, "Fire with @@attackButton@@ now", 640, {"0:Fire with ", "0:Mouse B1", "0: now"}},
      {"the pad's button", 1, "Fire with @@ attackButton @@ now", 640, {"0:Fire with ", "0:Button 7", "0: now"}},
      {"wrap before the third word", 0, "aaa bbb ccc", 75, {"0:aaa bbb", "1:ccc"}},
      {"leading blanks dropped", 0, "   lead", 640, {"0:lead"}},
      {"keyboard move axis", 0, "@@moveAxis@@", 640, {"0:D/A"}},
      {"pad move axis", 1, "@@MOVEAXIS@@", 640, {"0:Axis 1"}},
      {"start is ESC", 1, "@@startButtonName@@", 640, {"0:ESC"}},
      {"unknown tag", 0, "a @@noSuchTag@@ b", 640, {"error: Unknown tag 'noSuchTag'"}},
      {"unclosed tag", 0, "say @@attackButton and more text here", 640,
       {"error: Syntax error starting at '@@attackButton and m'"}},
      {"a tag that does not fit takes its glued word along", 0, "go to @@attackButton@@, ok", 130,
       {"0:go to", "1:Mouse B1", "1:, ok"}},
      {"a glued word alone on its line leaves its tag behind", 0, "word@@attackButton@@", 100,
       {"0:word", "1:Mouse B1"}},
      {"over-wide word broken on lines of its own", 0, "tiny enormousword", 50,
       {"0:tiny", "1:enorm", "2:ouswo", "3:rd"}},
      {"a layout narrower than a character still ends", 0, "ab", 5, {"0:a", "1:b"}},
      {"more runs than room", 0, "a @@mapButton@@ b @@mapButton@@ c", 640, {"0:a ", "0:M", "0: b "}},
  };
  for (const Case& c : cases) {
    gGame.gameControl = c.gameControl;
    const int32_t maxRuns = std::string(c.what) == "more runs than room" ? 3 : kSharedTextRuns;
    EXPECT_EQ(layout(c.text, c.width, maxRuns), c.runs) << c.what;
  }
}

// With a display, start-up has the input layer name keys in the player's layout, which fills one
// buffer at each ask: the keyboard's move axis still names both of its keys.
TEST_F(MessageText, MoveAxisNamesBothKeysWithThePlatformsKeyNames) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  setKeyNameQuery(plat::keyNameOfParam);
  gGame.gameControl = 0;
  const std::vector<std::string> runs = layout("@@moveAxis@@", 640);
  setKeyNameQuery(nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(runs, std::vector<std::string>{"0:D/A"});
}

TEST_F(MessageText, LongRunBreaksAtItsLastBlankBefore264) {
  std::string text;
  for (int i = 0; i < 52; i++) text += "abcd ";  // blanks at 4, 9 ... 259
  text += "efghij";
  const auto runs = layout(text.c_str(), 100000);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].size(), 2 + 259u);  // "0:" and the text up to the blank at 259
  EXPECT_EQ(runs[1], "1:efghij");
}

TEST_F(MessageText, PlacingInABox) {
  ASSERT_EQ(layout("twenty characters!!!", 640).size(), 1u);
  EXPECT_EQ(gMessageText.runs[0].width, 200);
  placeTextRuns(gMessageText.runs, 1, 0, 0, 640, 480, 0, -1);
  EXPECT_EQ(gMessageText.runs[0].x, 220);
  EXPECT_EQ(gMessageText.runs[0].y, 0);

  // Two lines, right and bottom aligned; a shorter run stands on its line's bottom.
  ASSERT_EQ(layout("aaa bbb ccc", 75).size(), 2u);
  EXPECT_EQ(getTextRunsHeight(gMessageText.runs, 2), 24);
  gMessageText.runs[1].height = 8;
  placeTextRuns(gMessageText.runs, 2, 0, 0, 640, 480, 1, 1);
  EXPECT_EQ(gMessageText.runs[0].x, 640 - 70);
  EXPECT_EQ(gMessageText.runs[1].x, 640 - 30);
  EXPECT_EQ(gMessageText.runs[0].y, 480 - 20);
  EXPECT_EQ(gMessageText.runs[1].y, 480 - 20 + 12);
  EXPECT_EQ(getTextRunsHeight(gMessageText.runs, 0), 0);
}

}  // namespace
