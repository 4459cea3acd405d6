#include <gtest/gtest.h>

#include <string>

#include "testutil.h"

namespace {

// Start-up loads the demo's sample table (each sample listed once) and its localized list over it.
TEST(SoundTables, DemoRunLoadsBothLists) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("SOUND: Loaded sample table 'samplelist.txt': 752 samples\n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("SOUND: Loaded sample table 'localized_samplelist.txt': 1 samples\n"), std::string::npos);
  EXPECT_EQ(r.output.find("SOUND: **ERROR**"), std::string::npos);
}

}  // namespace
