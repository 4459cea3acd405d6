// The front end in a headless run of the built game on the demo data, with no input script: the
// title menu is current behind the intro's three movies, which play once and in order; with
// nothing to drive the menus the run closes after a few frames and ends normally.
#include <gtest/gtest.h>

#include <string>

#include "testutil.h"

namespace {

TEST(FrontEnd, PlaysTheIntroOnceOverTheTitleAndCloses) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string& log = r.output;
  size_t at = 0;
  for (const char* line : {"MENU: 0 -> 1\n", "playVideo - 'video\\LOGO.mpg': 25 frames\n",
                           "playVideo - 'video\\HALCYRON.mpg': 25 frames\n", "playVideo - 'video\\INTRO.mpg': 25 frames\n",
                           "TEXTURE: Loading 'menu_background_title_pc.tif'",
                           "Starting continuous streaming sound 'temp_music_ambient1'", "runFrontEnd: "}) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found;
  }
  EXPECT_EQ(log.find("QUELMATT"), std::string::npos) << log;  // no attract movie without 30 s idle
  EXPECT_EQ(log.find("CGame::gameLoop() {"), std::string::npos) << log;
  EXPECT_TRUE(testutil::fileExists(dir / "frontend.tga"));
}

}  // namespace
