// The hero's stand-in walk in the demo mission, in a headless run of the built game on the demo
// data: the demo's input script holds Move Right, lets go and holds it again.
#include <gtest/gtest.h>

#include <string>

#include "testutil.h"

namespace {

TEST(DemoHero, WalksByTheControlsIdlesAndDraws) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1 QUELMAR_INPUT_SCRIPT=demo_input.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string& log = r.output;
  EXPECT_NE(log.find("SKELETON: loading HERO.skb"), std::string::npos) << log;
  size_t walk = log.find("motion walk");
  size_t idle = log.find("motion idle", walk);
  size_t again = log.find("motion walk", idle);
  EXPECT_NE(walk, std::string::npos) << log;
  EXPECT_NE(idle, std::string::npos) << log;
  EXPECT_NE(again, std::string::npos) << log;
  // Footsteps come as the walk's events, which the event list takes without a complaint.
  EXPECT_EQ(log.find("EVENT: **WARNING**"), std::string::npos) << log;
  EXPECT_NE(log.find("LIP: Loaded data for 'HERO_HELLO'"), std::string::npos) << log;
  std::string first = testutil::readText(dir / "sshot/hero040.tga");
  std::string second = testutil::readText(dir / "sshot/hero120.tga");
  ASSERT_GT(first.size(), 18u);
  EXPECT_EQ(first.size(), second.size());
  EXPECT_NE(first, second);  // the hero moved and changed pose between them
}

}  // namespace
