// The loading bar on a recording renderer at 640 x 480: the picture chosen for a mission, the
// bar's rectangles in whole pixels over ten frames a stage, its log lines, a sixth stage on a
// bar of five, nothing after the finish, and a total below 1.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/hud/loadbar.h"
#include "core/state/dfont.h"
#include "commalocale.h"
#include "core/state/eventlist.h"
#include "drawfixture.h"
#include "engine/draw/mini3d.h"
#include "renderentry.h"
#include "scenefixture.h"
#include "tools/lib/files.h"
#include "workfolder.h"

namespace loadbartest {

// One drawn rectangle in whole pixels, its colour without alpha. The defaulted comparison lets a
// test match corners and colour in a single EXPECT_EQ.
struct SRect {
  int x0, y0, x1, y1;  // inclusive, as fillRect takes them
  uint32_t rgb;
  bool operator==(const SRect&) const = default;
};
// Filled by recordRect in draw order, so an index tells which frame and which part of the bar a
// rectangle belongs to. It is global because the renderer's entry is a plain function pointer and
// can't carry a fixture.
std::vector<SRect> gRects;
int gPresents = 0;

// Takes the place of the renderer's draw entry. Only calls with four vertices are recorded; taking
// the minimum and maximum over them makes the corner order irrelevant.
int recordRect(const SD3DTLVertex* v, int count, const uint16_t*, int, int) {
  if (count != 4) return 1;
  float left = v[0].x, top = v[0].y, right = v[0].x, bottom = v[0].y;
  for (int i = 1; i < 4; i++) {
    left = std::min(left, v[i].x), right = std::max(right, v[i].x);
    top = std::min(top, v[i].y), bottom = std::max(bottom, v[i].y);
  }
  // The vertices' right and bottom edges lie one past the last pixel, hence the - 1: a right edge
  // at 590 is recorded as 589. The mask drops the alpha byte.
  gRects.push_back({int(left), int(top), int(right) - 1, int(bottom) - 1, v[0].colour & 0xFFFFFFu});
  return 1;
}

class LoadBar : public testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything is changed, since the bar's tests write to the global game and font;
    // TearDown puts both back.
    savedGame_ = gGame;
    savedFont_ = gFonts.title;
    gFonts.title = nullptr;  // the bar's rectangles alone
    gGame.gamePIXX = 640;
    gGame.gamePIXY = 480;
    gRects.clear();
    gPresents = 0;
    gRenderApi.APIDLLdrawTLVertices = recordRect;
    gRenderApi.APIDLLpresent = [] { return ++gPresents, 1; };
    gLoadBar = SLoadBar{0, 0, 0};
    ASSERT_TRUE(tools::makeFolders("art"));
    drawfixture::startWithWhiteTexture();
  }
  void TearDown() override {
    gGame = savedGame_;
    gFonts.title = savedFont_;
    gEventList.resetGameFlags();
    gLoadBar = SLoadBar{0, 0, 0};
  }
  CRenderEntryScope renderer_;
  testutil::WorkFolder work_;
  CGame savedGame_;
  CFont* savedFont_ = nullptr;
};

TEST_F(LoadBar, PictureByMissionName) {
  ASSERT_TRUE(tools::makeFolders("art"));
  ASSERT_TRUE(tools::writeFile("art/loadscreen_ar_mb_rooftophall.tif", "x"));
  ASSERT_TRUE(tools::writeFile("art/loadscreen_ar_mb_rooftop.tex", "x"));
  ASSERT_TRUE(tools::writeFile("art/loadscreen_empty.tif", ""));
  ASSERT_TRUE(tools::writeFile("art/loadscreen_level2.tex", "x"));
  ASSERT_TRUE(tools::writeFile("art/loadscreen_level2.tif", ""));
  // A null flag means no game flag is set for that row. The rows show that folder, extension and
  // letter case of the mission don't matter, that either flag switches the rooftop to its other
  // picture, and that an empty .tif gives way to a .tex with content.
  struct {
    const char* mission;
    const char* flag;
    const char* picture;
  } cases[] = {
      {nullptr, nullptr, "menu_background_ingame.tif"},
      {"world\\ar_mb_rooftop.mis", nullptr, "loadscreen_ar_mb_rooftophall.tif"},
      {"AR_MB_Rooftop", nullptr, "loadscreen_ar_mb_rooftophall.tif"},
      {"world\\ar_mb_rooftop.mis", "FromBoiler", "loadscreen_ar_mb_rooftop.tex"},
      {"world\\ar_mb_rooftop.mis", "FromElevatorE", "loadscreen_ar_mb_rooftop.tex"},
      {"world\\empty.mis", nullptr, "menu_background_ingame.tif"},  // a picture of size 0 is none
      {"world\\level2.mis", nullptr, "loadscreen_level2.tex"},
      {"world\\nothing.mis", nullptr, "menu_background_ingame.tif"},
  };
  for (const auto& c : cases) {
    // Without this, FromBoiler from one row would still be set in the next.
    gEventList.resetGameFlags();
    if (c.flag) gEventList.setGameFlag(c.flag, 1);
    char picture[300];
    chooseLoadPicture(picture, int(sizeof picture), c.mission);
    EXPECT_STREQ(picture, c.picture) << (c.mission ? c.mission : "(none)") << " " << (c.flag ? c.flag : "");
  }
}

