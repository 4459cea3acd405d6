// The demo mission's set, in a headless run of the built game on the demo data: loaded once,
// through the set facade, and summarised before its scene starts.
#include <gtest/gtest.h>

#include <string>

#include "testutil.h"

namespace {

TEST(DemoSet, LoadsOnceReportsThenPlays) {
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
  // The summary, in order, between the load and the scene.
  const char* lines[] = {"Doorway count : 3",
                         "Room table: 4 rooms, 3 doorways, 6 lights, 1 breakers",
                         "  room Yard: floor at 0.00, ground GRASS",
                         "Visible from Hall at (10.0, 5.0, 10.0)",
                         "  room Yard: distance 40.0",
                         "total ",
                         "  breaker crateStack: damage 40.0, stage 2, broken",
                         "PORTAL: initted scene OK",
                         "SET: DEMO started: 4 rooms, 15 path points",
                         "SET: walker arrived"};
  size_t at = first;
  for (const char* line : lines) {
    size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found;
  }
}

}  // namespace
