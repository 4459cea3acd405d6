// The demo's props in a whole headless run of 20 s of game time: they load, set up and run
// without a warning of their own.
#include <gtest/gtest.h>

#include <string>

#include "testutil.h"

namespace {

TEST(PropsRun, TheDemoPropsPlayTwentySecondsQuietly) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1 QUELMAR_HEADLESS_FRAMES=600");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string& log = r.output;
  ASSERT_NE(log.find("runStandInLevel: 600 frames"), std::string::npos) << log;
  ASSERT_NE(log.find("EVENTS: raised 'teleporterSeen'"), std::string::npos) << log;
  // The pool in the yard is seen, rises when the teleporter is seen and stays up.
  EXPECT_NE(log.find("WATER: pool01 state 2 param 1.00 surface 0.70"), std::string::npos) << log;
  EXPECT_NE(log.find("WATER: grid at -0.40"), std::string::npos) << log;
  for (const char* name : {"slide01", "steam01", "pool01"}) {
    size_t at = 0;
    while ((at = log.find(name, at)) != std::string::npos) {
      size_t start = log.rfind('\n', at);
      std::string lineText = log.substr(start + 1, log.find('\n', at) - start - 1);
      EXPECT_EQ(lineText.find("WARNING"), std::string::npos) << lineText;
      at++;
    }
  }
  EXPECT_EQ(log.find("Can't cache model"), std::string::npos);
  EXPECT_EQ(log.find("Unknown actor class"), std::string::npos);
}

}  // namespace