TEST_F(LoadBar, StagesFillTheBarInWholePixels) {
  setfix::LogCapture log;
  startLoadBar(&gLoadBar, 5, nullptr);
  EXPECT_EQ(gLoadBar.active, 1);
  updateLoadBar(&gLoadBar, "Loading common package");
  EXPECT_EQ(gPresents, 10);
  // Each of the ten frames draws two rectangles, the border and then the fill, so even indexes are
  // borders and 18 is the last frame's.
  ASSERT_EQ(gRects.size(), 20u);
  const SRect frame{50, 434, 589, 444, 0x6E695A};
  EXPECT_EQ(gRects[0], frame);
  // The fill's last column is 51 + 107 = 158, already reached in the stage's first frame; a full
  // bar ends at 51 + 537 = 588.
  EXPECT_EQ(gRects[1], (SRect{51, 436, 158, 442, 0xDCD2B4}));  // 537 / 5 = 107 pixels
  EXPECT_EQ(gRects[18], frame);

  // Six stages in all with the one above: the count stops at 5, yet the sixth still presents its
  // ten frames, giving 60.
  for (int i = 0; i < 5; i++) updateLoadBar(&gLoadBar, "stage");
  EXPECT_EQ(gLoadBar.calls, 5);  // the sixth drew the full bar again
  EXPECT_EQ(gPresents, 60);
  EXPECT_EQ(gRects.back(), (SRect{51, 436, 588, 442, 0xDCD2B4}));
  finishLoadBar(&gLoadBar);
  EXPECT_EQ(gLoadBar.active, 0);

  // Emptied so that whatever it holds afterwards was drawn after the finish.
  gRects.clear();
  updateLoadBar(&gLoadBar, "after the finish");
  EXPECT_EQ(gPresents, 60);
  EXPECT_TRUE(gRects.empty());

  // Read only after the late update, so the last check can show that it logged nothing.
  const std::string text = log.text();
  EXPECT_NE(text.find("LOADBAR: Started\n"), std::string::npos) << text;
  EXPECT_NE(text.find("LOADBAR: Updated to 'Loading common package' at "), std::string::npos) << text;
  size_t updates = 0;
  for (size_t at = text.find("LOADBAR: Updated"); at != std::string::npos; at = text.find("LOADBAR: Updated", at + 1))
    updates++;
  // The sixth stage is logged too, though the finish line reports 5 calls.
  EXPECT_EQ(updates, 6u) << text;
  EXPECT_NE(text.find("LOADBAR: Finished, used 5 calls, "), std::string::npos) << text;
  EXPECT_EQ(text.find("after the finish"), std::string::npos) << text;
}

// After the first start's dialog the process runs under the player's locale: the log's seconds
// are written with a point all the same, as on every later start.
TEST_F(LoadBar, TheLogsSecondsTakeAPointUnderACommaLocale) {
  std::string reason;
  const std::string locale = testutil::commaLocale(&reason);
  if (locale.empty()) GTEST_SKIP() << reason;
  setfix::LogCapture log;
  testutil::CCommaLocale comma(locale);
  startLoadBar(&gLoadBar, 2, nullptr);
  updateLoadBar(&gLoadBar, "stage");
  finishLoadBar(&gLoadBar);
  const std::string text = log.text();
  // The seconds as "<digits>.<digit>".
  for (const char* start : {"LOADBAR: Updated to 'stage' at ", "LOADBAR: Finished, used 1 calls, "}) {
    const size_t at = text.find(start);
    ASSERT_NE(at, std::string::npos) << start << text;
    // Cuts out what stands between the opening words and " seconds", for example "0.3".
    const std::string seconds = text.substr(at + strlen(start), text.find(" seconds\n", at) - at - strlen(start));
    // Also keeps the index size() - 2 below from wrapping round on a shorter text.
    ASSERT_GE(seconds.size(), 3u) << seconds;
    // The point must be second from the end, so exactly one decimal is written: in "0.3" it is at
    // index 1.
    EXPECT_EQ(seconds[seconds.size() - 2], '.') << seconds;
    EXPECT_EQ(seconds.find_first_not_of("0123456789."), std::string::npos) << seconds;
  }
}

TEST_F(LoadBar, TotalBelowOneCountsAsOne) {
  for (int total : {0, -3}) {
    gRects.clear();
    startLoadBar(&gLoadBar, total, nullptr);
    updateLoadBar(&gLoadBar, "stage");
    ASSERT_FALSE(gRects.empty());
    // With the total taken as 1, a single stage fills the whole width, 51 + 537 / 1 = 588.
    EXPECT_EQ(gRects.back(), (SRect{51, 436, 588, 442, 0xDCD2B4})) << total;
    finishLoadBar(&gLoadBar);
  }
}

}  // namespace loadbartest
