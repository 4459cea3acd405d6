// The demo mission's set, in a headless run of the built game on the demo data: loaded once,
// through the set facade, while the loading bar shows it, before the level's scene starts.
#include <gtest/gtest.h>

#include <string>

#include "testutil.h"

namespace {

TEST(DemoSet, LoadsOnceThenPlays) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  testutil::writeMenuKeys(dir.path());  // the menus into the level, which then plays 8 s
  auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1 QUELMAR_INPUT_SCRIPT=menu_keys.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string& log = r.output;
  const std::string load = "CPortalSet::load(DEMO.pst)";
  size_t first = log.find(load);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(load, first + 1), std::string::npos) << "loaded twice\n" << log;
  EXPECT_LT(log.find("LOADBAR: Updated to 'Loading set geometry'"), first) << log;
  size_t at = first;
  for (const char* line : {"Doorway count : 3", "PORTAL: initted scene OK", "Entering game loop..."}) {
    size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found;
  }
}

}  // namespace
